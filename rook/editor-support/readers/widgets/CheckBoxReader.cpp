#include "rook/editor-support/readers/widgets/CheckBoxReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/widgets/controls/CheckBox.h"

namespace rookstudio {

using rook::ui::AbstractCheckButton;
using rook::ui::CheckBox;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("CheckBoxReader", &CheckBoxReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::CheckBoxProps* props(const fb::Table* options) { return reinterpret_cast<const fb::CheckBoxProps*>(options); }

using Loader = void (AbstractCheckButton::*)(const std::string&, Widget::TextureResType);

// The five textures in the order every form handles them.
struct Texture {
    const char* key;     // JSON and compact binary
    const char* element; // editor XML
    Loader load;
};
const Texture kTextures[] = {
    {"backGroundBoxData", "NormalBackFileData", &AbstractCheckButton::loadTextureBackGround},
    {"backGroundBoxSelectedData", "PressedBackFileData", &AbstractCheckButton::loadTextureBackGroundSelected},
    {"frontCrossData", "NodeNormalFileData", &AbstractCheckButton::loadTextureFrontCross},
    {"backGroundBoxDisabledData", "DisableBackFileData", &AbstractCheckButton::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", "NodeDisableFileData", &AbstractCheckButton::loadTextureFrontCrossDisabled},
};

} // namespace

CheckBoxReader* CheckBoxReader::getInstance()
{
    static CheckBoxReader* instance = new (std::nothrow) CheckBoxReader();
    return instance;
}

rook::Ref* CheckBoxReader::createInstance() { return getInstance(); }

int CheckBoxReader::resourceTypeOf(const char* type) { return RsbSerializer::getInstance()->resourceTypeOf(type); }

void CheckBoxReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* box = static_cast<CheckBox*>(widget);
    for (const Texture& t : kTextures) {
        const rapidjson::Value& data = json()->getChild(options, t.key);
        const int type = json()->getIntValue(data, "resourceType");
        (box->*t.load)(jsonResourcePath(data, "path", type), Widget::TextureResType(type));
    }
    readJsonColorProperties(widget, options);
}

void CheckBoxReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* box = static_cast<CheckBox*>(widget);
    readBinaryPass(widget, loader, options, [&](const char* key, const char*, stExpRookNode* child) {
        for (const Texture& t : kTextures) {
            if (strcmp(key, t.key) == 0) {
                int type = 0;
                const std::string path = binaryResource(loader, child, &type);
                (box->*t.load)(path, Widget::TextureResType(type));
                return;
            }
        }
    });
}

fb::Offset<fb::Table> CheckBoxReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    bool selected = false, display = true;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (strcmp(a->Name(), "CheckedState") == 0)
            selected = xml::toBool(a->Value());
        else if (strcmp(a->Name(), "DisplayState") == 0)
            display = xml::toBool(a->Value());
    }
    ResourceValues textures[5];
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        for (size_t i = 0; i < 5; ++i) {
            if (strcmp(child->Name(), kTextures[i].element) != 0)
                continue;
            ResourceValues& v = textures[i];
            v = ResourceValues(child, false);
            if (const char* type = child->Attribute("Type"))
                v.type = resourceTypeOf(type);
            if (v.type == 1)
                RsbSerializer::getInstance()->addPlist(v.plist);
        }
    }
    fb::Offset<fb::ResourceRef> refs[5];
    for (size_t i = 0; i < 5; ++i)
        refs[i] = textures[i].write(builder);
    return fb::Offset<fb::Table>(fb::CreateCheckBoxProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), refs[0],
                                                         refs[1], refs[2], refs[3], refs[4], selected, display)
                                     .o);
}

bool CheckBoxReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void CheckBoxReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* box = static_cast<CheckBox*>(node);
    const fb::CheckBoxProps* p = props(options);
    if (p == nullptr)
        return;
    const std::pair<const fb::ResourceRef*, Loader> textures[] = {
        {p->boxImage(), kTextures[0].load},         {p->boxSelectedImage(), kTextures[1].load},
        {p->crossImage(), kTextures[2].load},       {p->boxDisabledImage(), kTextures[3].load},
        {p->crossDisabledImage(), kTextures[4].load},
    };
    for (const auto& texture : textures) {
        std::string path;
        int type = 0;
        if (findImage(texture.first, false, &path, &type))
            (box->*texture.second)(path, Widget::TextureResType(type));
    }
    box->setSelected(p->selectedOn());
    box->setBright(p->displayOn());
    box->setEnabled(p->displayOn());
    WidgetReader::applyOptions(box, reinterpret_cast<const fb::Table*>(p->widget()));
}

rook::Node* CheckBoxReader::createNodeFromOptions(const fb::Table* options)
{
    CheckBox* box = CheckBox::create();
    if (box != nullptr)
        applyOptions(box, options);
    return box;
}

} // namespace rookstudio
