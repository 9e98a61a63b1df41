// Counting what a test drew: pixels of the current frame that differ from the black clear colour.
#pragma once

#include <functional>

#include "rook/foundation/Geometry.h"

namespace rook {
class Node;
}
#include "tests/support/DirectorFixture.h"

namespace rooktest {

struct Ink {
    int count = 0;
    // Bounding box of the inked pixels (valid when count > 0), frame pixels, bottom-left origin.
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

// Inked pixels of the view's frame inside [x, x + width) x [y, y + height); `accept` may narrow
// which colours count (default: anything brighter than the clear colour by more than a rounding).
// Reads the currently bound frame buffer.
Ink inkIn(int x, int y, int width, int height, const std::function<bool(const RGBA&)>& accept = {});

// A director frame with nodes shown on black, and the ink of the view's frame buffer.
class InkTest : public DirectorFixture {
protected:
    // Runs a new scene holding the node and draws one frame.
    void show(rook::Node* node);
    Ink ink(int x, int y, int width, int height, const std::function<bool(const RGBA&)>& accept = {});
    Ink ink(const rook::Rect& rect, const std::function<bool(const RGBA&)>& accept = {});
};

} // namespace rooktest
