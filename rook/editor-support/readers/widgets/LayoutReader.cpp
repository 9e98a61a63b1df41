// Sections: instance; JSON form; compact binary form; XML and binary layout forms.
#include "rook/editor-support/readers/widgets/LayoutReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/ListView.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/containers/ScrollView.h"

namespace rookstudio {

using rook::ui::Layout;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("LayoutReader", &LayoutReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::LayoutProps* props(const fb::Table* options) { return reinterpret_cast<const fb::LayoutProps*>(options); }

rook::Color3B rgb(const fb::ColorARGB* c) { return c != nullptr ? rook::Color3B(c->r(), c->g(), c->b()) : rook::Color3B(); }

uint8_t byte(const rapidjson::Value& options, const char* key, int fallback)
{
    return uint8_t(json()->getIntValue(options, key, fallback));
}

} // namespace

// ---- instance ----

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader* instance = new (std::nothrow) LayoutReader();
    return instance;
}

rook::Ref* LayoutReader::createInstance() { return getInstance(); }

// ---- JSON form ----

void LayoutReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* layout = static_cast<Layout*>(widget);
    if (json()->hasMember(options, "adaptScreen") && json()->getBoolValue(options, "adaptScreen"))
        layout->setContentSize(rook::Director::getInstance()->getWinSize());
    else
        layout->setContentSize(rook::Size(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    layout->setClippingEnabled(json()->getBoolValue(options, "clipAble"));
    const bool scale9 = json()->getBoolValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);

    // The background's default colours depend on the kind of container (most derived first).
    int solidDefault[3] = {150, 200, 255}, endDefault[3] = {150, 200, 255};
    if (dynamic_cast<rook::ui::PageView*>(widget) != nullptr) {
        solidDefault[0] = 150, solidDefault[1] = 150, solidDefault[2] = 100;
        endDefault[0] = 255, endDefault[1] = 150, endDefault[2] = 100;
    } else if (dynamic_cast<rook::ui::ListView*>(widget) != nullptr) {
        solidDefault[0] = 150, solidDefault[1] = 150, solidDefault[2] = 255;
        endDefault[0] = 150, endDefault[1] = 150, endDefault[2] = 255;
    } else if (dynamic_cast<rook::ui::ScrollView*>(widget) != nullptr) {
        solidDefault[0] = 255, solidDefault[1] = 150, solidDefault[2] = 100;
        endDefault[0] = 255, endDefault[1] = 150, endDefault[2] = 100;
    }
    const rook::Color3B solid(byte(options, "bgColorR", solidDefault[0]), byte(options, "bgColorG", solidDefault[1]),
                              byte(options, "bgColorB", solidDefault[2]));
    const rook::Color3B start(byte(options, "bgStartColorR", 255), byte(options, "bgStartColorG", 255),
                              byte(options, "bgStartColorB", 255));
    const rook::Color3B end(byte(options, "bgEndColorR", endDefault[0]), byte(options, "bgEndColorG", endDefault[1]),
                            byte(options, "bgEndColorB", endDefault[2]));
    layout->setBackGroundColorVector(
        rook::Vec2(json()->getFloatValue(options, "vectorX"), json()->getFloatValue(options, "vectorY", -0.5f)));
    const uint8_t opacity = byte(options, "bgColorOpacity", 100);
    layout->setBackGroundColorType(Layout::BackGroundColorType(json()->getIntValue(options, "colorType", 1)));
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(opacity);

    const rapidjson::Value& image = json()->getChild(options, "backGroundImageData");
    const int type = json()->getIntValue(image, "resourceType");
    layout->setBackGroundImage(jsonResourcePath(image, "path", type), Widget::TextureResType(type));
    if (scale9)
        layout->setBackGroundImageCapInsets(jsonCapInsets(options, 1));
    if (json()->hasMember(options, "layoutType"))
        layout->setLayoutType(Layout::Type(json()->getIntValue(options, "layoutType")));
    layout->setBackGroundImageColor(rook::Color3B(byte(options, "colorR", 255), byte(options, "colorG", 255), byte(options, "colorB", 255)));
    layout->setBackGroundImageOpacity(byte(options, "opacity", 255));
    readJsonColorProperties(widget, options);
}

// ---- compact binary form ----

void LayoutReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* layout = static_cast<Layout*>(widget);
    rook::Color3B solid, start, end;
    rook::Vec2 vector;
    rook::Rect insets;
    int layoutType = 0;
    uint8_t opacity = layout->getBackGroundColorOpacity();
    readBinaryPass(
        widget, loader, options,
        [&](const char* key, const char* value, stExpRookNode* child) {
            if (readBinaryInset(key, value, &insets))
                return;
            if (is(key, "adaptScreen"))
                _isAdaptScreen = toBool(value);
            else if (is(key, "clipAble"))
                layout->setClippingEnabled(toBool(value));
            else if (is(key, "backGroundScale9Enable"))
                layout->setBackGroundImageScale9Enabled(toBool(value));
            else if (is(key, "bgColorR"))
                solid.r = uint8_t(toInt(value));
            else if (is(key, "bgColorG"))
                solid.g = uint8_t(toInt(value));
            else if (is(key, "bgColorB"))
                solid.b = uint8_t(toInt(value));
            else if (is(key, "bgStartColorR"))
                start.r = uint8_t(toInt(value));
            else if (is(key, "bgStartColorG"))
                start.g = uint8_t(toInt(value));
            else if (is(key, "bgStartColorB"))
                start.b = uint8_t(toInt(value));
            else if (is(key, "bgEndColorR"))
                end.r = uint8_t(toInt(value));
            else if (is(key, "bgEndColorG"))
                end.g = uint8_t(toInt(value));
            else if (is(key, "bgEndColorB"))
                end.b = uint8_t(toInt(value));
            else if (is(key, "vectorX"))
                vector.x = toFloat(value);
            else if (is(key, "vectorY"))
                vector.y = toFloat(value);
            else if (is(key, "bgColorOpacity"))
                opacity = uint8_t(toInt(value));
            else if (is(key, "colorType"))
                layout->setBackGroundColorType(Layout::BackGroundColorType(toInt(value)));
            else if (is(key, "backGroundImageData")) {
                if (child->getChildCount() > 0) {
                    int type = 0;
                    const std::string path = binaryResource(loader, child, &type);
                    layout->setBackGroundImage(path, Widget::TextureResType(type));
                }
            } else if (is(key, "layoutType"))
                layoutType = toInt(value);
        },
        [&]() {
            layout->setBackGroundColor(start, end);
            layout->setBackGroundColor(solid);
            layout->setBackGroundColorVector(vector);
            layout->setBackGroundColorOpacity(opacity);
            layout->setBackGroundImageColor(_color);
            layout->setBackGroundImageOpacity(_opacity);
            if (layout->isBackGroundImageScale9Enabled())
                layout->setBackGroundImageCapInsets(insets);
            layout->setLayoutType(Layout::Type(layoutType));
        });
}

// ---- XML and binary layout forms ----

LayoutReader::XmlLayout::XmlLayout(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    widget = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    Scale9Xml scale9;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (scale9.readAttribute(key, value))
            continue;
        if (is(key, "ClipAble"))
            clipEnabled = xml::toBool(value);
        else if (is(key, "ComboBoxIndex"))
            colorType = xml::toInt(value);
        else if (is(key, "BackColorAlpha"))
            opacity = xml::toByte(value);
    }
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (scale9.readChild(child))
            continue;
        if (is(name, "SingleColor"))
            solid = readColor(child, solid, false);
        else if (is(name, "FirstColor"))
            start = readColor(child, start, false);
        else if (is(name, "EndColor"))
            end = readColor(child, end, false);
        else if (is(name, "ColorVector"))
            vector = fb::VectorXY(xml::toFloat(child->Attribute("ScaleX")), xml::toFloat(child->Attribute("ScaleY")));
    }
    scale9Enabled = scale9.enabled;
    insets = scale9.insets();
    scale9Size = scale9.extent();
    image = ResourceElements(object, ResourceElements::TypeRule::SpriteFrames).resource.write(builder);
}

fb::Offset<fb::Table> LayoutReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    const XmlLayout x(object, builder);
    return fb::Offset<fb::Table>(fb::CreateLayoutProps(*builder, fb::Offset<fb::WidgetProps>(x.widget.o), x.image,
                                                       x.clipEnabled, &x.solid, &x.start, &x.end, x.colorType,
                                                       x.opacity, &x.vector, &x.insets, &x.scale9Size, x.scale9Enabled)
                                     .o);
}

bool LayoutReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void LayoutReader::applyBackground(Layout* layout, const fb::LayoutProps* p)
{
    layout->setClippingEnabled(p->clipEnabled());
    layout->setBackGroundImageScale9Enabled(p->backGroundScale9Enabled());
    const fb::VectorXY* vector = p->colorVector();
    layout->setBackGroundColorVector(vector != nullptr ? rook::Vec2(vector->x(), vector->y()) : rook::Vec2(0, -0.5f));
    layout->setBackGroundColorType(Layout::BackGroundColorType(p->colorType()));
    layout->setBackGroundColor(rgb(p->bgStartColor()), rgb(p->bgEndColor()));
    layout->setBackGroundColor(rgb(p->bgColor()));
    layout->setBackGroundColorOpacity(p->bgColorOpacity());

    const fb::ResourceRef* image = p->backGroundImage();
    const std::string path = image != nullptr && image->path() != nullptr ? image->path()->str() : std::string();
    if (!path.empty()) {
        if (image->resourceType() == 0 && rook::FileUtils::getInstance()->isFileExist(path))
            layout->setBackGroundImage(path, Widget::TextureResType::LOCAL);
        else if (image->resourceType() == 1 && rook::SpriteFrameCache::getInstance()->getSpriteFrameByName(path) != nullptr)
            layout->setBackGroundImage(path, Widget::TextureResType::PLIST);
    }
    const CommonOptions common(p->widget());
    layout->setColor(rook::Color3B(common.color.r, common.color.g, common.color.b));
    layout->setOpacity(common.alpha);
}

void LayoutReader::applySize(Layout* layout, const fb::LayoutProps* p)
{
    if (p->backGroundScale9Enabled()) {
        if (const fb::InsetsRect* insets = p->capInsets())
            layout->setBackGroundImageCapInsets(rook::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        if (const fb::SizeWH* size = p->scale9Size())
            layout->setContentSize(rook::Size(size->width(), size->height()));
    } else if (!layout->isIgnoreContentAdaptWithSize()) {
        layout->setContentSize(CommonOptions(p->widget()).size);
    }
}

void LayoutReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* layout = static_cast<Layout*>(node);
    const fb::LayoutProps* p = props(options);
    if (p == nullptr)
        return;
    applyBackground(layout, p);
    WidgetReader::applyOptions(layout, reinterpret_cast<const fb::Table*>(p->widget()));
    applySize(layout, p);
}

rook::Node* LayoutReader::createNodeFromOptions(const fb::Table* options)
{
    Layout* layout = Layout::create();
    if (layout != nullptr)
        applyOptions(layout, options);
    return layout;
}

} // namespace rookstudio
