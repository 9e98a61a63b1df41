// Sizes and axis-aligned rectangles in design points.
#pragma once

#include "rook/foundation/math/Vec2.h"

namespace rook {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size(const Size&) = default;
    explicit constexpr Size(const Vec2& point) : width(point.x), height(point.y) {}
    Size& operator=(const Size&) = default;
    Size& operator=(const Vec2& point)
    {
        width = point.x;
        height = point.y;
        return *this;
    }
    operator Vec2() const { return Vec2(width, height); }

    Size operator+(const Size& right) const { return Size(width + right.width, height + right.height); }
    Size operator-(const Size& right) const { return Size(width - right.width, height - right.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    // Both components differ by less than 2^-23.
    bool equals(const Size& target) const
    {
        return std::fabs(width - target.width) < MATH_FLOAT_EPSILON &&
               std::fabs(height - target.height) < MATH_FLOAT_EPSILON;
    }
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }

    static const Size ZERO;
};

class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}
    constexpr Rect(const Rect&) = default;
    Rect& operator=(const Rect&) = default;

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Origins equal by the Vec2::equals rule, width and height each within 2^-23.
    bool equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }
    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    // The edges belong to the rectangle.
    bool containsPoint(const Vec2& point) const
    {
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }
    // False only when one lies strictly beside the other: touching rectangles intersect.
    bool intersectsRect(const Rect& rect) const
    {
        return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
                 rect.getMaxY() < getMinY());
    }
    // The circle (center, radius) touches or overlaps the rectangle.
    bool intersectsCircle(const Vec2& center, float radius) const;
    // The bounding box of both (a zero-sized rectangle counts with its origin).
    Rect unionWithRect(const Rect& rect) const;
    // Grows this rectangle to the bounding box of both.
    void merge(const Rect& rect);

    static const Rect ZERO;
};

} // namespace rook
