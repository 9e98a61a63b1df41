/*
 * Loads character-map labels from JSON, from the older binary tree, and from editor XML by way of
 * a FlatBuffers table. The image, cell size, start character and text go to the label in a single
 * setProperty call, so each path collects all of them first. If the image is not a plain file,
 * that call is skipped and the text is not set either. The common widget options are handled by
 * the WidgetReader base.
 */
#include "rook/editor-support/readers/widgets/TextAtlasReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/widgets/controls/Text.h"

namespace rookstudio {

using rook::ui::TextAtlas;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("TextAtlasReader", &TextAtlasReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::TextAtlasProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TextAtlasProps*>(options); }

// FlatBuffers gives null for a string that was not stored; the callers want an empty string
// instead.
std::string text(const fb::String* s) { return s != nullptr ? s->str() : std::string(); }

} // namespace

TextAtlasReader* TextAtlasReader::getInstance()
{
    static TextAtlasReader* instance = new (std::nothrow) TextAtlasReader();
    return instance;
}

rook::Ref* TextAtlasReader::createInstance() { return getInstance(); }

void TextAtlasReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    // The base class reads the common properties first, and the colour properties follow at the
    // end, after the label has its character map.
    WidgetReader::readJsonProperties(widget, options);
    auto* atlas = static_cast<TextAtlas*>(widget);
    const rapidjson::Value& data = json()->getChild(options, "charMapFileData");
    // Type 0 marks a plain file. Its path is taken relative to the directory held by GUIReader, so
    // that must be set before a layout is read.
    if (json()->getIntValue(data, "resourceType") == 0) {
        const std::string file = GUIReader::getInstance()->getFilePath() + json()->getStringValue(data, "path", "");
        atlas->setProperty(json()->getStringValue(options, "stringValue", "12345678"), file,
                           json()->getIntValue(options, "itemWidth", 24), json()->getIntValue(options, "itemHeight", 32),
                           json()->getStringValue(options, "startCharMap", ""));
    }
    readJsonColorProperties(widget, options);
}

void TextAtlasReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* atlas = static_cast<TextAtlas*>(widget);
    // The keys arrive one at a time, while setProperty wants all the values together, so they are
    // parked here until the pass is over.
    std::string stringValue, path, startChar;
    // Without their keys: a plain file, in the JSON form's cells of 24 by 32.
    int type = 0;
    // Kept as floats because the values are parsed with toFloat, and turned into whole pixels only
    // when they are used.
    float cellWidth = 24, cellHeight = 32;
    // The first callback gathers values key by key. The second uses them, so it depends on running
    // after the last key.
    readBinaryPass(
        widget, loader, options,
        [&](const char* key, const char* value, stExpRookNode* child) {
            if (is(key, "stringValue"))
                stringValue = value;
            else if (is(key, "charMapFileData"))
                path = binaryResource(loader, child, &type);
            else if (is(key, "itemWidth"))
                cellWidth = toFloat(value);
            else if (is(key, "itemHeight"))
                cellHeight = toFloat(value);
            else if (is(key, "startCharMap"))
                startChar = value;
        },
        [&]() {
            // The type is still 0 when the layout had no "charMapFileData"; the call then goes
            // ahead with an empty path.
            if (type == 0)
                atlas->setProperty(stringValue, path, truncateToInt(cellWidth), truncateToInt(cellHeight), startChar);
        });
}

fb::Offset<fb::Table> TextAtlasReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                            fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    // Written when the XML lacks the attributes. They differ from the JSON defaults: ten digits
    // instead of "12345678", and cells of 0 by 0 instead of 24 by 32.
    std::string labelText = "0123456789", startChar;
    int cellWidth = 0, cellHeight = 0;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (is(a->Name(), "LabelText"))
            labelText = a->Value();
        else if (is(a->Name(), "CharWidth"))
            cellWidth = xml::toInt(a->Value());
        else if (is(a->Name(), "CharHeight"))
            cellHeight = xml::toInt(a->Value());
        else if (is(a->Name(), "StartChar"))
            startChar = a->Value();
    }
    // Without the image element a default reference is written; with several, the last one counts.
    ResourceValues file;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (is(child->Name(), "LabelAtlasFileImage_CNB"))
            file = ResourceValues(child, false);
    // The reference and both strings must be complete before the table that holds their offsets is
    // begun.
    auto fileRef = file.write(builder);
    auto textOffset = builder->CreateString(labelText);
    auto startOffset = builder->CreateString(startChar);
    return fb::Offset<fb::Table>(fb::CreateTextAtlasProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fileRef,
                                                          textOffset, startOffset, cellWidth, cellHeight)
                                     .o);
}

bool TextAtlasReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void TextAtlasReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* atlas = static_cast<TextAtlas*>(node);
    const fb::TextAtlasProps* p = props(options);
    if (p == nullptr)
        return;
    const fb::ResourceRef* file = p->charMapFile();
    const std::string path = file != nullptr ? text(file->path()) : std::string();
    // The tests run from left to right, so the file system is asked only about a non-empty path of
    // type 0. If one fails, the label keeps its earlier text and map, but the common options below
    // still apply.
    if (file != nullptr && file->resourceType() == 0 && !path.empty() && rook::FileUtils::getInstance()->isFileExist(path))
        atlas->setProperty(text(p->text()), path, p->cellWidth(), p->cellHeight(), text(p->startChar()));
    // The class name in front picks the base version. Without it the virtual call would come back
    // to this method with a table of the wrong type.
    WidgetReader::applyOptions(atlas, reinterpret_cast<const fb::Table*>(p->widget()));
    // Placed after the common options so that this flag holds whatever they chose.
    atlas->ignoreContentAdaptWithSize(true);
}

rook::Node* TextAtlasReader::createNodeFromOptions(const fb::Table* options)
{
    TextAtlas* atlas = TextAtlas::create();
    // applyOptions already includes the common options here, so unlike in the tab readers no
    // second call follows. If creation failed, null is returned.
    if (atlas != nullptr)
        applyOptions(atlas, options);
    return atlas;
}

} // namespace rookstudio
