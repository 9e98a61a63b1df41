// One picture inside a texture: its rectangle, whether it is stored turned by 90 degrees, how it
// was trimmed (offset and untrimmed size) and optionally an anchor point and a slice-9 centre.
// Every geometric value is kept in pixels and in points (points = pixels / the director's
// content scale factor when the value is set). A value that is not set (anchor point, centre
// rectangle) is NaN. A frame may carry a polygon mesh that sprites showing it draw instead of
// the quad.
#pragma once

#include <string>

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/scene/PolygonInfo.h"

namespace rook {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
public:
    // Rect in points; the frame is returned even when the file does not exist.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // Values in pixels; null when the file does not exist.
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame() = default;
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& originalSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Rect& getCenterRect() const { return _centerRect; }
    void setCenterRectInPixels(const Rect& centerRect);
    bool hasCenterRect() const;
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels) { _originalSizeInPixels = sizeInPixels; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& sizeInPoints) { _originalSize = sizeInPoints; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
    bool hasAnchorPoint() const;

    // The texture when set; else the texture cache's texture for the file name (looked up on
    // every call, not kept); else null.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    // The polygon mesh (an owning copy of what was set); empty when the frame is a plain quad.
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    void setPolygonInfo(const PolygonInfo& polygonInfo) { _polygonInfo = polygonInfo; }
    bool hasPolygonInfo() const { return _polygonInfo.triangles.vertCount != 0; }

    // A new autoreleased frame on the same texture and pixel geometry, with a copy of the polygon
    // mesh, without anchor point, centre rectangle or file name.
    SpriteFrame* clone() const override;

protected:
    void setPixelGeometry(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                          const Size& originalSizeInPixels);

    Vec2 _offset;
    Vec2 _anchorPoint;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Rect _centerRect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture = nullptr; // retained
    std::string _textureFilename;
    PolygonInfo _polygonInfo;
};

} // namespace rook
