/*
 * Loads bitmap-font labels from JSON, from the older binary tree, and from editor XML by way of a
 * FlatBuffers table. Font and text have separate setters, so a font that cannot be used still lets
 * the text through. The table path is the strictest: it tries to load the font atlas before giving
 * the file to the label. WidgetReader supplies the common properties in each form.
 */
#include "rook/editor-support/readers/widgets/TextBMFontReader.h"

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
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/widgets/controls/Text.h"

namespace rookstudio {

using rook::ui::TextBMFont;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("TextBMFontReader", &TextBMFontReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::TextBMFontProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TextBMFontProps*>(options); }

} // namespace

TextBMFontReader* TextBMFontReader::getInstance()
{
    static TextBMFontReader* instance = new (std::nothrow) TextBMFontReader();
    return instance;
}

rook::Ref* TextBMFontReader::createInstance() { return getInstance(); }

void TextBMFontReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* label = static_cast<TextBMFont*>(widget);
    const rapidjson::Value& data = json()->getChild(options, "fileNameData");
    // Only type 0, a plain file, sets the font; its path is joined to the layout directory held by
    // GUIReader. For other types the label keeps its font and still receives the text below.
    if (json()->getIntValue(data, "resourceType") == 0)
        label->setFntFile(GUIReader::getInstance()->getFilePath() + json()->getStringValue(data, "path", ""));
    label->setString(json()->getStringValue(options, "text", "Text Label"));
    readJsonColorProperties(widget, options);
}

void TextBMFontReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* label = static_cast<TextBMFont*>(widget);
    // Values are applied as their keys turn up, with nothing held back for the end. A key the
    // layout lacks leaves the label's current value, whereas the JSON form sets "Text Label".
    readBinaryPass(widget, loader, options, [&](const char* key, const char* value, stExpRookNode* child) {
        if (is(key, "fileNameData")) {
            // Starts at 0 for each font entry, so the path is used unless binaryResource reports
            // another type.
            int type = 0;
            const std::string path = binaryResource(loader, child, &type);
            if (type == 0)
                label->setFntFile(path);
        } else if (is(key, "text")) {
            label->setString(value);
        }
    });
}

fb::Offset<fb::Table> TextBMFontReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                             fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    // Stored when "LabelText" is absent. An attribute that is present but empty replaces it with
    // an empty text.
    std::string labelText = "Fnt Text Label";
    bool localized = false;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (is(a->Name(), "LabelText"))
            labelText = a->Value();
        else if (is(a->Name(), "IsLocalized"))
            localized = xml::toBool(a->Value());
    }
    // A default reference is written when the font element is absent, and applyOptions then
    // decides whether it names a usable file.
    ResourceValues file;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (is(child->Name(), "LabelBMFontFile_CNB"))
            file = ResourceValues(child, false);
    // Reference and text are finished first, since the builder cannot write them once the outer
    // table is open.
    auto fileRef = file.write(builder);
    auto textOffset = builder->CreateString(labelText);
    return fb::Offset<fb::Table>(
        fb::CreateTextBMFontProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fileRef, textOffset, localized).o);
}

bool TextBMFontReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    // Checking this one table is enough: unlike a tab control, the label holds no node trees that
    // need a walk of their own. A null table passes.
    return verifier.VerifyTable(props(options));
}

void TextBMFontReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* label = static_cast<TextBMFont*>(node);
    const fb::TextBMFontProps* p = props(options);
    if (p == nullptr)
        return;
    const fb::ResourceRef* file = p->fontFile();
    const std::string path = file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
    // The cheap tests come first, and the atlas is fetched only for an existing plain file. Its
    // result is just compared with null: a file that exists but yields no atlas leaves the label's
    // font as it was.
    if (file != nullptr && file->resourceType() == 0 && !path.empty() && rook::FileUtils::getInstance()->isFileExist(path) &&
        rook::FontAtlasCache::fetchBitmapFontAtlas(path, rook::Vec2::ZERO) != nullptr)
        label->setFntFile(path);
    // An absent text is passed as an empty C string, not as null. The stored flag travels along,
    // so localizedText decides what the label shows.
    label->setString(localizedText(p->text() != nullptr ? p->text()->c_str() : "", p->localized()));
    // Named with its class to reach the base version; a plain call would enter this override
    // again.
    WidgetReader::applyOptions(label, reinterpret_cast<const fb::Table*>(p->widget()));
    // Set after the common options so that they cannot undo it.
    label->ignoreContentAdaptWithSize(true);
}

rook::Node* TextBMFontReader::createNodeFromOptions(const fb::Table* options)
{
    // Null is returned when creation fails. Otherwise applyOptions does all the work, common
    // options included.
    TextBMFont* label = TextBMFont::create();
    if (label != nullptr)
        applyOptions(label, options);
    return label;
}

} // namespace rookstudio
