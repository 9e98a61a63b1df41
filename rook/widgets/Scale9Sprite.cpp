/*
 * Builds and maintains a sprite that stretches in nine parts, with borders held as four insets
 * measured on the untrimmed image. The factories run an init, which loads the image through the
 * Sprite base and then passes through setupSlice9 or straight to setCapInsets. setCapInsets is the
 * central step: it normalises the rectangle, stores the insets and hands the base a centre
 * rectangle relative to the trimmed image. Changes to an inset or to the rendering type rebuild
 * that rectangle from the stored insets, so the image must be in place before insets are applied.
 */
#include "rook/widgets/Scale9Sprite.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rook {
namespace ui {

Scale9Sprite* Scale9Sprite::create()
{
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(),
                            [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) { return create(file, rect, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(),
                            [&](Scale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

// Ends in initWithFile with a zero rect and zero insets, which means the whole image split into
// thirds.
Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(Rect::ZERO, file); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(),
                            [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return createWithSpriteFrame(spriteFrame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(),
                            [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    Scale9Sprite* sprite = createWithSpriteFrameName(name, Rect::ZERO);
    if (!sprite)
        log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const
{
    // init takes a non-const sprite but only asks it for its texture. The result is a separate
    // sprite over the same texture area, with its own insets.
    auto* self = const_cast<Scale9Sprite*>(this);
    return makeAutoreleased(new (std::nothrow) Scale9Sprite(), [&](Scale9Sprite* s) {
        return s->init(self, _rect, _rectRotated, Vec2::ZERO, _untrimmedSize, capInsets);
    });
}

// ---- inits ----

Rect Scale9Sprite::currentInsetsRect() const
{
    // Turns the four borders back into a centre rectangle with its origin at the top left. For a
    // 90 x 60 image with left 10, right 20, top 5 and bottom 15 it is (10, 5, 60, 40).
    return Rect(_insetLeft, _insetTop, _untrimmedSize.width - _insetLeft - _insetRight,
                _untrimmedSize.height - _insetTop - _insetBottom);
}

bool Scale9Sprite::setupSlice9(Texture2D* texture, const Rect& capInsets)
{
    // Insets stored with the texture take precedence over the caller's. A zero rectangle means
    // that it has none for this frame.
    if (texture && texture->hasCapInsets()) {
        const Rect insets = texture->getCapInsetsForFrame(_spriteFrame);
        if (!insets.equals(Rect::ZERO)) {
            Rect textureRect = _rect;
            textureRect.origin.x += 1.3f;
            textureRect.origin.y += 1.3f;
            textureRect.size.width -= 2.0f;
            textureRect.size.height -= 2.0f;
            // Must come before setCapInsets, which measures against the texture rectangle and
            // untrimmed size that this call replaces.
            setTextureRect(textureRect, _rectRotated, textureRect.size);
            _isPatch9 = true;
            setCapInsets(insets);
        }
    }
    // Reached with the flag unset when the texture supplied no insets, so the caller's rectangle,
    // or thirds if it is zero, is used.
    if (!_isPatch9)
        setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::init()
{
    if (!Sprite::init())
        return false;
    return setupSlice9(_texture, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name)
{
    // Taken before the base init, because the rectangle is derived from _untrimmedSize, which
    // belongs to the image held so far. The same order holds in the two initWithFile overloads
    // without an insets argument.
    const Rect insets = currentInsetsRect();
    if (!Sprite::initWithSpriteFrameName(name))
        return false;
    return setupSlice9(_texture, insets);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    const Rect insets = currentInsetsRect();
    if (!Sprite::initWithFile(file))
        return false;
    return setupSlice9(_texture, insets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    const Rect insets = currentInsetsRect();
    if (!Sprite::initWithFile(file, rect))
        return false;
    return setupSlice9(_texture, insets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    // A zero rect stands for the whole file.
    const bool ok = rect.equals(Rect::ZERO) ? Sprite::initWithFile(file) : Sprite::initWithFile(file, rect);
    if (!ok)
        return false;
    return setupSlice9(_texture, capInsets);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!Sprite::initWithSpriteFrame(spriteFrame))
        return false;
    return setupSlice9(_texture, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    if (!Sprite::initWithSpriteFrameName(name))
        return false;
    return setupSlice9(_texture, capInsets);
}

// Skips setupSlice9, so neither the insets nor the centre rectangle are worked out here.
bool Scale9Sprite::initWithFileOnly(const std::string& file) { return Sprite::initWithFile(file); }

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // Without a separate offset and original size, the rect is treated as an untrimmed image.
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets)
{
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets)
{
    // Only the sprite's texture is used, wrapped in a new frame; its position, scale and other
    // state are ignored.
    if (sprite) {
        Rect actualRect = rect;
        Texture2D* texture = sprite->getTexture();
        // A zero rect selects the whole texture.
        if (actualRect.equals(Rect::ZERO) && texture)
            actualRect = Rect(Vec2::ZERO, texture->getContentSize());
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, actualRect, rotated, offset, originalSize);
        if (!frame || !Sprite::initWithSpriteFrame(frame))
            return false;
        return setupSlice9(_texture, capInsets);
    }
    // Without a source sprite the object is still initialised, with no texture, and the insets are
    // applied to whatever size it then has.
    if (!Sprite::initWithTexture(nullptr))
        return false;
    if (!_isPatch9)
        setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::initWithBatchNodeTexture(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                            const Rect& capInsets)
{
    // A null batch node leaves sprite null, which leads init into its branch without a texture.
    Sprite* sprite = batchNode ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
    return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNodeTexture(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNodeTexture(batchNode, rect, false, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets)
{
    if (sprite) {
        const float f = Director::getInstance()->getContentScaleFactor();
        // The frame is built from pixels while the arguments are in points. At a scale factor of
        // 2, (10, 0, 50, 40) becomes (20, 0, 100, 80); offset and original size are scaled alike.
        const Rect pixels(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
        SpriteFrame* frame = SpriteFrame::createWithTexture(sprite->getTexture(), pixels, rotated, offset * f,
                                                            Size(originalSize.width * f, originalSize.height * f));
        // If no frame could be made the current image stays. The insets are applied either way and
        // the result is true, so it does not tell whether the image changed.
        if (frame)
            Sprite::setSpriteFrame(frame);
    }
    setCapInsets(capInsets);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // The frame goes first because the insets are clamped against the new image's size. Insets
    // stored with the texture are not consulted on this path.
    Sprite::setSpriteFrame(spriteFrame);
    setCapInsets(capInsets);
}

// ---- insets ----

void Scale9Sprite::setCapInsets(const Rect& insetsIn)
{
    const float W = _untrimmedSize.width;
    const float H = _untrimmedSize.height;
    Rect r = insetsIn;
    // A zero rectangle means "not given" and becomes the middle third: a 90 x 60 image gets (30,
    // 20, 30, 20).
    if (r.equals(Rect::ZERO))
        r = Rect(W / 3.0f, H / 3.0f, W / 3.0f, H / 3.0f);
    // Insets beyond the image are clamped rather than refused.
    float x = r.origin.x > W ? 0.0f : r.origin.x;
    // An origin beyond the image falls back to 0 and an oversized centre shrinks to 1, on each
    // axis separately.
    float y = r.origin.y > H ? 0.0f : r.origin.y;
    if (r.size.width > W)
        r.size.width = 1.0f;
    if (r.size.height > H)
        r.size.height = 1.0f;
    // A centre that reaches past the far edge is cut back so that no border is negative.
    if (x + r.size.width > W)
        x = std::max(0.0f, W - r.size.width);
    // For a side of 90, an origin of 80 and a length of 30 reach 110, so the origin moves back to
    // 60 and the far border becomes 0.
    if (y + r.size.height > H)
        y = std::max(0.0f, H - r.size.height);

    _insetLeft = x;
    _insetTop = y;
    // The far borders are what remains: a width of 90 with left 10 and a centre of 60 leaves 20 on
    // the right.
    _insetRight = W - x - r.size.width;
    _insetBottom = H - y - r.size.height;

    const float w = _rect.size.width;
    const float h = _rect.size.height;
    // Shifts the centre from untrimmed to trimmed coordinates by removing the blank strip before
    // the visible part. With W 100, w 80 and no offset the strip is 10, so x 30 becomes 20.
    const float cx = x - ((W - w) * 0.5f + _unflippedOffsetPositionFromCenter.x);
    // The offset is subtracted inside the brackets, unlike on the x axis, because insets count
    // down from the top while the offset counts upwards.
    const float cy = y - ((H - h) * 0.5f - _unflippedOffsetPositionFromCenter.y);
    const float left = std::max(cx, 0.0f);
    const float top = std::max(cy, 0.0f);
    // Limits the centre to the visible part. In the example above, x 5 and width 90 give cx -5, so
    // the centre starts at 0 and ends at min(80, 85) = 80.
    const Rect center(left, top, std::min(w, r.size.width + cx) - left, std::min(h, r.size.height + cy) - top);
    // The insets are stored in every mode, but the base sees them only when slicing;
    // setRenderingType applies them when SLICE is switched on later.
    if (_renderingType == RenderingType::SLICE && _renderMode != RenderMode::POLYGON)
        setCenterRect(center);
}

Rect Scale9Sprite::getCapInsets() const { return currentInsetsRect(); }

// With all borders at 0 the rectangle covers the full image rather than being zero, so an image
// with a size does not fall back to thirds.
void Scale9Sprite::reapplyInsets() { setCapInsets(currentInsetsRect()); }

void Scale9Sprite::setInsetLeft(float value)
{
    _insetLeft = value;
    // In SIMPLE mode the value is only remembered. In SLICE mode all four borders go through
    // setCapInsets again, which may adjust them to fit. The other three setters work the same way.
    if (_renderingType == RenderingType::SLICE)
        reapplyInsets();
}

void Scale9Sprite::setInsetTop(float value)
{
    _insetTop = value;
    if (_renderingType == RenderingType::SLICE)
        reapplyInsets();
}

void Scale9Sprite::setInsetRight(float value)
{
    _insetRight = value;
    if (_renderingType == RenderingType::SLICE)
        reapplyInsets();
}

void Scale9Sprite::setInsetBottom(float value)
{
    _insetBottom = value;
    if (_renderingType == RenderingType::SLICE)
        reapplyInsets();
}

// ---- rendering ----

void Scale9Sprite::setRenderingType(RenderingType type)
{
    if (_renderMode == RenderMode::POLYGON || type == _renderingType)
        return;
    // Stored before reapplyInsets, since setCapInsets checks the type before it sets the centre
    // rectangle.
    _renderingType = type;
    if (type == RenderingType::SLICE)
        reapplyInsets();
    else
        setCenterRectNormalized(Rect(0, 0, 1, 1));
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    if (_renderMode == RenderMode::POLYGON)
        return;
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
    // Called even if the rendering type did not change, because setRenderingType returns early
    // then and the stretch flag may still differ.
    setStretchEnabled(enabled);
}

void Scale9Sprite::setState(State state)
{
    if (state == _brightState)
        return;
    // A state other than GRAY or NORMAL leaves this null, and null is then passed on to
    // setGLProgramState.
    GLProgramState* programState = nullptr;
    if (state == State::GRAY)
        programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE, _texture);
    else if (state == State::NORMAL)
        programState =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, _texture);
    setGLProgramState(programState);
    _brightState = state;
}

void Scale9Sprite::copyTo(Scale9Sprite* other) const
{
    // Goes first because it sets up the image and insets that the following calls adjust.
    other->initWithSpriteFrame(getSpriteFrame(), getCapInsets());
    other->setRenderingType(_renderingType);
    // The stretch flag follows from the rendering type here; it is not read from this sprite.
    other->setScale9Enabled(_renderingType == RenderingType::SLICE);
    other->_isPatch9 = _isPatch9;
    other->_brightState = _brightState;
    other->setContentSize(getContentSize());
    other->setPosition(getPosition());
    other->setScale(getScaleX(), getScaleY());
    // The plain rotation comes before the two skew values so that these have the last word on
    // their axes.
    other->setRotation(getRotation());
    other->setRotationSkewX(getRotationSkewX());
    other->setRotationSkewY(getRotationSkewY());
    other->setColor(getColor());
    other->setOpacity(getOpacity());
    other->_untrimmedSize = _untrimmedSize;
}

} // namespace ui
} // namespace rook
