#include "rook/scene/label/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/StringUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/LabelAtlas.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

const char* const Label::DEFAULT_SYSTEM_FONT = "Helvetica";

namespace {

// Slant of italics, in degrees of horizontal skew.
constexpr float kItalicsSkew = 12.0f;

Color3B rgbOf(const Color4F& color)
{
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return Color3B(byte(color.r), byte(color.g), byte(color.b));
}

uint8_t alphaOf(const Color4F& color) { return static_cast<uint8_t>(std::clamp(color.a, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _systemFont(DEFAULT_SYSTEM_FONT), _hAlignment(hAlignment), _vAlignment(vAlignment)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _shadowColor4F = Color4F(0, 0, 0, 1);
}

Label::~Label()
{
    releaseSprites();
    RK_SAFE_RELEASE(_charMap);
}

Label* Label::create()
{
    return createInitialised<Label>([](Label*) { return true; });
}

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

// ---------------------------------------------------------------------------
// Text

void Label::setString(const std::string& text)
{
    if (text == _utf8Text)
        return;
    std::u32string utf32;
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
    return static_cast<int>(std::count(_utf32Text.begin(), _utf32Text.end(), U'\n')) + 1;
}

int Label::getStringLength() { return static_cast<int>(_utf32Text.size()); }

// ---------------------------------------------------------------------------
// Fonts

void Label::setSystemFontName(const std::string& font)
{
    if (font == _systemFont)
        return;
    _systemFont = font;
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

template <typename Init>
bool Label::useCharMap(Init init)
{
    LabelAtlas* atlas = LabelAtlas::create();
    if (!atlas || !init(atlas))
        return false;
    atlas->retain();
    RK_SAFE_RELEASE(_charMap);
    _charMap = atlas;
    _charMap->setAnchorPoint(Vec2::ZERO);
    _charMap->setCameraMask(getCameraMask());
    _charMap->setGlobalZOrder(getGlobalZOrder());
    _currentLabelType = LabelType::CHARMAP;
    _contentDirty = true;
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return useCharMap([&](LabelAtlas* atlas) {
        return atlas->initWithString(_utf8Text, texture, itemWidth, itemHeight, startCharMap);
    });
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return useCharMap([&](LabelAtlas* atlas) {
        return atlas->initWithString(_utf8Text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

bool Label::setCharMap(const std::string& plistFile)
{
    return useCharMap([&](LabelAtlas* atlas) { return atlas->initWithString(_utf8Text, plistFile); });
}

float Label::getRenderingFontSize() const
{
    switch (_currentLabelType) {
    case LabelType::STRING_TEXTURE:
        return _systemFontSize;
    case LabelType::CHARMAP:
        return _charMap ? static_cast<float>(_charMap->getItemHeight()) : 0.0f;
    default:
        return 0.0f;
    }
}

Sprite* Label::getLetter(int /*letterIndex*/) { return nullptr; }

// ---------------------------------------------------------------------------
// Colour and blending

void Label::setTextColor(const Color4B& color)
{
    if (color.r == _textColor.r && color.g == _textColor.g && color.b == _textColor.b && color.a == _textColor.a)
        return;
    _textColor = color;
    // The system font bakes the colour into its rendering.
    _contentDirty = true;
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite)
        _textSprite->setBlendFunc(blendFunc);
    if (_shadowSprite)
        _shadowSprite->setBlendFunc(blendFunc);
}

// ---------------------------------------------------------------------------
// Layout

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
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setMaxLineWidth(float maxLineWidth)
{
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

// ---------------------------------------------------------------------------
// Effects

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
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
}

void Label::enableGlow(const Color4B& glowColor)
{
    if (_currLabelEffect == LabelEffect::OUTLINE)
        _contentDirty = true;   // the outline's stroke goes
    _effectColorF = Color4F(glowColor);
    _currLabelEffect = LabelEffect::GLOW;
}

void Label::enableItalics()
{
    _italicsEnabled = true;
    setSkewX(kItalicsSkew);
}

void Label::enableBold()
{
    if (_boldEnabled)
        return;
    _boldEnabled = true;
    _contentDirty = true;
}

void Label::enableUnderline()
{
    if (_underlineEnabled)
        return;
    _underlineEnabled = true;
    _contentDirty = true;
}

void Label::enableStrikethrough()
{
    if (_strikethroughEnabled)
        return;
    _strikethroughEnabled = true;
    _contentDirty = true;
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect)
{
    const bool all = effect == LabelEffect::ALL;
    if ((all || effect == LabelEffect::OUTLINE) && _currLabelEffect == LabelEffect::OUTLINE) {
        _currLabelEffect = LabelEffect::NORMAL;
        _outlineSize = 0;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::GLOW) && _currLabelEffect == LabelEffect::GLOW)
        _currLabelEffect = LabelEffect::NORMAL;
    if ((all || effect == LabelEffect::SHADOW) && _shadowEnabled) {
        _shadowEnabled = false;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::ITALICS) && _italicsEnabled) {
        _italicsEnabled = false;
        setSkewX(0);
    }
    if ((all || effect == LabelEffect::BOLD) && _boldEnabled) {
        _boldEnabled = false;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::UNDERLINE) && _underlineEnabled) {
        _underlineEnabled = false;
        _contentDirty = true;
    }
    if ((all || effect == LabelEffect::STRIKETHROUGH) && _strikethroughEnabled) {
        _strikethroughEnabled = false;
        _contentDirty = true;
    }
}

// ---------------------------------------------------------------------------
// Content

FontDefinition Label::getFontDefinition() const
{
    FontDefinition def;
    def._fontName = _systemFont;
    def._fontSize = static_cast<int>(_systemFontSize);
    def._alignment = _hAlignment;
    def._vertAlignment = _vAlignment;
    def._lineSpacing = _lineSpacing;
    def._dimensions = Size(_labelWidth, _labelHeight);
    // Without a box, a maximum line width still wraps the text.
    if (def._dimensions.width <= 0 && _maxLineWidth > 0)
        def._dimensions.width = _maxLineWidth;
    def._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    def._fontAlpha = _textColor.a;
    def._shadow._shadowEnabled = false;
    def._enableWrap = _enableWrap;
    def._overflow = _overflow == Overflow::RESIZE_HEIGHT ? 0 : static_cast<int>(_overflow);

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
            sprite->setCameraMask(getCameraMask());
            sprite->setGlobalZOrder(getGlobalZOrder());
            if (_blendFuncDirty)
                sprite->setBlendFunc(_blendFunc);
        }
    } else {
        log("Label: the system font could not draw \"%s\"", _utf8Text.c_str());
    }
    texture->release();
    return sprite;
}

void Label::createSpritesForSystemFont()
{
    const FontDefinition def = getFontDefinition();
    _textSprite = renderText(def);
    if (!_textSprite) {
        setContentSize(Size(_labelWidth, _labelHeight));
        return;
    }
    setContentSize(_textSprite->getContentSize());

    if (_shadowEnabled) {
        // The same text in the shadow colour, behind it at the shadow offset.
        FontDefinition shadowDef = def;
        shadowDef._fontFillColor = rgbOf(_shadowColor4F);
        shadowDef._fontAlpha = alphaOf(_shadowColor4F);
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
    if (_contentSize.width <= 0 || _contentSize.height <= 0)
        return;
    _decorationNode = DrawNode::create();
    if (!_decorationNode)
        return;
    _decorationNode->retain();
    _decorationNode->setCameraMask(getCameraMask());
    _decorationNode->setGlobalZOrder(getGlobalZOrder());
    const float thickness = std::max(1.0f, std::round(_systemFontSize / 12.0f));
    const Color4F color(_textColor);
    const float width = _contentSize.width;
    if (_underlineEnabled)
        _decorationNode->drawSolidRect(Vec2(0, 0), Vec2(width, thickness), color);
    if (_strikethroughEnabled) {
        const float middle = std::floor(_contentSize.height / 2);
        _decorationNode->drawSolidRect(Vec2(0, middle), Vec2(width, middle + thickness), color);
    }
}

void Label::updateContent()
{
    if (!_systemFontDirty && !_contentDirty)
        return;
    // Nothing is kept from an earlier rendering: no font atlas nor letters to drop here.
    _systemFontDirty = false;
    releaseSprites();

    if (_currentLabelType == LabelType::CHARMAP && _charMap) {
        _charMap->setString(_utf8Text);
        setContentSize(_charMap->getContentSize());
    } else if (_currentLabelType == LabelType::STRING_TEXTURE && !_utf8Text.empty()) {
        createSpritesForSystemFont();
    } else {
        setContentSize(Size(_labelWidth, _labelHeight));
    }

    drawTextDecorations();
    _contentDirty = false;
    updateColor();
}

// ---------------------------------------------------------------------------
// Node

const Size& Label::getContentSize() const
{
    if (_systemFontDirty || _contentDirty)
        const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_currentLabelType == LabelType::CHARMAP) {
        if (_charMap)
            _charMap->visit(renderer, transform, flags);
        return;
    }
    if (_shadowSprite)
        _shadowSprite->visit(renderer, transform, flags);
    if (_textSprite)
        _textSprite->visit(renderer, transform, flags);
    if (_decorationNode)
        _decorationNode->visit(renderer, transform, flags);
}

void Label::updateColor()
{
    if (_charMap) {
        _charMap->updateDisplayedColor(_displayedColor);
        _charMap->updateDisplayedOpacity(_displayedOpacity);
    }
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
    }
    // The shadow keeps its own colour and follows the opacity only.
    if (_shadowSprite)
        _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
    if (_decorationNode) {
        _decorationNode->updateDisplayedColor(_displayedColor);
        _decorationNode->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Label::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    if (_textSprite)
        _textSprite->setGlobalZOrder(globalZOrder);
    if (_shadowSprite)
        _shadowSprite->setGlobalZOrder(globalZOrder);
    if (_decorationNode)
        _decorationNode->setGlobalZOrder(globalZOrder);
    if (_charMap)
        _charMap->setGlobalZOrder(globalZOrder);
}

void Label::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite)
        _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowSprite)
        _shadowSprite->setCameraMask(mask, applyChildren);
    if (_decorationNode)
        _decorationNode->setCameraMask(mask, applyChildren);
    if (_charMap)
        _charMap->setCameraMask(mask, applyChildren);
}

std::string Label::getDescription() const
{
    return "<Label | Tag = " + std::to_string(_tag) + ", Label = '" + _utf8Text + "'>";
}

} // namespace rook
