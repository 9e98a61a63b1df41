/*
 * Loads text input fields from JSON, from the older binary tree, and from editor XML by way of a
 * FlatBuffers table. JSON and the table set the length limit and the password mask only when their
 * switches are on, while the binary path applies each key as it is met. In the table path a font
 * file on disk outranks the font name, and the size is set at the very end. Common widget
 * properties come from WidgetReader.
 */
#include "rook/editor-support/readers/widgets/TextFieldReader.h"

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
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/text/TextField.h"

namespace rookstudio {

using rook::ui::TextField;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("TextFieldReader", &TextFieldReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

const fb::TextFieldProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TextFieldProps*>(options); }

// Strings that were not stored read as null; this makes them empty, so the setters below need no
// test of their own.
std::string text(const fb::String* s) { return s != nullptr ? s->str() : std::string(); }

} // namespace

TextFieldReader* TextFieldReader::getInstance()
{
    static TextFieldReader* instance = new (std::nothrow) TextFieldReader();
    return instance;
}

rook::Ref* TextFieldReader::createInstance() { return getInstance(); }

void TextFieldReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* field = static_cast<TextField*>(widget);
    // Without this key the field keeps its current placeholder. The text, font size and font name
    // below are set in any case, from defaults if need be.
    if (json()->hasMember(options, "placeHolder"))
        field->setPlaceHolder(json()->getStringValue(options, "placeHolder", "input words here"));
    field->setString(json()->getStringValue(options, "text", "Text Tield"));
    field->setFontSize(json()->getIntValue(options, "fontSize", 20));
    field->setFontName(fontFileOrName(json()->getStringValue(options, "fontName", "")));
    // The touch size is changed only when both dimensions are given; one alone is ignored.
    if (json()->hasMember(options, "touchSizeWidth") && json()->hasMember(options, "touchSizeHeight"))
        field->setTouchSize(
            rook::Size(json()->getFloatValue(options, "touchSizeWidth"), json()->getFloatValue(options, "touchSizeHeight")));
    // The switch itself is set either way, so a layout can turn the limit off. The limit of 10
    // applies when it is on but gives no number.
    const bool maxLength = json()->getBoolValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLength);
    if (maxLength)
        field->setMaxLength(json()->getIntValue(options, "maxLength", 10));
    // Same pattern as the length limit: the mask text is touched only when password mode is on,
    // with "*" as the fallback.
    const bool password = json()->getBoolValue(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password)
        field->setPasswordStyleText(json()->getStringValue(options, "passwordStyleText", "*"));
    readJsonColorProperties(widget, options);
}

void TextFieldReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* field = static_cast<TextField*>(widget);
    // Nothing is postponed to the end of the pass, so a key the layout lacks leaves the field's
    // own value in place.
    readBinaryPass(widget, loader, options, [&](const char* key, const char* value, stExpRookNode*) {
        // Width and height of the touch area are separate keys, so each one keeps the other side
        // as it stands: from 0 by 0, a width of 100 gives 100 by 0, and a height of 40 then gives
        // 100 by 40. The limit and the mask are set without looking at their switches, so the
        // order of those keys does not matter here.
        if (is(key, "placeHolder"))
            field->setPlaceHolder(value);
        else if (is(key, "text"))
            field->setString(value);
        else if (is(key, "fontSize"))
            field->setFontSize(toInt(value));
        else if (is(key, "fontName"))
            field->setFontName(value);
        else if (is(key, "touchSizeWidth"))
            field->setTouchSize(rook::Size(toFloat(value), field->getTouchSize().height));
        else if (is(key, "touchSizeHeight"))
            field->setTouchSize(rook::Size(field->getTouchSize().width, toFloat(value)));
        else if (is(key, "maxLengthEnable"))
            field->setMaxLengthEnabled(toBool(value));
        else if (is(key, "maxLength"))
            field->setMaxLength(toInt(value));
        else if (is(key, "passwordEnable"))
            field->setPasswordEnabled(toBool(value));
        else if (is(key, "passwordStyleText"))
            field->setPasswordStyleText(value);
    });
}

fb::Offset<fb::Table> TextFieldReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                            fb::FlatBufferBuilder* builder)
{
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    // These starting values are what the table holds for absent attributes: a "Text Field"
    // placeholder, empty text, a "*" mask, size 20 and a limit of 10 with both switches off.
    std::string placeHolder = "Text Field", labelText, fontName, passwordStyle = "*";
    int fontSize = 20, maxLength = 10;
    bool localized = false, maxLengthOn = false, passwordOn = false, customSize = false;
    // One walk over the attributes in whatever order they stand; names that match nothing are
    // skipped.
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        if (is(key, "PlaceHolderText"))
            placeHolder = value;
        else if (is(key, "LabelText"))
            labelText = value;
        else if (is(key, "IsLocalized"))
            localized = xml::toBool(value);
        else if (is(key, "FontSize"))
            fontSize = xml::toInt(value);
        else if (is(key, "FontName"))
            fontName = value;
        else if (is(key, "MaxLengthEnable"))
            maxLengthOn = xml::toBool(value);
        else if (is(key, "MaxLengthText"))
            maxLength = xml::toInt(value);
        else if (is(key, "PasswordEnable"))
            passwordOn = xml::toBool(value);
        else if (is(key, "PasswordStyleText"))
            passwordStyle = value;
        else if (is(key, "IsCustomSize"))
            customSize = xml::toBool(value);
    }
    // Font file and font name are stored side by side, and the choice between them is left to
    // applyOptions, which can see whether the file exists.
    ResourceValues font;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        if (is(child->Name(), "FontResource"))
            font = ResourceValues(child, false);
    // All strings and the font reference are written here, before the table opens, because the
    // builder allows no nested objects.
    auto fontRef = font.write(builder);
    auto fontNameOffset = builder->CreateString(fontName);
    auto textOffset = builder->CreateString(labelText);
    auto placeHolderOffset = builder->CreateString(placeHolder);
    auto passwordOffset = builder->CreateString(passwordStyle);
    // The limit and the mask are stored even when switched off; the switches next to them decide
    // at load time whether they are used.
    return fb::Offset<fb::Table>(fb::CreateTextFieldProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fontRef,
                                                          fontNameOffset, fontSize, textOffset, placeHolderOffset,
                                                          passwordOn, passwordOffset, maxLengthOn, maxLength, 0, 0,
                                                          customSize, localized)
                                     .o);
}

bool TextFieldReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    // A single table check covers the strings and the font reference, as no node trees hang below
    // a text field. Null passes, which applyOptions tolerates too.
    return verifier.VerifyTable(props(options));
}

void TextFieldReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* field = static_cast<TextField*>(node);
    const fb::TextFieldProps* p = props(options);
    if (p == nullptr)
        return;
    field->setPlaceHolder(text(p->placeHolder()));
    std::string value = localizedText(p->text() != nullptr ? p->text()->c_str() : "", p->localized());
    // A localised text is cut at its first line feed: "Name\nHint" becomes "Name", and a text that
    // starts with a line feed becomes empty. Text that is not localised keeps its line feeds.
    if (p->localized()) {
        const size_t lineFeed = value.find('\n');
        if (lineFeed != std::string::npos)
            value.erase(lineFeed);
    }
    field->setString(value);
    field->setFontSize(p->fontSize());
    // Sets the stored name first; a usable font file further down replaces it.
    field->setFontName(text(p->fontName()));
    // The switch is set before the limit, and the limit is left alone when the switch is off.
    field->setMaxLengthEnabled(p->maxLengthEnabled());
    if (p->maxLengthEnabled())
        field->setMaxLength(p->maxLength());
    field->setPasswordEnabled(p->passwordEnabled());
    // The C string belongs to a temporary that lives only until this call ends.
    if (p->passwordEnabled())
        field->setPasswordStyleText(text(p->passwordStyleText()).c_str());
    const fb::ResourceRef* fontFile = p->fontFile();
    const std::string fontPath = fontFile != nullptr ? text(fontFile->path()) : std::string();
    // Coming after the name, an existing font file wins. If the path is empty or the file is not
    // there, the name set above remains.
    if (!fontPath.empty() && rook::FileUtils::getInstance()->isFileExist(fontPath))
        field->setFontName(fontPath);

    // The class name selects the base version, which takes the nested widget table; an unqualified
    // call would enter this method again with the wrong table.
    WidgetReader::applyOptions(field, reinterpret_cast<const fb::Table*>(p->widget()));
    // These two switches follow the common options so that they override whatever those chose
    // about sizing.
    field->setUnifySizeEnabled(false);
    field->ignoreContentAdaptWithSize(false);
    // The flag is read back from the field instead of being taken for granted, so a fixed size is
    // set only if the field really accepted it.
    if (!field->isIgnoreContentAdaptWithSize()) {
        // Lets a long run without spaces break across lines. A renderer that is not a Label gives
        // null and is passed over.
        if (auto* label = dynamic_cast<rook::Label*>(field->getVirtualRenderer()))
            label->setLineBreakWithoutSpace(true);
        // Sets the size from the common options last, so it stands over any change made by the
        // calls above.
        field->setContentSize(CommonOptions(p->widget()).size);
    }
}

rook::Node* TextFieldReader::createNodeFromOptions(const fb::Table* options)
{
    TextField* field = TextField::create();
    // The common options are applied inside this call, so there is no further step; a failed
    // creation returns null.
    if (field != nullptr)
        applyOptions(field, options);
    return field;
}

} // namespace rookstudio
