#include "rook/editor-support/readers/widgets/LoadingBarReader.h"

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
#include "rook/widgets/controls/LoadingBar.h"

namespace rookstudio {

using rook::ui::LoadingBar;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("LoadingBarReader", &LoadingBarReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::LoadingBarProps* props(const fb::Table* options) { return reinterpret_cast<const fb::LoadingBarProps*>(options); }

} // namespace

LoadingBarReader* LoadingBarReader::getInstance()
{
    static LoadingBarReader* instance = new (std::nothrow) LoadingBarReader();
    return instance;
}

rook::Ref* LoadingBarReader::createInstance() { return getInstance(); }

void LoadingBarReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* bar = static_cast<LoadingBar*>(widget);
    const rapidjson::Value& texture = json()->getChild(options, "textureData");
    const int type = json()->getIntValue(texture, "resourceType");
    bar->loadTexture(jsonResourcePath(texture, "path", type), Widget::TextureResType(type));
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    if (scale9)
        bar->setCapInsets(jsonCapInsets(options, 1));
    bar->setContentSize(rook::Size(json()->getFloatValue(options, "width"), json()->getFloatValue(options, "height")));
    bar->setDirection(LoadingBar::Direction(json()->getIntValue(options, "direction")));
    bar->setPercent(float(json()->getIntValue(options, "percent", 100)));
    readJsonColorProperties(widget, options);
}

void LoadingBarReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* bar = static_cast<LoadingBar*>(widget);
    int percent = int(bar->getPercent());
    rook::Rect insets;
    readBinaryPass(
        widget, loader, options,
        [&](const char* key, const char* value, stExpRookNode* child) {
            if (readBinaryInset(key, value, &insets))
                return;
            if (is(key, "scale9Enable")) {
                bar->setScale9Enabled(toBool(value));
            } else if (is(key, "textureData")) {
                int type = 0;
                const std::string path = binaryResource(loader, child, &type);
                bar->loadTexture(path, Widget::TextureResType(type));
            } else if (is(key, "direction")) {
                bar->setDirection(LoadingBar::Direction(toInt(value)));
            } else if (is(key, "percent")) {
                percent = toInt(value);
            }
        },
        [&]() {
            if (bar->isScale9Enabled())
                bar->setCapInsets(insets);
            bar->setPercent(float(percent));
        });
}

fb::Offset<fb::Table> LoadingBarReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                             fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    int direction = 0, percent = 80;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (is(a->Name(), "ProgressType"))
            direction = is(a->Value(), "Left_To_Right") ? 0 : 1;
        else if (is(a->Name(), "ProgressInfo"))
            percent = xml::toInt(a->Value());
    }
    ResourceValues texture;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (is(child->Name(), "ImageFileData"))
            texture = ResourceValues(child, true);
    auto textureRef = texture.write(builder);
    return fb::Offset<fb::Table>(
        fb::CreateLoadingBarProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), textureRef, percent, direction).o);
}

bool LoadingBarReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void LoadingBarReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* bar = static_cast<LoadingBar*>(node);
    const fb::LoadingBarProps* p = props(options);
    if (p == nullptr)
        return;
    std::string path;
    int type = 0;
    if (findImage(p->textureData(), true, &path, &type))
        bar->loadTexture(path, Widget::TextureResType(type));
    bar->setDirection(LoadingBar::Direction(p->direction()));
    bar->setPercent(float(p->percent()));
    WidgetReader::applyOptions(bar, reinterpret_cast<const fb::Table*>(p->widget()));
}

rook::Node* LoadingBarReader::createNodeFromOptions(const fb::Table* options)
{
    LoadingBar* bar = LoadingBar::create();
    if (bar != nullptr)
        applyOptions(bar, options);
    return bar;
}

} // namespace rookstudio
