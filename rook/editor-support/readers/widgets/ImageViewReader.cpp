#include "rook/editor-support/readers/widgets/ImageViewReader.h"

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
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/controls/ImageView.h"

namespace rookstudio {

using rook::ui::ImageView;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("ImageViewReader", &ImageViewReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::ImageViewProps* props(const fb::Table* options) { return reinterpret_cast<const fb::ImageViewProps*>(options); }

} // namespace

ImageViewReader* ImageViewReader::getInstance()
{
    static ImageViewReader* instance = new (std::nothrow) ImageViewReader();
    return instance;
}

rook::Ref* ImageViewReader::createInstance() { return getInstance(); }

void ImageViewReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* image = static_cast<ImageView*>(widget);
    const rapidjson::Value& data = json()->getChild(options, "fileNameData");
    const int type = json()->getIntValue(data, "resourceType");
    const char* path = json()->getStringValue(data, "path");
    if (path != nullptr && path[0] != '\0')
        image->loadTexture(jsonResourcePath(data, "path", type), Widget::TextureResType(type));
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    image->setScale9Enabled(scale9);
    if (scale9) {
        image->setContentSize(
            rook::Size(json()->getFloatValue(options, "scale9Width", 80), json()->getFloatValue(options, "scale9Height", 80)));
        image->setCapInsets(jsonCapInsets(options, 1));
    }
    readJsonColorProperties(widget, options);
}

void ImageViewReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* image = static_cast<ImageView*>(widget);
    rook::Rect insets;
    readBinaryPass(
        widget, loader, options,
        [&](const char* key, const char* value, stExpRookNode* child) {
            if (is(key, "scale9Enable")) {
                image->setScale9Enabled(toBool(value));
            } else if (is(key, "fileNameData")) {
                int type = 0;
                const std::string path = binaryResource(loader, child, &type);
                image->loadTexture(path, Widget::TextureResType(type));
            } else if (is(key, "scale9Width")) {
                image->setContentSize(rook::Size(toFloat(value), image->getContentSize().height));
            } else if (is(key, "scale9Height")) {
                image->setContentSize(rook::Size(image->getContentSize().width, toFloat(value)));
            } else {
                readBinaryInset(key, value, &insets);
            }
        },
        [&]() {
            if (image->isScale9Enabled())
                image->setCapInsets(insets);
        });
}

fb::Offset<fb::Table> ImageViewReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                            fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    Scale9Xml scale9;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next())
        scale9.readAttribute(a->Name(), a->Value());
    ResourceValues file;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!scale9.readChild(child) && is(child->Name(), "FileData"))
            file = ResourceValues(child, true);
    }
    auto fileRef = file.write(builder);
    const fb::InsetsRect insets = scale9.insets();
    const fb::SizeWH extent = scale9.extent();
    return fb::Offset<fb::Table>(
        fb::CreateImageViewProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fileRef, &insets, &extent,
                                 scale9.enabled)
            .o);
}

bool ImageViewReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void ImageViewReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* image = static_cast<ImageView*>(node);
    const fb::ImageViewProps* p = props(options);
    if (p == nullptr)
        return;
    std::string path;
    int type = 0;
    if (findImage(p->image(), true, &path, &type))
        image->loadTexture(path, Widget::TextureResType(type));
    image->setScale9Enabled(p->scale9On());
    WidgetReader::applyOptions(image, reinterpret_cast<const fb::Table*>(p->widget()));
    if (p->scale9On()) {
        image->setUnifySizeEnabled(false);
        image->ignoreContentAdaptWithSize(false);
        if (const fb::SizeWH* extent = p->scale9Extent())
            image->setContentSize(rook::Size(extent->width(), extent->height()));
        if (const fb::InsetsRect* insets = p->capInsetRect())
            image->setCapInsets(rook::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
    } else if (p->widget() != nullptr && p->widget()->size() != nullptr) {
        image->setContentSize(rook::Size(p->widget()->size()->width(), p->widget()->size()->height()));
    }
}

rook::Node* ImageViewReader::createNodeFromOptions(const fb::Table* options)
{
    ImageView* image = ImageView::create();
    if (image != nullptr)
        applyOptions(image, options);
    return image;
}

} // namespace rookstudio
