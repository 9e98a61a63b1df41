/*
 * Turns an atlas region into a textured rectangle that follows a bone. Setting the region fills
 * the texture coordinates and then the corner offsets in the bone's space; each pose afterwards
 * only puts those stored offsets through the bone's transform. Changed placement fields therefore
 * have no effect until the offsets are worked out again.
 */
#include "third_party/spine/RegionAttachment.h"

#include <cmath>

#include "third_party/spine/Atlas.h"
#include "third_party/spine/Bone.h"

namespace spine {

void RegionAttachment::setRegion(const AtlasRegion* region)
{
    // A null region keeps the previous texture coordinates, while the corners go back to the full
    // width x height rectangle.
    _region = region;
    if (region) {
        if (region->rotate) {
            // Stored turned a quarter counter-clockwise: the image's top-left corner sits at the
            // stored rectangle's bottom-left, its top-right at the stored top-left.
            _uvs[2 * BottomLeft] = region->u2, _uvs[2 * BottomLeft + 1] = region->v2;
            _uvs[2 * TopLeft] = region->u, _uvs[2 * TopLeft + 1] = region->v2;
            _uvs[2 * TopRight] = region->u, _uvs[2 * TopRight + 1] = region->v;
            _uvs[2 * BottomRight] = region->u2, _uvs[2 * BottomRight + 1] = region->v;
        } else {
            _uvs[2 * BottomLeft] = region->u, _uvs[2 * BottomLeft + 1] = region->v2;
            _uvs[2 * TopLeft] = region->u, _uvs[2 * TopLeft + 1] = region->v;
            _uvs[2 * TopRight] = region->u2, _uvs[2 * TopRight + 1] = region->v;
            _uvs[2 * BottomRight] = region->u2, _uvs[2 * BottomRight + 1] = region->v2;
        }
    }
    updateOffset();
}

void RegionAttachment::updateOffset()
{
    // The rectangle of width x height centred on (x, y), less the blank borders the atlas cut off
    // the image; then scaled and turned about (x, y).
    float left = -width / 2, bottom = -height / 2, right = width / 2, top = height / 2;
    // With width 100, originalWidth 50, offsetX 5 and a region 40 wide, one pixel is 2 units, so
    // left = -50 + 10 = -40 and right = -40 + 80 = 40. The test also prevents a division by zero.
    if (_region && _region->originalWidth > 0 && _region->originalHeight > 0) {
        const float perPixelX = width / static_cast<float>(_region->originalWidth);
        const float perPixelY = height / static_cast<float>(_region->originalHeight);
        left += static_cast<float>(_region->offsetX) * perPixelX;
        bottom += static_cast<float>(_region->offsetY) * perPixelY;
        right = left + static_cast<float>(_region->width) * perPixelX;
        top = bottom + static_cast<float>(_region->height) * perPixelY;
    }
    // Scaling comes before turning, so it acts along the image's own axes; a negative scale swaps
    // the sides and mirrors the image.
    left *= scaleX, right *= scaleX;
    bottom *= scaleY, top *= scaleY;
    const float radians = rotation * static_cast<float>(M_PI) / 180.0f;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[2 * i], cy = corners[2 * i + 1];
        _offset[2 * i] = cx * cosine - cy * sine + x;
        _offset[2 * i + 1] = cx * sine + cy * cosine + y;
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out, int offset, int stride) const
{
    for (int i = 0; i < 4; ++i) {
        const float ox = _offset[2 * i], oy = _offset[2 * i + 1];
        out[offset + i * stride] = ox * bone.a + oy * bone.b + bone.worldX;
        out[offset + i * stride + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
}

} // namespace spine
