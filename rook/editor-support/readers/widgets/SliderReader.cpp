#include "rook/editor-support/readers/widgets/SliderReader.h"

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
#include "rook/widgets/controls/Slider.h"

namespace rookstudio {

using rook::ui::Slider;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("SliderReader", &SliderReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::SliderProps* props(const fb::Table* options) { return reinterpret_cast<const fb::SliderProps*>(options); }

using Loader = void (Slider::*)(const std::string&, Widget::TextureResType);

// The five textures, in the order of the options table.
struct Texture {
    const char* key;     // JSON and compact binary
    const char* element; // editor XML
    Loader load;
};
const Texture kTextures[] = {
    {"barFileNameData", "BackGroundData", &Slider::loadBarTexture},
    {"ballNormalData", "BallNormalData", &Slider::loadSlidBallTextureNormal},
    {"ballPressedData", "BallPressedData", &Slider::loadSlidBallTexturePressed},
    {"ballDisabledData", "BallDisabledData", &Slider::loadSlidBallTextureDisabled},
    {"progressBarData", "ProgressBarData", &Slider::loadProgressBarTexture},
};

} // namespace

SliderReader* SliderReader::getInstance()
{
    static SliderReader* instance = new (std::nothrow) SliderReader();
    return instance;
}

rook::Ref* SliderReader::createInstance() { return getInstance(); }

void SliderReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* slider = static_cast<Slider*>(widget);
    auto load = [&](const Texture& t) {
        const rapidjson::Value& data = json()->getChild(options, t.key);
        const int type = json()->getIntValue(data, "resourceType");
        (slider->*t.load)(jsonResourcePath(data, "path", type), Widget::TextureResType(type));
    };
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    slider->setPercent(json()->getIntValue(options, "percent"));
    const float length = json()->getFloatValue(options, "length", 290);
    load(kTextures[0]);
    if (scale9)
        slider->setContentSize(rook::Size(length, slider->getContentSize().height));
    for (size_t i = 1; i < 5; ++i)
        load(kTextures[i]);
    readJsonColorProperties(widget, options);
}

void SliderReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* slider = static_cast<Slider*>(widget);
    int percent = slider->getPercent();
    float length = 0;
    readBinaryPass(
        widget, loader, options,
        [&](const char* key, const char* value, stExpRookNode* child) {
            if (is(key, "scale9Enable")) {
                slider->setScale9Enabled(toBool(value));
            } else if (is(key, "percent")) {
                percent = toInt(value);
            } else if (is(key, "length")) {
                length = toFloat(value);
            } else {
                for (const Texture& t : kTextures) {
                    if (is(key, t.key)) {
                        int type = 0;
                        const std::string path = binaryResource(loader, child, &type);
                        (slider->*t.load)(path, Widget::TextureResType(type));
                    }
                }
            }
        },
        [&]() {
            if (slider->isScale9Enabled())
                slider->setContentSize(rook::Size(length, slider->getContentSize().height));
            slider->setPercent(percent);
        });
}

fb::Offset<fb::Table> SliderReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    int percent = 0;
    bool display = true;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (is(a->Name(), "PercentInfo"))
            percent = xml::toInt(a->Value());
        else if (is(a->Name(), "DisplayState"))
            display = xml::toBool(a->Value());
    }
    ResourceValues textures[5];
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        for (size_t i = 0; i < 5; ++i)
            if (is(child->Name(), kTextures[i].element))
                textures[i] = ResourceValues(child, true);
    fb::Offset<fb::ResourceRef> refs[5];
    for (size_t i = 0; i < 5; ++i)
        refs[i] = textures[i].write(builder);
    return fb::Offset<fb::Table>(fb::CreateSliderProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), refs[0],
                                                       refs[1], refs[2], refs[3], refs[4], percent, display)
                                     .o);
}

bool SliderReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void SliderReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* slider = static_cast<Slider*>(node);
    const fb::SliderProps* p = props(options);
    if (p == nullptr)
        return;
    const int percent = p->percent();
    const std::pair<const fb::ResourceRef*, Loader> textures[] = {
        {p->barFileNameData(), kTextures[0].load},  {p->ballNormalData(), kTextures[1].load},
        {p->ballPressedData(), kTextures[2].load},  {p->ballDisabledData(), kTextures[3].load},
        {p->progressBarData(), kTextures[4].load},
    };
    for (const auto& texture : textures) {
        std::string path;
        int type = 0;
        if (findImage(texture.first, true, &path, &type))
            (slider->*texture.second)(path, Widget::TextureResType(type));
    }
    slider->setBright(p->displayState());
    slider->setEnabled(p->displayState());
    WidgetReader::applyOptions(slider, reinterpret_cast<const fb::Table*>(p->widget()));
    slider->setPercent(percent);
}

rook::Node* SliderReader::createNodeFromOptions(const fb::Table* options)
{
    Slider* slider = Slider::create();
    if (slider != nullptr)
        applyOptions(slider, options);
    return slider;
}

} // namespace rookstudio
