/*
 * Fills a rook::ui::Text from the editor's data along separate routes: JSON and binary input are
 * written straight to the widget, while XML is first turned into a TextProps table that
 * applyOptions later reads back onto a node. A property added to the XML route therefore has to be
 * handled both where the table is built and where it is applied. WidgetReader handles the part
 * that is not specific to text, and its place in each sequence matters. The class adds no fields
 * of its own, and one shared instance serves the callers of getInstance.
 */
#include "rook/editor-support/readers/widgets/TextReader.h"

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
#include "rook/widgets/controls/Text.h"

namespace rookstudio {

using rook::ui::Text;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

// Constructed during static initialisation, so the name is tied to createInstance without any call
// from elsewhere.
rook::ObjectFactory::TypeInfo s_registration("TextReader", &TextReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

// Generated table types inherit privately from Table, hence the reinterpret_cast. It checks
// nothing at run time, so options must have been built as TextProps.
const fb::TextProps* props(const fb::Table* options) { return reinterpret_cast<const fb::TextProps*>(options); }

// Dereferences c without a check; callers test the colour for null first.
rook::Color4B rgba(const fb::ColorARGB* c) { return rook::Color4B(c->r(), c->g(), c->b(), c->a()); }

// Returns the position of value in words, which applyOptions later casts to the alignment enum.
// "HT_Right" is the third horizontal word and gives 2; a word not in the table gives 0, the same
// as the first one. Reordering a table would change the stored numbers.
int alignmentOf(const char* value, const char* const (&words)[3])
{
    for (int i = 0; i < 3; ++i)
        if (is(value, words[i]))
            return i;
    return 0;
}

} // namespace

TextReader* TextReader::getInstance()
{
    // Built on the first call and never deleted. If that allocation fails, the null result is kept
    // for later calls as well.
    static TextReader* instance = new (std::nothrow) TextReader();
    return instance;
}

// Hands out the shared reader, not a fresh object, so the result must not be treated as owned by
// the caller.
rook::Ref* TextReader::createInstance() { return getInstance(); }

void TextReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* text = static_cast<Text*>(widget);
    text->setTouchScaleChangeEnabled(json()->getBoolValue(options, "touchScaleEnable"));
    text->setString(json()->getStringValue(options, "text", "Text Label"));
    text->setFontSize(float(json()->getIntValue(options, "fontSize", 20)));
    text->setFontName(fontFileOrName(json()->getStringValue(options, "fontName", "")));
    // The area is set only when both sides are present; with just one of them the widget keeps the
    // area it had. The alignments below are likewise left alone when their member is absent,
    // unlike the text and font size, which fall back to defaults.
    if (json()->hasMember(options, "areaWidth") && json()->hasMember(options, "areaHeight"))
        text->setTextAreaSize(
            rook::Size(json()->getFloatValue(options, "areaWidth"), json()->getFloatValue(options, "areaHeight")));
    if (json()->hasMember(options, "hAlignment"))
        text->setTextHorizontalAlignment(rook::TextHAlignment(json()->getIntValue(options, "hAlignment")));
    if (json()->hasMember(options, "vAlignment"))
        text->setTextVerticalAlignment(rook::TextVAlignment(json()->getIntValue(options, "vAlignment")));
    readJsonColorProperties(widget, options);
}

void TextReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    auto* text = static_cast<Text*>(widget);
    // The lambda receives one key and value at a time, so nothing here has defaults: a key that
    // does not occur leaves its property untouched. Width and height arrive separately, and each
    // keeps the other side as it stands. With an area of 0 by 0, areaWidth 200 gives 200 by 0, and
    // areaHeight 50 then gives 200 by 50, in either order.
    readBinaryPass(widget, loader, options, [&](const char* key, const char* value, stExpRookNode*) {
        if (is(key, "touchScaleEnable"))
            text->setTouchScaleChangeEnabled(toBool(value));
        else if (is(key, "text"))
            text->setString(value);
        else if (is(key, "fontSize"))
            text->setFontSize(float(toInt(value)));
        else if (is(key, "fontName"))
            text->setFontName(fontFileOrName(value));
        else if (is(key, "areaWidth"))
            text->setTextAreaSize(rook::Size(toFloat(value), text->getTextAreaSize().height));
        else if (is(key, "areaHeight"))
            text->setTextAreaSize(rook::Size(text->getTextAreaSize().width, toFloat(value)));
        else if (is(key, "hAlignment"))
            text->setTextHorizontalAlignment(rook::TextHAlignment(toInt(value)));
        else if (is(key, "vAlignment"))
            text->setTextVerticalAlignment(rook::TextVAlignment(toInt(value)));
    });
}

// Collects the attributes and children into locals that start at the defaults, then writes one
// table. An element without FontSize or LabelText is stored with size 20 and "Text Label".
fb::Offset<fb::Table> TextReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    static const char* const kHorizontal[3] = {"HT_Left", "HT_Center", "HT_Right"};
    static const char* const kVertical[3] = {"VT_Top", "VT_Center", "VT_Bottom"};
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    std::string fontName, labelText = "Text Label";
    int fontSize = 20, areaWidth = 0, areaHeight = 0, hAlignment = 0, vAlignment = 0;
    bool touchScale = false, customSize = false;
    TextEffectsXml effects;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        // The effects helper sees each attribute first, and one it accepts is not compared with
        // the keys below. A new key here must not be one that the helper already takes.
        if (effects.readAttribute(key, value))
            continue;
        if (is(key, "TouchScaleChangeAble"))
            touchScale = xml::toBool(value);
        else if (is(key, "LabelText"))
            labelText = value;
        else if (is(key, "FontSize"))
            fontSize = xml::toInt(value);
        else if (is(key, "FontName"))
            fontName = value;
        else if (is(key, "AreaWidth"))
            areaWidth = xml::toInt(value);
        else if (is(key, "AreaHeight"))
            areaHeight = xml::toInt(value);
        else if (is(key, "HorizontalAlignmentType"))
            hAlignment = alignmentOf(value, kHorizontal);
        else if (is(key, "VerticalAlignmentType"))
            vAlignment = alignmentOf(value, kVertical);
        else if (is(key, "IsCustomSize"))
            customSize = xml::toBool(value);
    }
    ResourceValues font;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // A FontResource child replaces an earlier one, so the last of several wins.
        if (!effects.readChild(child) && is(child->Name(), "FontResource"))
            font = ResourceValues(child, false);
    }
    // The font reference and strings must be finished before CreateTextProps starts its table,
    // because a flatbuffer cannot nest the building of one object inside another. The colours are
    // passed by address and need no such step.
    auto fontRef = font.write(builder);
    auto fontNameOffset = builder->CreateString(fontName);
    auto textOffset = builder->CreateString(labelText);
    // Only the type of the offset changes here: the number in o is carried over, so the caller
    // gets a generic Table offset that refers to the same TextProps.
    return fb::Offset<fb::Table>(fb::CreateTextProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), fontRef,
                                                     fontNameOffset, fontSize, textOffset, areaWidth, areaHeight,
                                                     hAlignment, vAlignment, touchScale, customSize, effects.outline,
                                                     &effects.outlineColor, effects.outlineSize, effects.shadow,
                                                     &effects.shadowColor, effects.shadowX, effects.shadowY,
                                                     effects.shadowBlur, effects.localized)
                                     .o);
}

bool TextReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    // VerifyTable accepts a null table, which fits applyOptions, where null options leave the node
    // unchanged.
    return verifier.VerifyTable(props(options));
}

void TextReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* text = static_cast<Text*>(node);
    const fb::TextProps* p = props(options);
    if (p == nullptr)
        return;
    text->setTouchScaleChangeEnabled(p->touchScaleEnabled());
    text->setFontSize(float(p->fontSize()));
    const rook::Size area(float(p->areaWidth()), float(p->areaHeight()));
    // An area of 0 by 0 means none was given and leaves the text's own area alone. A single zero
    // side, such as 200 by 0, is still applied.
    if (!area.equals(rook::Size::ZERO))
        text->setTextAreaSize(area);
    const fb::ResourceRef* fontFile = p->fontFile();
    const std::string fontPath = fontFile != nullptr && fontFile->path() != nullptr ? fontFile->path()->str() : "";
    // The font file wins only if it has a path and exists on this device; otherwise the stored
    // font name is used, or an empty name if there is none.
    if (!fontPath.empty() && rook::FileUtils::getInstance()->isFileExist(fontPath))
        text->setFontName(fontPath);
    else
        text->setFontName(p->fontName() != nullptr ? p->fontName()->str() : std::string());
    text->setTextHorizontalAlignment(rook::TextHAlignment(p->hAlignment()));
    text->setTextVerticalAlignment(rook::TextVAlignment(p->vAlignment()));
    if (p->outlineEnabled() && p->outlineColor() != nullptr)
        text->enableOutline(rgba(p->outlineColor()), p->outlineSize());
    if (p->shadowEnabled() && p->shadowColor() != nullptr)
        text->enableShadow(rgba(p->shadowColor()), rook::Size(p->shadowOffsetX(), p->shadowOffsetY()),
                           p->shadowBlurRadius());
    text->setString(localizedText(p->text() != nullptr ? p->text()->c_str() : "", p->localized()));

    // The editor's colour of a text is its text colour; the node keeps its own.
    const rook::Color3B nodeColor = text->getColor();
    // The colour must be saved before this call and put back after it, since the common options
    // carry the editor's colour, which belongs on the text through setTextColor below.
    WidgetReader::applyOptions(text, reinterpret_cast<const fb::Table*>(p->widget()));
    text->setColor(nodeColor);
    const CommonOptions common(p->widget());
    text->setTextColor(common.color);
    text->setUnifySizeEnabled(false);
    // Without customSize the flag is true and the stored size is skipped. With customSize the flag
    // is false, and the common size is then set explicitly, after the base call so that it has the
    // last word.
    text->ignoreContentAdaptWithSize(!p->customSize());
    if (!text->isIgnoreContentAdaptWithSize())
        text->setContentSize(common.size);
}

rook::Node* TextReader::createNodeFromOptions(const fb::Table* options)
{
    // A failed creation returns null and skips applyOptions, which would otherwise dereference the
    // node.
    Text* text = Text::create();
    if (text != nullptr)
        applyOptions(text, options);
    return text;
}

} // namespace rookstudio
