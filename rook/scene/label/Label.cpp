/*
 * Shows a text either as letters from a font atlas or as one sprite drawn with the system font.
 * Setters mostly just record a value and mark the content dirty; updateContent does the rebuilding
 * when the label is visited or its size is asked for, so several changes cost one rebuild.
 * Choosing a font goes through useFontAtlas, which swaps the atlas at once, while a system font
 * change waits for that update. Effects that alter TrueType glyphs fetch another atlas from the
 * cache. The text, shadow and decoration nodes are retained by the label but are not its children,
 * so colour, order and camera mask are passed on by hand.
 */
#include "rook/scene/label/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Truncate.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontAtlasCache.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

const char* const Label::DEFAULT_SYSTEM_FONT = "Helvetica";

namespace {

// Slant of italics, in degrees of horizontal skew.
constexpr float kItalicsSkew = 12.0f;

Color3B rgbOf(const Color4F& color) { return Color3B(unitToByte(color.r), unitToByte(color.g), unitToByte(color.b)); }

uint8_t alphaOf(const Color4F& color) { return unitToByte(color.a); }

} // namespace

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _systemFont(DEFAULT_SYSTEM_FONT), _hAlignment(hAlignment), _vAlignment(vAlignment)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _shadowColor4F = Color4F(0, 0, 0, 1);
    // An outline asked for by a TrueType configuration alone is black.
    _effectColorF = Color4F(0, 0, 0, 1);
}

Label::~Label()
{
    releaseSprites();
    releaseFontAtlas();
}

// ---------------------------------------------------------------------------
// Creation

Label* Label::create()
{
    return createInitialised<Label>([](Label*) { return true; });
}

// Only records settings; the text is drawn at the first update. Text that is not valid UTF-8
// therefore still gives a label, but an empty one.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    if (!label)
        return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createInitialised<Label>([&](Label* label) {
        return label->initWithTTF(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    return createInitialised<Label>(
        [&](Label* label) { return label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth); });
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text,
                               const TextHAlignment& hAlignment, int maxLineWidth, const Vec2& imageOffset)
{
    return createInitialised<Label>([&](Label* label) {
        // The font comes first, since failing to load it abandons the label before anything else
        // is set.
        if (!label->setBMFontFilePath(bmfontPath, imageOffset))
            return false;
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        label->setAlignment(hAlignment, label->getVerticalAlignment());
        label->setString(text);
        return true;
    });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return createInitialised<Label>(
        [&](Label* label) { return label->setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return createInitialised<Label>(
        [&](Label* label) { return label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    return createInitialised<Label>([&](Label* label) { return label->setCharMap(plistFile); });
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Starts from the current configuration, so settings other than file and size carry over.
    TTFConfig config = _fontConfig;
    config.fontFilePath = fontFilePath;
    config.fontSize = fontSize;
    if (!setTTFConfig(config))
        return false;
    setDimensions(dimensions.width, dimensions.height);
    setAlignment(hAlignment, vAlignment);
    setString(text);
    return true;
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth)
{
    if (!setTTFConfig(ttfConfig))
        return false;
    setMaxLineWidth(static_cast<float>(maxLineWidth));
    setAlignment(hAlignment, _vAlignment);
    setString(text);
    return true;
}

// ---------------------------------------------------------------------------
// Text

void Label::setString(const std::string& text)
{
    // Setting the same text again costs nothing, except that an empty text goes on and marks the
    // content dirty.
    if (text == _utf8Text && !_utf8Text.empty())
        return;
    std::u32string utf32;
    // Converted into a local first, so invalid text leaves both stored forms as they were and in
    // step with each other.
    if (!StringUtils::UTF8ToUTF32(text, utf32)) {
        log("Label: the text is not valid UTF-8");
        return;
    }
    _utf8Text = text;
    _utf32Text = std::move(utf32);
    _contentDirty = true;
}

int Label::getStringNumLines()
{
    if (_utf32Text.empty())
        return 0;
    // Counts line breaks in the text itself, not lines made by wrapping: "a\nb" gives 2, and so
    // does "a\n".
    return static_cast<int>(std::count(_utf32Text.begin(), _utf32Text.end(), U'\n')) + 1;
}

// Counts code points, so a letter followed by a separate combining accent counts as two.
int Label::getStringLength() { return static_cast<int>(_utf32Text.size()); }

// ---------------------------------------------------------------------------
// Fonts

void Label::useFontAtlas(FontAtlas* atlas, LabelType type)
{
    // Retained before the old atlas is released, because both may be the same object and releasing
    // first could destroy it.
    atlas->retain();
    releaseFontAtlas();
    _fontAtlas = atlas;
    _currentLabelType = type;
    // Cancels a pending change of system font; otherwise the next updateContent would throw this
    // new atlas away.
    _systemFontDirty = false;
    // The shrink found for the old font means nothing for the new one.
    _shrinkScale = 1.0f;
    _contentDirty = true;
}

void Label::releaseFontAtlas()
{
    // Letter sprites, batches and layout records all depend on the atlas, so they go before it
    // does.
    dropLetterSprites();
    for (SpriteBatchNode* batch : _batchNodes) {
        // Each batch is held twice, as a child and by the label's own reference, and both are
        // given up here.
        Node::removeChild(batch, true);
        batch->release();
    }
    _batchNodes.clear();
    _letterInfos.clear();
    _lineInfos.clear();
    RK_SAFE_RELEASE_NULL(_fontAtlas);
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    // Copied first: the configuration may be this label's own.
    TTFConfig config = ttfConfig;
    // The glyph list is a raw pointer that may point into _customGlyphs, which is overwritten
    // below, so its text is copied as well.
    std::string glyphs = ttfConfig.customGlyphs ? ttfConfig.customGlyphs : "";
    config.customGlyphs = ttfConfig.customGlyphs ? glyphs.c_str() : nullptr;
    FontAtlas* atlas = FontAtlasCache::fetchTrueTypeFontAtlas(config);
    if (!atlas) {
        log("Label: the TrueType font \"%s\" does not load", ttfConfig.fontFilePath.c_str());
        return false;
    }
    // Nothing on the label has changed up to this point, so a font that does not load leaves the
    // current one in use.
    _customGlyphs = std::move(glyphs);
    _fontConfig = config;
    // The copied configuration still points at the local string, so it is redirected to the
    // member, which lives as long as the label.
    _fontConfig.customGlyphs = ttfConfig.customGlyphs ? _customGlyphs.c_str() : nullptr;
    useFontAtlas(atlas, LabelType::TTF);

    // A distance field and an outline exclude each other, and glow needs a distance field. The
    // effect is therefore adjusted to what the new atlas can show.
    if (_fontConfig.distanceFieldEnabled) {
        if (_currLabelEffect == LabelEffect::OUTLINE)
            _currLabelEffect = LabelEffect::NORMAL;
    } else if (_fontConfig.outlineSize > 0) {
        _outlineSize = static_cast<float>(_fontConfig.outlineSize);
        _currLabelEffect = LabelEffect::OUTLINE;
    } else if (_currLabelEffect == LabelEffect::GLOW) {
        _currLabelEffect = LabelEffect::NORMAL;
    }
    // Style flags are only switched on here; a configuration without them leaves styles enabled
    // earlier as they are.
    if (_fontConfig.italics)
        enableItalics();
    // Set directly instead of through enableBold, since the atlas just fetched was already made
    // from a bold configuration.
    if (_fontConfig.bold)
        _boldEnabled = true;
    if (_fontConfig.underline)
        enableUnderline();
    if (_fontConfig.strikethrough)
        enableStrikethrough();
    return true;
}

// Brings the atlas into line with an edited _fontConfig. On false the old atlas is still in use,
// which is why the enable methods then restore the configuration. When the cache returns the same
// atlas, no rebuild is triggered.
bool Label::refetchTrueTypeAtlas()
{
    if (_currentLabelType != LabelType::TTF || !_fontAtlas)
        return false;
    FontAtlas* atlas = FontAtlasCache::fetchTrueTypeFontAtlas(_fontConfig);
    if (!atlas)
        return false;
    if (atlas != _fontAtlas)
        useFontAtlas(atlas, LabelType::TTF);
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset, float fontSize)
{
    FontAtlas* atlas = FontAtlasCache::fetchBitmapFontAtlas(bmfontFilePath, imageOffset);
    if (!atlas) {
        log("Label: the bitmap font \"%s\" does not load", bmfontFilePath.c_str());
        return false;
    }
    // Recorded only once the atlas is there, so a failed call keeps the previous font's path and
    // offset.
    _bmFontPath = bmfontFilePath;
    _bmFontOffset = imageOffset;
    useFontAtlas(atlas, LabelType::BMFONT);
    // Any size that is not positive is stored as -1, meaning the size the font was drawn at.
    _bmFontSize = fontSize > 0 ? fontSize : -1.0f;
    return true;
}

const std::string& Label::getBMFontFilePath() const
{
    // A static string, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return _currentLabelType == LabelType::BMFONT ? _bmFontPath : kNone;
}

void Label::setBMFontSize(float fontSize)
{
    if (fontSize == _bmFontSize)
        return;
    _bmFontSize = fontSize;
    _contentDirty = true;
}

float Label::getBMFontSize() const
{
    // An explicit size wins; without one the font's original size is used, or 0 when the atlas
    // holds no FontFNT.
    if (_bmFontSize > 0)
        return _bmFontSize;
    auto* font = _fontAtlas ? dynamic_cast<FontFNT*>(_fontAtlas->getFont()) : nullptr;
    return font ? font->getOriginalFontSize() : 0.0f;
}

void Label::setSystemFontName(const std::string& font)
{
    if (font == _systemFont)
        return;
    _systemFont = font;
    // The type changes at once, but the atlas stays until updateContent sees the flag and releases
    // it.
    _currentLabelType = LabelType::STRING_TEXTURE;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float fontSize)
{
    if (fontSize == _systemFontSize)
        return;
    _systemFontSize = fontSize;
    _currentLabelType = LabelType::STRING_TEXTURE;
    _systemFontDirty = true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // A failed fetch leaves the current font untouched, as in the two overloads below.
    FontAtlas* atlas = FontAtlasCache::fetchCharMapAtlas(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas)
        return false;
    useFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    FontAtlas* atlas = FontAtlasCache::fetchCharMapAtlas(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas)
        return false;
    useFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

bool Label::setCharMap(const std::string& plistFile)
{
    FontAtlas* atlas = FontAtlasCache::fetchCharMapAtlas(plistFile);
    if (!atlas)
        return false;
    useFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

// Factor from the drawn size to the requested one: a font drawn at 32 and asked for at 48 gives
// 1.5. It is 1 for other label types and when either size is unknown.
float Label::fontScale() const
{
    if (_currentLabelType != LabelType::BMFONT || _bmFontSize <= 0 || !_fontAtlas)
        return 1.0f;
    auto* font = dynamic_cast<FontFNT*>(_fontAtlas->getFont());
    const float original = font ? font->getOriginalFontSize() : 0.0f;
    return original > 0 ? _bmFontSize / original : 1.0f;
}

float Label::getRenderingFontSize() const
{
    // Shrinking decides the size at layout time.
    if (_fontAtlas && (_contentDirty || _systemFontDirty))
        const_cast<Label*>(this)->updateContent();
    switch (_currentLabelType) {
    case LabelType::STRING_TEXTURE:
        return _systemFontSize;
    case LabelType::TTF:
        return _fontAtlas ? _fontConfig.fontSize * _shrinkScale : 0.0f;
    case LabelType::BMFONT:
        return _fontAtlas ? getBMFontSize() * _shrinkScale : 0.0f;
    case LabelType::CHARMAP: {
        if (!_fontAtlas)
            return 0.0f;
        const float scale = Director::getInstance()->getContentScaleFactor();
        // The atlas measures in pixels, so the content scale factor is divided out to give points.
        return _fontAtlas->getLineHeight() / (scale > 0 ? scale : 1.0f) * _shrinkScale;
    }
    }
    return 0.0f;
}

// ---------------------------------------------------------------------------
// Colour and blending

void Label::setTextColor(const Color4B& color)
{
    if (color.r == _textColor.r && color.g == _textColor.g && color.b == _textColor.b && color.a == _textColor.a)
        return;
    _textColor = color;
    // The system font bakes the colour into its rendering; atlas text takes it when drawn, and
    // only its decorations need redoing.
    _contentDirty = true;
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    // Tells renderText to apply the blend function to sprites made later; those already there get
    // it here.
    _blendFuncDirty = true;
    if (_textSprite)
        _textSprite->setBlendFunc(blendFunc);
    if (_shadowSprite)
        _shadowSprite->setBlendFunc(blendFunc);
}

// ---------------------------------------------------------------------------
// Layout settings

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment)
        return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setDimensions(float width, float height)
{
    // A height that follows the text leaves no height to keep.
    if (_overflow == Overflow::RESIZE_HEIGHT)
        height = 0;
    if (width == _labelWidth && height == _labelHeight)
        return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(width, height);
    // The box width also becomes the wrapping width, so setting a width of 0 removes a maximum
    // line width set earlier.
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    // Has no effect while the label has a box width, since that width already decides the
    // wrapping.
    if (_labelWidth == 0 && maxLineWidth != _maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setLineSpacing(float height)
{
    if (height == _lineSpacing)
        return;
    _lineSpacing = height;
    _contentDirty = true;
}

void Label::setLineHeight(float height)
{
    if (height == _lineHeight)
        return;
    _lineHeight = height;
    _contentDirty = true;
}

float Label::getLineHeight() const
{
    // A positive explicit height wins, and the system font reports the stored value even when none
    // was set. Otherwise the atlas height is converted: 40 pixels at scale factor 2 and a font
    // scale of 1.5 is 40 / 2 * 1.5 = 30.
    if (_lineHeight > 0 || _currentLabelType == LabelType::STRING_TEXTURE || !_fontAtlas)
        return _lineHeight;
    const float scale = Director::getInstance()->getContentScaleFactor();
    return _fontAtlas->getLineHeight() / (scale > 0 ? scale : 1.0f) * fontScale();
}

void Label::setAdditionalKerning(float space)
{
    if (space == _additionalKerning)
        return;
    _additionalKerning = space;
    _contentDirty = true;
}

void Label::enableWrap(bool enable)
{
    if (enable == _enableWrap)
        return;
    _enableWrap = enable;
    _contentDirty = true;
}

void Label::setOverflow(Overflow overflow)
{
    if (overflow == _overflow)
        return;
    _overflow = overflow;
    // The height is given up for good: switching to another overflow mode later leaves it at 0
    // until setDimensions is called again.
    if (overflow == Overflow::RESIZE_HEIGHT)
        setDimensions(_labelWidth, 0);
    _contentDirty = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (breakWithoutSpace == _lineBreakWithoutSpaces)
        return;
    _lineBreakWithoutSpaces = breakWithoutSpace;
    _contentDirty = true;
}

void Label::setClipMarginEnabled(bool clipEnabled)
{
    if (clipEnabled == _clipEnabled)
        return;
    _clipEnabled = clipEnabled;
    _contentDirty = true;
}

// ---------------------------------------------------------------------------
// Effects

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    // There is no comparison with the old values, so each call causes a rebuild.
    _shadowEnabled = true;
    _shadowOffset = offset;
    _shadowBlurRadius = static_cast<float>(blurRadius);
    _shadowColor4F = Color4F(shadowColor);
    _contentDirty = true;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    const Color4F color(outlineColor);
    if (_currLabelEffect == LabelEffect::OUTLINE && color == _effectColorF &&
        static_cast<float>(outlineSize) == _outlineSize)
        return;
    _effectColorF = color;
    _outlineSize = static_cast<float>(outlineSize);
    _currLabelEffect = LabelEffect::OUTLINE;
    _contentDirty = true;
    if (_currentLabelType == LabelType::TTF && _fontAtlas) {
        // The outline is rendered into TrueType glyphs, so a new width needs another atlas.
        // Negative widths count as none.
        const int size = std::max(0, outlineSize);
        if (_fontConfig.outlineSize != size || _fontConfig.distanceFieldEnabled) {
            // Kept so that a failed fetch can put it back; _fontConfig must describe the atlas in
            // use. The copied glyph pointer remains valid because refetching does not touch
            // _customGlyphs.
            const TTFConfig before = _fontConfig;
            _fontConfig.outlineSize = size;
            _fontConfig.distanceFieldEnabled = false;
            if (!refetchTrueTypeAtlas())
                _fontConfig = before;
        }
    }
}

void Label::enableGlow(const Color4B& glowColor)
{
    if (_currLabelEffect == LabelEffect::OUTLINE)
        _contentDirty = true;   // the outline goes
    _effectColorF = Color4F(glowColor);
    _currLabelEffect = LabelEffect::GLOW;
    // Glow needs a distance-field atlas, which carries no outline. A label that already has one
    // changes only its colour and effect, with no new fetch.
    if (_currentLabelType == LabelType::TTF && _fontAtlas && !_fontConfig.distanceFieldEnabled) {
        const TTFConfig before = _fontConfig;
        _fontConfig.distanceFieldEnabled = true;
        _fontConfig.outlineSize = 0;
        if (!refetchTrueTypeAtlas())
            _fontConfig = before;
    }
}

void Label::enableItalics()
{
    _italicsEnabled = true;
    _fontConfig.italics = true;
    // Slants the whole node, so it replaces any horizontal skew set on the label; disabling
    // italics sets that skew to 0.
    setSkewX(kItalicsSkew);
}

void Label::enableBold()
{
    if (_boldEnabled)
        return;
    _boldEnabled = true;
    _contentDirty = true;
    // TrueType glyphs are emboldened in the atlas, hence the fetch. For the system font,
    // getFontDefinition turns _boldEnabled into a stroke instead.
    if (_currentLabelType == LabelType::TTF && _fontAtlas && !_fontConfig.bold) {
        _fontConfig.bold = true;
        if (!refetchTrueTypeAtlas())
            _fontConfig.bold = false;
    }
}

void Label::enableUnderline()
{
    // Set before the early return, because setTTFConfig may have replaced the configuration while
    // the underline stayed on.
    _fontConfig.underline = true;
    if (_underlineEnabled)
        return;
    _underlineEnabled = true;
    _contentDirty = true;
}

void Label::enableStrikethrough()
{
    _fontConfig.strikethrough = true;
    if (_strikethroughEnabled)
        return;
    _strikethroughEnabled = true;
    _contentDirty = true;
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

// Removes one effect, or with ALL each that is on. Every block tests its own state first, so
// disabling an effect that is off does nothing.
void Label::disableEffect(LabelEffect effect)
{
    const bool all = effect == LabelEffect::ALL;
    if ((all || effect == LabelEffect::OUTLINE) && _currLabelEffect == LabelEffect::OUTLINE) {
        _currLabelEffect = LabelEffect::NORMAL;
        _outlineSize = 0;
        _contentDirty = true;
        if (_currentLabelType == LabelType::TTF && _fontConfig.outlineSize > 0) {
            _fontConfig.outlineSize = 0;
            refetchTrueTypeAtlas();
        }
    }
    // The distance-field atlas is kept, and since the letters do not move, no rebuild is needed.
    if ((all || effect == LabelEffect::GLOW) && _currLabelEffect == LabelEffect::GLOW)
        _currLabelEffect = LabelEffect::NORMAL;
    if ((all || effect == LabelEffect::SHADOW) && _shadowEnabled) {
        _shadowEnabled = false;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::ITALICS) && _italicsEnabled) {
        _italicsEnabled = false;
        _fontConfig.italics = false;
        setSkewX(0);
    }
    if ((all || effect == LabelEffect::BOLD) && _boldEnabled) {
        _boldEnabled = false;
        _contentDirty = true;
        if (_currentLabelType == LabelType::TTF && _fontConfig.bold) {
            _fontConfig.bold = false;
            refetchTrueTypeAtlas();
        }
    }
    if ((all || effect == LabelEffect::UNDERLINE) && _underlineEnabled) {
        _underlineEnabled = false;
        _fontConfig.underline = false;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::STRIKETHROUGH) && _strikethroughEnabled) {
        _strikethroughEnabled = false;
        _fontConfig.strikethrough = false;
        _contentDirty = true;
    }
}

// ---------------------------------------------------------------------------
// System-font content

FontDefinition Label::getFontDefinition() const
{
    FontDefinition def;
    def._fontName = _systemFont;
    // The system font takes whole sizes, so a fraction is dropped.
    def._fontSize = truncateToInt(_systemFontSize);
    def._alignment = _hAlignment;
    def._vertAlignment = _vAlignment;
    def._lineSpacing = _lineSpacing;
    def._dimensions = Size(_labelWidth, _labelHeight);
    // Without a box, a maximum line width still wraps the text.
    if (def._dimensions.width <= 0 && _maxLineWidth > 0)
        def._dimensions.width = _maxLineWidth;
    def._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    def._fontAlpha = _textColor.a;
    // The shadow is drawn as a sprite of its own in createSpritesForSystemFont, not by the system
    // font.
    def._shadow._shadowEnabled = false;
    def._enableWrap = _enableWrap;
    // RESIZE_HEIGHT is passed on as 0; its effect comes from the height of 0 that setDimensions
    // enforces in that mode.
    def._overflow = _overflow == Overflow::RESIZE_HEIGHT ? 0 : static_cast<int>(_overflow);

    // There is a single stroke to give away, so an outline takes precedence over bold.
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        def._stroke._strokeEnabled = true;
        def._stroke._strokeSize = _outlineSize;
        def._stroke._strokeColor = rgbOf(_effectColorF);
        def._stroke._strokeAlpha = alphaOf(_effectColorF);
    } else if (_boldEnabled) {
        // Bold: a one-point stroke in the text's own colour thickens the glyphs.
        def._stroke._strokeEnabled = true;
        def._stroke._strokeSize = 1.0f;
        def._stroke._strokeColor = def._fontFillColor;
        def._stroke._strokeAlpha = def._fontAlpha;
    }
    return def;
}

void Label::releaseSprites()
{
    RK_SAFE_RELEASE_NULL(_textSprite);
    RK_SAFE_RELEASE_NULL(_shadowSprite);
    RK_SAFE_RELEASE_NULL(_decorationNode);
}

// Draws the text into a new texture and returns a sprite holding it, or null on failure. The
// sprite is returned retained: the caller stores it, and releaseSprites gives that reference up.
Sprite* Label::renderText(const FontDefinition& definition)
{
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture)
        return nullptr;
    Sprite* sprite = nullptr;
    if (texture->initWithString(_utf8Text.c_str(), definition)) {
        sprite = Sprite::createWithTexture(texture);
        if (sprite) {
            sprite->retain();
            sprite->setAnchorPoint(Vec2::ZERO);
            // The sprite is no child of the label, so it would not pick up these two settings by
            // itself.
            sprite->setCameraMask(getCameraMask());
            sprite->setGlobalZOrder(getGlobalZOrder());
            if (_blendFuncDirty)
                sprite->setBlendFunc(_blendFunc);
        }
    } else {
        log("Label: the system font could not draw \"%s\"", _utf8Text.c_str());
    }
    // Gives up only this method's own reference, on success and failure alike.
    texture->release();
    return sprite;
}

// Overwrites the sprite pointers without releasing them, so releaseSprites must have run before,
// as updateContent ensures.
void Label::createSpritesForSystemFont()
{
    const FontDefinition def = getFontDefinition();
    _textSprite = renderText(def);
    if (!_textSprite) {
        // Without a drawing the label still takes up the box it was given.
        setContentSize(Size(_labelWidth, _labelHeight));
        return;
    }
    setContentSize(_textSprite->getContentSize());

    if (_shadowEnabled) {
        // The same text in the shadow colour, behind it at the shadow offset.
        FontDefinition shadowDef = def;
        shadowDef._fontFillColor = rgbOf(_shadowColor4F);
        shadowDef._fontAlpha = alphaOf(_shadowColor4F);
        // An outline or bold stroke takes the shadow colour too; otherwise the shadow would show
        // the text's own stroke.
        if (shadowDef._stroke._strokeEnabled) {
            shadowDef._stroke._strokeColor = shadowDef._fontFillColor;
            shadowDef._stroke._strokeAlpha = shadowDef._fontAlpha;
        }
        _shadowSprite = renderText(shadowDef);
        if (_shadowSprite)
            _shadowSprite->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
    }
}

void Label::drawTextDecorations()
{
    if (!_underlineEnabled && !_strikethroughEnabled)
        return;
    // An empty text or layout has nothing to draw a bar under.
    if (_contentSize.width <= 0 || _contentSize.height <= 0)
        return;
    _decorationNode = DrawNode::create();
    if (!_decorationNode)
        return;
    _decorationNode->retain();
    _decorationNode->setCameraMask(getCameraMask());
    _decorationNode->setGlobalZOrder(getGlobalZOrder());
    const Color4F color(_textColor);
    // The thickness is 1/12 of the rendered size, rounded and at least 1: size 24 gives 2, size 12
    // gives 1. Asking for that size does not start another update, because updateContent has
    // already cleared its flags.
    if (_fontAtlas) {
        // A bar under or through every line of letters.
        const float thickness = std::max(1.0f, std::round(getRenderingFontSize() / 12.0f));
        for (const LineInfo& line : _lineInfos) {
            if (line.width <= 0)
                continue;
            if (_underlineEnabled) {
                // y grows upwards, so the bar hangs below the baseline: baseline 10 and thickness
                // 2 fill 8 to 10.
                const float y = line.baseline - thickness;
                _decorationNode->drawSolidRect(Vec2(line.left, y), Vec2(line.left + line.width, y + thickness),
                                               color);
            }
            if (_strikethroughEnabled) {
                // About a third of the way up the ascender: baseline 10 and ascender 20 give
                // floor(10 + 7) = 17. Flooring keeps the bar on a whole coordinate.
                const float y = std::floor(line.baseline + line.ascender * 0.35f);
                _decorationNode->drawSolidRect(Vec2(line.left, y), Vec2(line.left + line.width, y + thickness),
                                               color);
            }
        }
        return;
    }
    // System text has no line records, so one bar spans the whole content: along the bottom for an
    // underline, from half the height for a strikethrough, whatever the number of lines.
    const float thickness = std::max(1.0f, std::round(_systemFontSize / 12.0f));
    const float width = _contentSize.width;
    if (_underlineEnabled)
        _decorationNode->drawSolidRect(Vec2(0, 0), Vec2(width, thickness), color);
    if (_strikethroughEnabled) {
        const float middle = std::floor(_contentSize.height / 2);
        _decorationNode->drawSolidRect(Vec2(0, middle), Vec2(width, middle + thickness), color);
    }
}

// Rebuilds what the label shows, and does nothing while both flags are clear, so it is cheap to
// call from visit and the getters.
void Label::updateContent()
{
    if (!_systemFontDirty && !_contentDirty)
        return;
    if (_systemFontDirty) {
        // Back to the system font: the atlas, its batches and letters go.
        if (_fontAtlas) {
            releaseFontAtlas();
            _currentLabelType = LabelType::STRING_TEXTURE;
        }
        _systemFontDirty = false;
    }
    // Cleared before the work, because getters called during the rebuild test these flags and
    // would otherwise enter this method again.
    _contentDirty = false;
    releaseSprites();

    if (_fontAtlas) {
        layoutAtlasText();
    } else if (_currentLabelType == LabelType::STRING_TEXTURE && !_utf8Text.empty()) {
        createSpritesForSystemFont();
    } else {
        // No text for the system font, or no atlas for another label type: only the box size
        // remains.
        setContentSize(Size(_labelWidth, _labelHeight));
    }

    // Must follow the layout, whose content size and line records it reads. The colour comes last
    // so that the nodes just made receive it.
    drawTextDecorations();
    updateColor();
}

// ---------------------------------------------------------------------------
// Node

const Size& Label::getContentSize() const
{
    // The size depends on the layout, so pending changes are applied first; the const_cast permits
    // that from a const getter.
    if (_systemFontDirty || _contentDirty)
        const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const
{
    // Called for its side effect: it brings _contentSize up to date before the base class works
    // out the box.
    getContentSize();
    return Node::getBoundingBox();
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden label skips the update as well; its changes wait until it is shown or measured.
    if (!_visible)
        return;
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::updateColor()
{
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
    }
    // The shadow keeps its own colour and follows the opacity only.
    if (_shadowSprite)
        _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
    // The bars were drawn in the text colour, and the node's displayed colour is applied to them
    // as it is to the text sprite.
    if (_decorationNode) {
        _decorationNode->updateDisplayedColor(_displayedColor);
        _decorationNode->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Label::setGlobalZOrder(float globalZOrder)
{
    // The base class handles the label itself; the three nodes held outside the child list are
    // then told separately. Nodes made later read the value when they are created.
    Node::setGlobalZOrder(globalZOrder);
    if (_textSprite)
        _textSprite->setGlobalZOrder(globalZOrder);
    if (_shadowSprite)
        _shadowSprite->setGlobalZOrder(globalZOrder);
    if (_decorationNode)
        _decorationNode->setGlobalZOrder(globalZOrder);
}

void Label::setCameraMask(unsigned short mask, bool applyChildren)
{
    // As with the global order, the retained nodes need the mask passed on, or a camera could draw
    // the label without its text.
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite)
        _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowSprite)
        _shadowSprite->setCameraMask(mask, applyChildren);
    if (_decorationNode)
        _decorationNode->setCameraMask(mask, applyChildren);
}

std::string Label::getDescription() const
{
    return "<Label | Tag = " + std::to_string(_tag) + ", Label = '" + _utf8Text + "'>";
}

} // namespace rook
