// Points, sizes and rectangles read from the brace text of sprite-sheet property lists:
// "{12,34}" for a point or size, "{{0,0},{64,32}}" for a rectangle. Malformed text gives the
// zero value.
#pragma once

#include <string>

#include "rook/foundation/Geometry.h"

namespace rook {

Rect RectFromString(const std::string& str);
Vec2 PointFromString(const std::string& str);
Size SizeFromString(const std::string& str);

} // namespace rook
