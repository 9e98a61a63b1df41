#include "rook/scene/SpriteFrame.h"

#include <cmath>
#include <limits>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"

namespace rook {

namespace {

float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

Rect scaled(const Rect& r, float f)
{
    return Rect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

const float kNone = std::numeric_limits<float>::quiet_NaN();

template <typename Init>
SpriteFrame* autoreleasedIf(Init init)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    if (frame && init(frame)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

} // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    return autoreleasedIf([&](SpriteFrame* f) {
        f->initWithTextureFilename(filename, rect);
        return true;
    });
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    return autoreleasedIf(
        [&](SpriteFrame* f) { return f->initWithTextureFilename(filename, rect, rotated, offset, originalSize); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return autoreleasedIf([&](SpriteFrame* f) { return f->initWithTexture(texture, rect); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    return autoreleasedIf(
        [&](SpriteFrame* f) { return f->initWithTexture(texture, rect, rotated, offset, originalSize); });
}

SpriteFrame::~SpriteFrame() { RK_SAFE_RELEASE(_texture); }

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect pixels = scaled(rect, contentScale());
    return initWithTexture(texture, pixels, false, Vec2::ZERO, pixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    const Rect pixels = scaled(rect, contentScale());
    return initWithTextureFilename(filename, pixels, false, Vec2::ZERO, pixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    setTexture(texture);
    setPixelGeometry(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    if (!FileUtils::getInstance()->isFileExist(filename))
        return false;
    RK_SAFE_RELEASE_NULL(_texture);
    _textureFilename = filename;
    setPixelGeometry(rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return true;
}

void SpriteFrame::setPixelGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                   const Size& originalSizeInPixels)
{
    const float f = contentScale();
    _rectInPixels = rectInPixels;
    _rect = scaled(rectInPixels, 1.0f / f);
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / f;
    _originalSizeInPixels = originalSizeInPixels;
    _originalSize = originalSizeInPixels / f;
    _rotated = rotated;
    _anchorPoint = Vec2(kNone, kNone);
    _centerRect = Rect(kNone, kNone, kNone, kNone);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = scaled(rectInPixels, 1.0f / contentScale());
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = scaled(rect, contentScale());
}

void SpriteFrame::setCenterRectInPixels(const Rect& centerRect)
{
    _centerRect = scaled(centerRect, 1.0f / contentScale());
}

bool SpriteFrame::hasCenterRect() const { return !std::isnan(_centerRect.origin.x); }

bool SpriteFrame::hasAnchorPoint() const { return !std::isnan(_anchorPoint.x); }

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / contentScale();
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    _offset = offset;
    _offsetInPixels = offset * contentScale();
}

Texture2D* SpriteFrame::getTexture()
{
    if (_texture)
        return _texture;
    if (!_textureFilename.empty()) {
        if (TextureCache* cache = Director::getInstance()->getTextureCache())
            return cache->addImage(_textureFilename);
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    SpriteFrame* copy = createWithTexture(_texture, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    if (copy)
        copy->_polygonInfo = _polygonInfo;
    return copy;
}

} // namespace rook
