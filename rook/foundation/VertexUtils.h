// Vertex helpers: a polyline turned into the vertices of a triangle strip of constant width.
#pragma once

#include "rook/foundation/math/Vec2.h"

namespace rook {

// Writes vertices[2i] and vertices[2i + 1] (the two sides of the strip) for every point i from
// offset to offset + count - 1, then flips the pairs whose quads would cross, from the pair before
// offset on. vertices holds two entries per point; nothing is written for fewer than two points.
void polylineToStrip(const Vec2* points, Vec2* vertices, unsigned int offset, unsigned int count, float stroke);

// Where the line through C and D crosses the line through A and B: *t is 0 at A and 1 at B.
// False, with *t unchanged, when A == B, C == D or the lines are parallel.
bool lineIntersection(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t);

} // namespace rook
