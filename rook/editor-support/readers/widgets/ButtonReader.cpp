/*
 * Fills a rook::ui::Button from three sources: JSON properties, the binary node tree and a
 * ButtonProps table, which buildOptionsFromXml produces from the editor's XML. Each path leaves
 * the common widget part to WidgetReader and handles the images, the title and the nine-patch
 * settings here. JSON values can be looked up by name and are applied directly, while binary and
 * XML values come one after another and are partly collected first. For a table,
 * createNodeFromOptions makes the button and applyOptions does the work, with sizes set after the
 * widget options so that they have the last word.
 */
#include "rook/editor-support/readers/widgets/ButtonReader.h"

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/formats/WidgetOptions_generated.h"
#include "rook/editor-support/formats/RsbSerializer.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/CommonOptions.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/controls/Button.h"

namespace rookstudio {

using rook::ui::Button;
using rook::ui::Widget;
namespace fb = flatbuffers;

namespace {

rook::ObjectFactory::TypeInfo s_registration("ButtonReader", &ButtonReader::createInstance);

JsonValueHelper* json() { return JsonValueHelper::getInstance(); }

// The options must have been built as ButtonProps, since the cast checks nothing; null stays null.
const fb::ButtonProps* props(const fb::Table* options) { return reinterpret_cast<const fb::ButtonProps*>(options); }

// The table stores alpha with the color, whereas Color4B takes it last. The pointer must not be
// null, so callers test it first.
rook::Color4B rgba(const fb::ColorARGB* c) { return rook::Color4B(c->r(), c->g(), c->b(), c->a()); }

} // namespace

ButtonReader* ButtonReader::getInstance()
{
    static ButtonReader* instance = new (std::nothrow) ButtonReader();
    return instance;
}

rook::Ref* ButtonReader::createInstance() { return getInstance(); }

// The widget must be a Button, because the cast below is unchecked. The common properties are read
// first and the color properties last, after the title's own color has been set.
void ButtonReader::readJsonProperties(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    auto* button = static_cast<Button*>(widget);
    const bool scale9 = json()->getBoolValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);

    using Loader = void (Button::*)(const std::string&, Widget::TextureResType);
    // Pairs each JSON key with the Button method that loads its image, so one loop serves the
    // three states. A further state needs only another row.
    const std::pair<const char*, Loader> images[] = {{"normalData", &Button::loadTextureNormal},
                                                     {"pressedData", &Button::loadTexturePressed},
                                                     {"disabledData", &Button::loadTextureDisabled}};
    for (const auto& image : images) {
        const rapidjson::Value& data = json()->getChild(options, image.first);
        // The type decides both how jsonResourcePath forms the path and how the button loads it,
        // so the same value goes to both calls.
        const int type = json()->getIntValue(data, "resourceType");
        (button->*image.second)(jsonResourcePath(data, "path", type), Widget::TextureResType(type));
    }

    if (scale9) {
        button->setCapInsets(jsonCapInsets(options, 0));
        // The size is changed only when both sides are given; one side alone is ignored and the
        // button keeps its size.
        if (json()->hasMember(options, "scale9Width") && json()->hasMember(options, "scale9Height"))
            button->setContentSize(
                rook::Size(json()->getFloatValue(options, "scale9Width"), json()->getFloatValue(options, "scale9Height")));
    }
    if (const char* text = json()->getStringValue(options, "text"))
        button->setTitleText(text);
    // A missing channel counts as 255, so a title without color members is white. The cast keeps
    // the low eight bits: 256 would become 0.
    button->setTitleColor(rook::Color3B(uint8_t(json()->getIntValue(options, "textColorR", 255)),
                                        uint8_t(json()->getIntValue(options, "textColorG", 255)),
                                        uint8_t(json()->getIntValue(options, "textColorB", 255))));
    button->setTitleFontSize(float(json()->getIntValue(options, "fontSize", 14)));
    button->setTitleFontName(json()->getStringValue(options, "fontName", ""));
    readJsonColorProperties(widget, options);
}

// Works on key and value pairs in the order in which they are delivered. Values that belong
// together, such as the insets, the size and the three color channels, are gathered in locals
// during the pass and applied after it. The widget must be a Button.
void ButtonReader::readBinaryProperties(Widget* widget, RookLoader* loader, stExpRookNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* button = static_cast<Button*>(widget);
    rook::Rect insets;
    float width = 0, height = 0;
    uint8_t r = 255, g = 255, b = 255;
    readBinaryPass(widget, loader, options, [&](const char* key, const char* value, stExpRookNode* child) {
        // An inset key is used up here and goes into the shared rectangle, so the chain below does
        // not see it.
        if (readBinaryInset(key, value, &insets))
            return;
        if (is(key, "scale9Enable")) {
            button->setScale9Enabled(toBool(value));
        } else if (is(key, "normalData") || is(key, "pressedData") || is(key, "disabledData")) {
            int type = 0;
            // binaryResource fills type as well as returning the path, so resType can be made only
            // after this call.
            const std::string path = binaryResource(loader, child, &type);
            const auto resType = Widget::TextureResType(type);
            if (is(key, "normalData"))
                button->loadTextureNormal(path, resType);
            else if (is(key, "pressedData"))
                button->loadTexturePressed(path, resType);
            else
                button->loadTextureDisabled(path, resType);
        } else if (is(key, "text")) {
            button->setTitleText(value);
        } else if (is(key, "fontSize")) {
            button->setTitleFontSize(toFloat(value));
        } else if (is(key, "fontName")) {
            button->setTitleFontName(value);
        } else if (is(key, "scale9Width")) {
            width = toFloat(value);
        } else if (is(key, "scale9Height")) {
            height = toFloat(value);
        } else if (is(key, "textColorR")) {
            r = uint8_t(toInt(value));
        } else if (is(key, "textColorG")) {
            g = uint8_t(toInt(value));
        } else if (is(key, "textColorB")) {
            b = uint8_t(toInt(value));
        }
    });
    // Asked after the pass, because scale9Enable may come later than the insets and the size it
    // governs.
    if (button->isScale9Enabled()) {
        button->setCapInsets(insets);
        button->setContentSize(rook::Size(width, height));
    }
    button->setTitleColor(rook::Color3B(r, g, b));
}

// Gathers attributes and child elements into locals and writes the table at the end, since their
// order in the XML is free. Whatever the XML leaves out keeps its default: font size 14, white
// title, display state on.
fb::Offset<fb::Table> ButtonReader::buildOptionsFromXml(const tinyxml2::XMLElement* object, fb::FlatBufferBuilder* builder)
{
    // Asks the WidgetReader instance for the common part, which is finished before anything else
    // is written to the builder.
    auto widgetOptions = WidgetReader::getInstance()->buildOptionsFromXml(object, builder);
    std::string text, fontName;
    int fontSize = 14;
    bool display = true;
    Scale9Xml scale9;
    TextEffectsXml effects;
    for (const tinyxml2::XMLAttribute* a = object->FirstAttribute(); a != nullptr; a = a->Next()) {
        const char* key = a->Name();
        const char* value = a->Value();
        // The two helpers take the attributes they know and return true. The || keeps effects from
        // seeing one that scale9 has already taken.
        if (scale9.readAttribute(key, value) || effects.readAttribute(key, value))
            continue;
        if (is(key, "ButtonText"))
            text = value;
        else if (is(key, "FontSize"))
            fontSize = xml::toInt(value);
        else if (is(key, "FontName"))
            fontName = value;
        else if (is(key, "DisplayState"))
            display = xml::toBool(value);
    }
    fb::ColorARGB textColor(255, 255, 255, 255);
    ResourceValues normal, pressed, disabled, font;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (scale9.readChild(child) || effects.readChild(child))
            continue;
        if (is(name, "TextColor")) {
            textColor = readColor(child, fb::ColorARGB(255, 255, 255, 255), false);
        } else if (is(name, "NormalFileData")) {
            normal = ResourceValues(child, true);
        } else if (is(name, "PressedFileData")) {
            pressed = ResourceValues(child, true);
        } else if (is(name, "DisabledFileData")) {
            disabled = ResourceValues(child, true);
        } else if (is(name, "FontResource")) {
            // The font is read with false and gets its type here from the Type attribute; without
            // that attribute it keeps the type that ResourceValues gave it.
            font = ResourceValues(child, false);
            if (const char* type = child->Attribute("Type"))
                font.type = RsbSerializer::getInstance()->resourceTypeOf(type);
        }
    }
    // References and strings must all be in the builder before CreateButtonProps opens its table.
    // A state without an element is written as well, from a default ResourceValues.
    auto normalRef = normal.write(builder);
    auto pressedRef = pressed.write(builder);
    auto disabledRef = disabled.write(builder);
    auto fontRef = font.write(builder);
    auto textOffset = builder->CreateString(text);
    auto fontNameOffset = builder->CreateString(fontName);
    // Colors, insets and extent are FlatBuffers structs, passed by address and copied into the
    // table. The results of insets() and extent() are therefore held in locals that outlive the
    // call.
    const fb::InsetsRect insets = scale9.insets();
    const fb::SizeWH extent = scale9.extent();
    return fb::Offset<fb::Table>(
        fb::CreateButtonProps(*builder, fb::Offset<fb::WidgetProps>(widgetOptions.o), normalRef, pressedRef, disabledRef,
                              fontRef, textOffset, fontNameOffset, fontSize, &textColor, &insets, &extent, scale9.enabled,
                              display, effects.outline, &effects.outlineColor, effects.outlineSize, effects.shadow,
                              &effects.shadowColor, effects.shadowX, effects.shadowY, effects.shadowBlur, effects.localized)
            .o);
}

bool ButtonReader::verifyOptions(fb::Verifier& verifier, const fb::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

// The node must be a Button, as the cast is unchecked. Null options leave it unchanged, without
// even the common widget options.
void ButtonReader::applyOptions(rook::Node* node, const fb::Table* options)
{
    auto* button = static_cast<Button*>(node);
    const fb::ButtonProps* p = props(options);
    if (p == nullptr)
        return;
    button->setScale9Enabled(p->scale9On());

    // Both variables are reused for the three images, so they may be read only right after a
    // findImage that returned true.
    std::string path;
    int type = 0;
    if (findImage(p->normalImage(), true, &path, &type))
        button->loadTextureNormal(path, Widget::TextureResType(type));
    if (findImage(p->pressedImage(), false, &path, &type))
        button->loadTexturePressed(path, Widget::TextureResType(type));
    if (findImage(p->disabledImage(), false, &path, &type))
        button->loadTextureDisabled(path, Widget::TextureResType(type));

    // A missing title becomes empty text before localizedText, which also receives the flag that
    // says whether the title is localized.
    button->setTitleText(localizedText(p->titleText() != nullptr ? p->titleText()->c_str() : "", p->titleLocalized()));
    if (const fb::ColorARGB* color = p->titleColor())
        button->setTitleColor(rook::Color3B(color->r(), color->g(), color->b()));
    button->setTitleFontName(p->titleFontName() != nullptr ? p->titleFontName()->str() : std::string());
    // Comes after the named font so that a font file replaces it. When the path is empty or the
    // file does not exist, the name set above stays.
    const fb::ResourceRef* fontFile = p->titleFontFile();
    if (fontFile != nullptr && fontFile->path() != nullptr && fontFile->path()->size() > 0 &&
        rook::FileUtils::getInstance()->isFileExist(fontFile->path()->str()))
        button->setTitleFontName(fontFile->path()->str());
    button->setTitleFontSize(float(p->titleFontSize()));

    button->setBright(p->displayOn());
    button->setEnabled(p->displayOn());
    // Outline and shadow belong to the title's label, not to the button, so they are skipped when
    // there is no label. Each needs both its switch and its color.
    if (rook::Label* title = button->getTitleRenderer()) {
        if (p->titleOutlineOn() && p->titleOutlineColor() != nullptr)
            title->enableOutline(rgba(p->titleOutlineColor()), p->titleOutlineWidth());
        if (p->titleShadowOn() && p->titleShadowColor() != nullptr)
            title->enableShadow(rgba(p->titleShadowColor()), rook::Size(p->titleShadowDx(), p->titleShadowDy()),
                                p->titleShadowBlur());
    }

    // The qualified call runs WidgetReader's version; a plain applyOptions would call this method
    // again. The nested table may be null.
    WidgetReader::applyOptions(button, reinterpret_cast<const fb::Table*>(p->widget()));
    // A nine-patch button takes its size from scale9Extent and another one from the widget
    // options. Both come after WidgetReader, so a size it has set is replaced. An absent struct
    // leaves the current value.
    if (p->scale9On()) {
        button->setUnifySizeEnabled(false);
        button->ignoreContentAdaptWithSize(false);
        if (const fb::InsetsRect* insets = p->capInsetRect())
            button->setCapInsets(rook::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        if (const fb::SizeWH* extent = p->scale9Extent())
            button->setContentSize(rook::Size(extent->width(), extent->height()));
    } else if (p->widget() != nullptr && p->widget()->size() != nullptr) {
        button->setContentSize(rook::Size(p->widget()->size()->width(), p->widget()->size()->height()));
    }
    // Set a second time so that the look matches the display state whatever the calls in between
    // have done to it.
    button->setBright(p->displayOn());
}

rook::Node* ButtonReader::createNodeFromOptions(const fb::Table* options)
{
    Button* button = Button::create();
    // The button made here meets the type rule of applyOptions. A failed create returns null to
    // the caller.
    if (button != nullptr)
        applyOptions(button, options);
    return button;
}

} // namespace rookstudio
