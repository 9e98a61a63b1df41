/*
 * Defines the zero constants and the rectangle operations that need clamping or bounding boxes;
 * unionWithRect is merge applied to a copy.
 */
#include "rook/foundation/Geometry.h"

#include <algorithm>

namespace rook {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    // Distance from the centre to the nearest point of the rectangle.
    float nearestX = std::max(getMinX(), std::min(center.x, getMaxX()));
    float nearestY = std::max(getMinY(), std::min(center.y, getMaxY()));
    // A centre inside the rectangle is its own nearest point, giving distance 0.
    float dx = center.x - nearestX;
    float dy = center.y - nearestY;
    // Comparing squares avoids a root. For Rect(0,0,10,10), centre (13,14) and radius 5, 9 + 16 <=
    // 25 holds, so touching counts.
    return dx * dx + dy * dy <= radius * radius;
}

Rect Rect::unionWithRect(const Rect& rect) const
{
    Rect r(*this);
    r.merge(rect);
    return r;
}

void Rect::merge(const Rect& rect)
{
    // All four edges are read before setRect, since getMaxX and getMaxY depend on the origin it
    // overwrites.
    float minX = std::min(getMinX(), rect.getMinX());
    float minY = std::min(getMinY(), rect.getMinY());
    float maxX = std::max(getMaxX(), rect.getMaxX());
    float maxY = std::max(getMaxY(), rect.getMaxY());
    setRect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace rook
