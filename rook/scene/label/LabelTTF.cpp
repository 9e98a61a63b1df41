/*
 * Builds system-font labels and forwards nearly every setting to the inner label that the
 * LegacyLabel constructor made. The factories hand an init step to createInitialised, and the init
 * methods set font, box and alignment before the text. Apart from the two flip flags, the state
 * lives in that inner label, so the getters read it back from there and return neutral values when
 * it is null. At draw time visit() places the inner label to suit the flips, then lets the base
 * class draw.
 */
#include "rook/scene/label/LabelTTF.h"

#include <algorithm>

#include "rook/foundation/Truncate.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

LabelTTF* LabelTTF::create()
{
    // There is nothing left to initialise here, since the base constructor has already tried to
    // make the inner label; the check only reports whether that worked.
    return createInitialised<LabelTTF>([](LabelTTF* label) { return label->_label != nullptr; });
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createInitialised<LabelTTF>([&](LabelTTF* label) {
        return label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string, FontDefinition& textDefinition)
{
    return createInitialised<LabelTTF>(
        [&](LabelTTF* label) { return label->initWithStringAndTextDefinition(string, textDefinition); });
}

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!_label)
        return false;
    _label->setSystemFontName(fontName);
    _label->setSystemFontSize(fontSize);
    _label->setDimensions(dimensions.width, dimensions.height);
    _label->setAlignment(hAlignment, vAlignment);
    _label->setString(string);
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string, FontDefinition& textDefinition)
{
    if (!_label)
        return false;
    setTextDefinition(textDefinition);
    _label->setString(string);
    return true;
}

void LabelTTF::setTextDefinition(const FontDefinition& definition)
{
    if (!_label)
        return;
    _label->setSystemFontName(definition._fontName);
    _label->setSystemFontSize(static_cast<float>(definition._fontSize));
    _label->setAlignment(definition._alignment, definition._vertAlignment);
    _label->setDimensions(definition._dimensions.width, definition._dimensions.height);
    _label->setLineSpacing(definition._lineSpacing);
    _label->enableWrap(definition._enableWrap);
    // The definition holds the overflow mode as a plain int, so it is kept within 0..3 before the
    // cast: -1 becomes 0 and 9 becomes 3.
    _label->setOverflow(static_cast<Label::Overflow>(std::clamp(definition._overflow, 0, 3)));
    _label->setTextColor(Color4B(definition._fontFillColor.r, definition._fontFillColor.g,
                                 definition._fontFillColor.b, definition._fontAlpha));
    // Old effects go before new ones are added. Without this, an outline or shadow from an earlier
    // definition would survive when its flag is now off; called further down, it would wipe the
    // effects just set.
    _label->disableEffect();
    if (definition._stroke._strokeEnabled)
        _label->enableOutline(Color4B(definition._stroke._strokeColor.r, definition._stroke._strokeColor.g,
                                      definition._stroke._strokeColor.b, definition._stroke._strokeAlpha),
                              truncateToInt(definition._stroke._strokeSize));
    if (definition._shadow._shadowEnabled)
        enableShadow(definition._shadow._shadowOffset, definition._shadow._shadowOpacity,
                     definition._shadow._shadowBlur);
}

FontDefinition LabelTTF::getTextDefinition() const
{
    if (!_label)
        return FontDefinition();
    FontDefinition definition = _label->getFontDefinition();
    // The shadow is read through the label's own getters and laid over the copy. With the shadow
    // off, those fields stay as getFontDefinition() returned them. Editing the result changes
    // nothing until it is passed to setTextDefinition().
    if (_label->isShadowEnabled()) {
        definition._shadow._shadowEnabled = true;
        definition._shadow._shadowOffset = _label->getShadowOffset();
        definition._shadow._shadowBlur = _label->getShadowBlurRadius();
        definition._shadow._shadowOpacity = _label->getShadowColor().a;
    }
    return definition;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool /*updateTexture*/)
{
    if (!_label)
        return;
    // The shadow is black here, with the opacity carried in the alpha byte.
    _label->enableShadow(Color4B(0, 0, 0, unitToByte(shadowOpacity)), shadowOffset, truncateToInt(shadowBlur));
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool /*updateTexture*/)
{
    // The outline gets full alpha, unlike the one from setTextDefinition(), which takes the
    // definition's _strokeAlpha.
    if (_label)
        _label->enableOutline(Color4B(strokeColor.r, strokeColor.g, strokeColor.b, 255), truncateToInt(strokeSize));
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool /*updateTexture*/)
{
    // Alpha is set to 255 as well, so a _fontAlpha applied earlier by setTextDefinition() is lost.
    if (_label)
        _label->setTextColor(Color4B(tintColor.r, tintColor.g, tintColor.b, 255));
}

void LabelTTF::disableShadow(bool /*updateTexture*/)
{
    if (_label)
        _label->disableEffect();
}

// The shadow goes too, so a caller that wants to keep it must call enableShadow() again
// afterwards.
void LabelTTF::disableStroke(bool updateTexture) { disableShadow(updateTexture); }

void LabelTTF::setDimensions(const Size& dimensions)
{
    if (_label)
        _label->setDimensions(dimensions.width, dimensions.height);
}

const Size& LabelTTF::getDimensions() const { return _label ? _label->getDimensions() : Size::ZERO; }

void LabelTTF::setFontSize(float fontSize)
{
    if (_label)
        _label->setSystemFontSize(fontSize);
}

float LabelTTF::getFontSize() const { return _label ? _label->getSystemFontSize() : 0.0f; }

void LabelTTF::setFontName(const std::string& fontName)
{
    if (_label)
        _label->setSystemFontName(fontName);
}

const std::string& LabelTTF::getFontName() const
{
    // Static, because the returned reference must outlive the call.
    static const std::string kNone;
    return _label ? _label->getSystemFontName() : kNone;
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    if (_label)
        _label->setHorizontalAlignment(alignment);
}

TextHAlignment LabelTTF::getHorizontalAlignment() const
{
    return _label ? _label->getHorizontalAlignment() : TextHAlignment::LEFT;
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment)
{
    if (_label)
        _label->setVerticalAlignment(alignment);
}

TextVAlignment LabelTTF::getVerticalAlignment() const
{
    return _label ? _label->getVerticalAlignment() : TextVAlignment::TOP;
}

void LabelTTF::setFlippedX(bool flippedX)
{
    _flippedX = flippedX;
    // The inner label's anchor is its origin corner, so a scale of -1 draws it to the left of its
    // position: a label 120 wide at x = 0 would cover -120..0 until visit() moves it to x = 120.
    if (_label)
        _label->setScaleX(flippedX ? -1.0f : 1.0f);
}

void LabelTTF::setFlippedY(bool flippedY)
{
    _flippedY = flippedY;
    if (_label)
        _label->setScaleY(flippedY ? -1.0f : 1.0f);
}

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A mirrored label stands at the far edge so that it still covers the box.
    const Size& size = getContentSize();
    if (_label)
        _label->setPosition(Vec2(_flippedX ? size.width : 0.0f, _flippedY ? size.height : 0.0f));
    // The position has to be set before this call, which draws the inner label as a child.
    LegacyLabel::visit(renderer, parentTransform, parentFlags);
}

std::string LabelTTF::getDescription() const
{
    // std::to_string prints a float with six decimals, so size 24 reads as 24.000000.
    return "<LabelTTF | FontName = " + getFontName() + ", FontSize = " + std::to_string(getFontSize()) +
           ", Label = '" + getString() + "'>";
}

} // namespace rook
