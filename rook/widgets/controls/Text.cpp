/*
 * Implements three text widgets, each of which draws through a single Label child made in
 * createRenderers(). A setter that can alter the label's extent changes the label and then calls
 * updateContentSizeWithTextureSize(), which reports the new size to the widget and marks the
 * layout dirty; adaptRenderers() later fits and centres the label and clears the mark. Without a
 * label, the getters give neutral answers and the label is left out of every setter. Text also
 * tracks whether its font is a file or a system font, because sizing and glow depend on it. Clones
 * are filled by copyOwnProperties(), which replays the source's values through the ordinary
 * setters.
 */
#include "rook/widgets/controls/Text.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/controls/WidgetImages.h"

namespace rook {
namespace ui {

namespace {
// These objects are constructed during static initialisation, each pairing a class name with its
// createInstance(). Anything that looks a widget up by name depends on these exact strings.
ObjectFactory::TypeInfo textFactoryEntry("Text", &Text::createInstance);
ObjectFactory::TypeInfo textAtlasFactoryEntry("TextAtlas", &TextAtlas::createInstance);
ObjectFactory::TypeInfo textBMFontFactoryEntry("TextBMFont", &TextBMFont::createInstance);

// The fitting shared by the three text widgets: scale 1 when ignoring the size, else the label
// scaled to the content size (nothing moved when the label has no area); then centred.
void textFitLabel(Label* label, bool ignoreSize, const Size& contentSize, float* sx = nullptr, float* sy = nullptr)
{
    // A widget that ignores its size takes its extent from the label, so there is nothing to
    // stretch.
    if (ignoreSize) {
        label->setScale(1.0f);
        // The scale outputs are optional; the atlas and bitmap font widgets below leave them out.
        if (sx)
            *sx = 1.0f;
        if (sy)
            *sy = 1.0f;
    } else if (!widgetFitRenderer(label, label->getContentSize(), contentSize, sx, sy)) {
        return;
    }
    // A content size of 200 by 50 puts the label at (100, 25). This centres it only when its
    // anchor is in its middle, which TextAtlas sets explicitly.
    label->setPosition(contentSize.width / 2.0f, contentSize.height / 2.0f);
}

// What the text widgets answer before init has made their label.
const std::string kNoString;

} // namespace

// ---- Text ----

Text::Text() = default;
Text::~Text() = default;

Text* Text::create()
{
    // The nothrow form of new gives null instead of an exception when memory runs out.
    return makeAutoreleased(new (std::nothrow) Text(), [](Text* t) { return t->init(); });
}

Ref* Text::createInstance() { return create(); }

Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize)
{
    // The lambda captures the arguments by reference, so it must not be kept after this call
    // returns.
    return makeAutoreleased(new (std::nothrow) Text(),
                            [&](Text* t) { return t->init(textContent, fontName, fontSize); });
}

bool Text::init() { return Widget::init(); }

bool Text::init(const std::string& textContent, const std::string& fontName, float fontSize)
{
    // The base init has to come first, because the setters below do nothing while there is no
    // label.
    if (!Widget::init())
        return false;
    // The name goes first because it settles _type, which setFontSize() reads to choose between
    // the file and the system path.
    setFontName(fontName);
    setFontSize(fontSize);
    setString(textContent);
    return true;
}

// This differs from the name "Text" registered with the factory above, so the description cannot
// stand in for the factory name.
std::string Text::getDescription() const { return "Label"; }

void Text::createRenderers()
{
    _labelRenderer = Label::create();
    addRendererChild(_labelRenderer, -1, -1);
}

void Text::updateContentSizeWithTextureSize()
{
    if (!_labelRenderer)
        return;
    // The flag below is raised whether or not the size came out different, so every such change
    // leads to a new fit.
    applyRendererSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setString(const std::string& text)
{
    // Unchanged text returns early and spares the label a new layout and the widget a size update.
    if (!_labelRenderer || text == _labelRenderer->getString())
        return;
    _labelRenderer->setString(text);
    updateContentSizeWithTextureSize();
}

// kNoString lives as long as the program, so the returned reference stays valid where one to a
// temporary would dangle.
const std::string& Text::getString() const { return _labelRenderer ? _labelRenderer->getString() : kNoString; }

ssize_t Text::getStringLength() const { return _labelRenderer ? _labelRenderer->getStringLength() : 0; }

void Text::setFontSize(float size)
{
    if (!_labelRenderer)
        return;
    // A file font takes its size through the helper, while a system font has a size setter of its
    // own on the label.
    if (_type == Type::TTF)
        widgetSetLabelFontFileSize(_labelRenderer, size);
    else
        _labelRenderer->setSystemFontSize(size);
    // Remembered because setFontName() needs it when it loads a file font, and because clones copy
    // it.
    _fontSize = size;
    updateContentSizeWithTextureSize();
}

void Text::setFontName(const std::string& name)
{
    if (!_labelRenderer)
        return;
    // Any name that does not resolve to a file is taken as a system font name. A mistyped font
    // path therefore raises no error here but switches the widget to Type::SYSTEM.
    if (FileUtils::getInstance()->isFileExist(name)) {
        // The stored size is passed along, so a size chosen earlier survives a change of font
        // file.
        widgetSetLabelFontFile(_labelRenderer, name, _fontSize);
        _type = Type::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        // _type still holds the previous kind here, so the refresh is requested only when moving
        // from a file font to a system font. Assigning _type before this test would make it false
        // every time.
        if (_type == Type::TTF)
            _labelRenderer->requestSystemFontRefresh();
        _type = Type::SYSTEM;
    }
    _fontName = name;
    updateContentSizeWithTextureSize();
}

void Text::setTextAreaSize(const Size& size)
{
    if (!_labelRenderer)
        return;
    _labelRenderer->setDimensions(size.width, size.height);
    // Only a widget with a fixed size adopts the area as its custom size; otherwise the area
    // affects the label alone.
    if (!_ignoreSize)
        _customSize = size;
    updateContentSizeWithTextureSize();
}

const Size& Text::getTextAreaSize() const { return _labelRenderer ? _labelRenderer->getDimensions() : Size::ZERO; }

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    // The label sets both axes in one call, so the current vertical alignment is read and passed
    // back to keep it.
    if (_labelRenderer)
        _labelRenderer->setAlignment(alignment, _labelRenderer->getVerticalAlignment());
}

TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _labelRenderer ? _labelRenderer->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    // Here the horizontal alignment is the one passed back unchanged.
    if (_labelRenderer)
        _labelRenderer->setAlignment(_labelRenderer->getHorizontalAlignment(), alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const
{
    return _labelRenderer ? _labelRenderer->getVerticalAlignment() : TextVAlignment::TOP;
}

void Text::setTextColor(const Color4B& color)
{
    if (_labelRenderer)
        _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const { return _labelRenderer ? _labelRenderer->getTextColor() : Color4B::WHITE; }

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    // No size update follows, unlike enableOutline(), so adding a shadow leaves the widget's
    // content size as it was.
    if (_labelRenderer)
        _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    if (!_labelRenderer)
        return;
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    // An outline can change the label's extent, so the size has to be taken again.
    updateContentSizeWithTextureSize();
}

void Text::enableGlow(const Color4B& glowColor)
{
    // Glow is applied only with a file font. With a system font the call is silently ignored, so
    // the font must be chosen before the glow.
    if (_labelRenderer && _type == Type::TTF)
        _labelRenderer->enableGlow(glowColor);
}

void Text::disableEffect()
{
    if (!_labelRenderer)
        return;
    // This form may remove an outline along with the rest, so the size update below is
    // unconditional.
    _labelRenderer->disableEffect();
    updateContentSizeWithTextureSize();
}

void Text::disableEffect(LabelEffect effect)
{
    if (!_labelRenderer)
        return;
    _labelRenderer->disableEffect(effect);
    // Among the single effects only the outline is treated as affecting size; removing another one
    // skips the update.
    if (effect == LabelEffect::OUTLINE)
        updateContentSizeWithTextureSize();
}

bool Text::isShadowEnabled() const { return _labelRenderer && _labelRenderer->isShadowEnabled(); }
Size Text::getShadowOffset() const { return _labelRenderer ? _labelRenderer->getShadowOffset() : Size::ZERO; }
float Text::getShadowBlurRadius() const { return _labelRenderer ? _labelRenderer->getShadowBlurRadius() : 0.0f; }
Color4B Text::getShadowColor() const
{
    return _labelRenderer ? Color4B(_labelRenderer->getShadowColor()) : Color4B::BLACK;
}
// Converted to int to match the parameter of enableOutline(), so copyOwnProperties() can pass the
// value straight on.
int Text::getOutlineSize() const { return _labelRenderer ? truncateToInt(_labelRenderer->getOutlineSize()) : 0; }
LabelEffect Text::getLabelEffectType() const
{
    return _labelRenderer ? _labelRenderer->getLabelEffectType() : LabelEffect::NORMAL;
}
Color4B Text::getEffectColor() const
{
    return _labelRenderer ? Color4B(_labelRenderer->getEffectColor()) : Color4B::WHITE;
}
Sprite* Text::getLetter(int index) { return _labelRenderer ? _labelRenderer->getLetter(index) : nullptr; }
void Text::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_labelRenderer)
        _labelRenderer->setBlendFunc(blendFunc);
}
const BlendFunc& Text::getBlendFunc() const
{
    return _labelRenderer ? _labelRenderer->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}

Node* Text::getVirtualRenderer() { return _labelRenderer; }

Size Text::getVirtualRendererSize() const { return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO; }

// Finds the size the text would take without the widget's limits, by lifting the label's
// dimensions for a moment and then setting them again.
Size Text::getAutoRenderSize()
{
    if (!_labelRenderer)
        return Size::ZERO;
    if (_ignoreSize)
        return _labelRenderer->getContentSize();
    // Zero for both dimensions means no limit, so the label lays the text out at its natural size.
    _labelRenderer->setDimensions(0, 0);
    // Kept as a copy, because setting the dimensions on the next line changes the label's content
    // size again.
    const Size natural = _labelRenderer->getContentSize();
    // Uses the widget's content size, the same dimensions adaptRenderers() gives a label of fixed
    // size.
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

void Text::handleSizeChanged()
{
    Widget::handleSizeChanged();
    // Only marks the layout; the fit waits for adaptRenderers(), so several size changes in a row
    // cost one fit.
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    if (!_labelRenderer || !_labelRendererAdaptDirty)
        return;
    // Cleared before the fit, so it stays cleared even when the fit below gives up. The next
    // attempt then waits for another change of text, font or size.
    _labelRendererAdaptDirty = false;
    if (_ignoreSize) {
        _labelRenderer->setScale(1.0f);
        // Both states below start from these factors, so they must be reset along with the label's
        // scale.
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        // The dimensions must be set before the fit, because the next call measures the label's
        // content size as it results from them.
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
        if (!widgetFitRenderer(_labelRenderer, _labelRenderer->getContentSize(), _contentSize, &_normalScaleValueX,
                               &_normalScaleValueY))
            return;
    }
    _labelRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void Text::showNormalState()
{
    if (!_labelRenderer || !_touchScaleChangeEnabled)
        return;
    // Restores the factors saved by adaptRenderers() instead of subtracting the offset, so
    // repeated presses cannot build up an error.
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::showPressedState()
{
    if (!_labelRenderer || !_touchScaleChangeEnabled)
        return;
    // The offset is added, not multiplied: factors of 1.0 and 0.8 with an offset of 0.5 become 1.5
    // and 1.3. The saved factors stay untouched, which is what lets showNormalState() undo this.
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copyOwnProperties(Widget* widget)
{
    // A null or a widget of another type fails the cast and leaves this one unchanged, as does a
    // missing label on either side.
    auto* text = dynamic_cast<Text*>(widget);
    if (!text || !_labelRenderer || !text->_labelRenderer)
        return;
    // The name precedes the size for the same reason as in init(): it decides which path
    // setFontSize() takes.
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    setTextColor(text->getTextColor());
    setString(text->getString());
    setTouchScaleChangeEnabled(text->_touchScaleChangeEnabled);
    setTextHorizontalAlignment(text->getTextHorizontalAlignment());
    setTextVerticalAlignment(text->getTextVerticalAlignment());
    setTextAreaSize(text->getTextAreaSize());
    // Comes after the font, text and area setters, since each of those ends in a size update that
    // could replace the copied size.
    setContentSize(text->getContentSize());
    // The label reports one effect type, so outline and glow are alternatives here. The shadow has
    // its own flag and is copied separately below, whichever case was taken.
    switch (text->getLabelEffectType()) {
    case LabelEffect::OUTLINE:
        enableOutline(text->getEffectColor(), text->getOutlineSize());
        break;
    case LabelEffect::GLOW:
        // Takes effect only because setFontName() above has already given this widget the source's
        // font kind.
        enableGlow(text->getEffectColor());
        break;
    default:
        break;
    }
    if (text->isShadowEnabled())
        enableShadow(text->getShadowColor(), text->getShadowOffset(), truncateToInt(text->getShadowBlurRadius()));
}

// ---- TextAtlas ----

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

TextAtlas* TextAtlas::create()
{
    return makeAutoreleased(new (std::nothrow) TextAtlas(), [](TextAtlas* t) { return t->init(); });
}

Ref* TextAtlas::createInstance() { return create(); }

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    // Builds an empty widget first and configures it afterwards; a null from create() is passed
    // back to the caller.
    TextAtlas* atlas = create();
    if (atlas)
        atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

std::string TextAtlas::getDescription() const { return "TextAtlas"; }

void TextAtlas::createRenderers()
{
    _labelAtlasRenderer = Label::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addRendererChild(_labelAtlasRenderer, -1, -1);
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap)
{
    // The values are stored before the label is checked, so a widget without a label still
    // remembers them and can hand them to a clone.
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    if (!_labelAtlasRenderer)
        return;
    // Only the first byte is used, so "0" gives 48, and an empty map gives 0. The cast through
    // signed char makes the result the same on platforms where plain char is unsigned: a byte of
    // 0x80 gives -128 on both.
    const int first = startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap[0]));
    // The character map is set before the string, so the text is laid out with the new glyphs.
    _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, first);
    // Goes to the label directly because setString() would return early for equal text; the one
    // size update below covers both the map and the string.
    _labelAtlasRenderer->setString(stringValue);
    updateContentSizeWithTextureSize();
}

void TextAtlas::setString(const std::string& value)
{
    // Without a label nothing is stored either, unlike in setProperty().
    if (!_labelAtlasRenderer || value == _labelAtlasRenderer->getString())
        return;
    // Kept in step with the label, because copyOwnProperties() reads this field and not the label.
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    updateContentSizeWithTextureSize();
}

const std::string& TextAtlas::getString() const
{
    return _labelAtlasRenderer ? _labelAtlasRenderer->getString() : kNoString;
}

ssize_t TextAtlas::getStringLength() const { return _labelAtlasRenderer ? _labelAtlasRenderer->getStringLength() : 0; }

void TextAtlas::updateContentSizeWithTextureSize()
{
    if (!_labelAtlasRenderer)
        return;
    // The label's extent depends on the map as well as the text, so both setProperty() and
    // setString() end here.
    applyRendererSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::handleSizeChanged()
{
    Widget::handleSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (!_labelAtlasRenderer || !_labelAtlasRendererAdaptDirty)
        return;
    textFitLabel(_labelAtlasRenderer, _ignoreSize, _contentSize);
    // Cleared whether or not the label had an area to fit, so an empty label is not tried again
    // until something changes.
    _labelAtlasRendererAdaptDirty = false;
}

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

Size TextAtlas::getVirtualRendererSize() const
{
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

void TextAtlas::copyOwnProperties(Widget* widget)
{
    // Reads the source's stored fields, so the copy works even when the source has no label. One
    // setProperty() call carries over all five values.
    if (auto* atlas = dynamic_cast<TextAtlas*>(widget))
        setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                    atlas->_startCharMap);
}

// ---- TextBMFont ----

TextBMFont::TextBMFont() = default;
TextBMFont::~TextBMFont() = default;

TextBMFont* TextBMFont::create()
{
    return makeAutoreleased(new (std::nothrow) TextBMFont(), [](TextBMFont* t) { return t->init(); });
}

Ref* TextBMFont::createInstance() { return create(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename)
{
    return makeAutoreleased(new (std::nothrow) TextBMFont(), [&](TextBMFont* t) {
        if (!t->init())
            return false;
        // The font is set before the text, so the text is laid out with it. An empty file name is
        // ignored by setFntFile(), and the text is still set.
        t->setFntFile(filename);
        t->setString(text);
        return true;
    });
}

std::string TextBMFont::getDescription() const { return "TextBMFont"; }

void TextBMFont::createRenderers()
{
    _labelBMFontRenderer = Label::create();
    addRendererChild(_labelBMFontRenderer, -1, -1);
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    // An empty name keeps the current font instead of clearing it.
    if (!_labelBMFontRenderer || fileName.empty())
        return;
    // Stored for clones; the outcome of the load on the next line is not consulted, so the field
    // holds the last name requested.
    _fntFileName = fileName;
    widgetSetLabelBitmapFont(_labelBMFontRenderer, fileName);
    updateContentSizeWithTextureSize();
}

void TextBMFont::setString(const std::string& value)
{
    if (!_labelBMFontRenderer || value == _labelBMFontRenderer->getString())
        return;
    // Clones take their text from this field, so it has to change together with the label.
    _stringValue = value;
    _labelBMFontRenderer->setString(value);
    updateContentSizeWithTextureSize();
}

ssize_t TextBMFont::getStringLength() const { return _labelBMFontRenderer ? _labelBMFontRenderer->getStringLength() : 0; }

void TextBMFont::resetRender()
{
    // The old label must be removed first, because createRenderers() overwrites the pointer to it.
    // The new label starts bare, while _fntFileName and _stringValue keep their values.
    removeRendererChild(_labelBMFontRenderer);
    createRenderers();
}

void TextBMFont::updateContentSizeWithTextureSize()
{
    if (!_labelBMFontRenderer)
        return;
    applyRendererSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::handleSizeChanged()
{
    Widget::handleSizeChanged();
    // As in the other two widgets, the label is refitted later, in adaptRenderers().
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    if (!_labelBMFontRenderer || !_labelBMFontRendererAdaptDirty)
        return;
    // When the widget has a fixed size and the label has no area, this leaves the label's position
    // as it was.
    textFitLabel(_labelBMFontRenderer, _ignoreSize, _contentSize);
    _labelBMFontRendererAdaptDirty = false;
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copyOwnProperties(Widget* widget)
{
    if (auto* font = dynamic_cast<TextBMFont*>(widget)) {
        // A source that never had a font file passes an empty name, which setFntFile() ignores, so
        // the text below is copied in either case.
        setFntFile(font->_fntFileName);
        setString(font->_stringValue);
    }
}

} // namespace ui
} // namespace rook
