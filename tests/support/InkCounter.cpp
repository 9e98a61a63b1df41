/*
 * Measures what was drawn by reading pixels back and reducing them to a count and a bounding box.
 * A test calls show() to draw a node over black, then ink(), which binds the view's frame buffer
 * and hands the area to inkIn().
 */
#include "tests/support/InkCounter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/scene/Scene.h"

namespace rooktest {

Ink inkIn(int x, int y, int width, int height, const std::function<bool(const RGBA&)>& accept)
{
    Ink ink;
    // An empty or negative area yields the default Ink, with count 0 and maxX below minX.
    if (width <= 0 || height <= 0)
        return ink;
    const std::vector<RGBA> pixels = readPixels(x, y, width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const RGBA& p = pixels[static_cast<size_t>(row * width + column)];
            // The default test ignores alpha: (8, 8, 8) is not ink, (9, 0, 0) is.
            const bool inked = accept ? accept(p) : (p.r > 8 || p.g > 8 || p.b > 8);
            if (!inked)
                continue;
            const int px = x + column, py = y + row;
            // The first hit seeds the box; otherwise the initial minX of 0 would win over a pixel
            // at 20.
            if (ink.count == 0) {
                ink.minX = ink.maxX = px;
                ink.minY = ink.maxY = py;
            }
            ink.minX = std::min(ink.minX, px);
            ink.maxX = std::max(ink.maxX, px);
            ink.minY = std::min(ink.minY, py);
            ink.maxY = std::max(ink.maxY, py);
            ++ink.count;
        }
    }
    return ink;
}

void InkTest::show(rook::Node* node)
{
    auto* scene = rook::Scene::create();
    scene->addChild(node);
    // Set before the frame is drawn, as the default ink test assumes a black background.
    director->setClearColor(rook::Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    frame();
}

Ink InkTest::ink(int x, int y, int width, int height, const std::function<bool(const RGBA&)>& accept)
{
    pixel(0, 0); // binds the view's frame buffer
    return inkIn(x, y, width, height, accept);
}

Ink InkTest::ink(const rook::Rect& rect, const std::function<bool(const RGBA&)>& accept)
{
    // Rounds outwards so that partly covered pixels are included: x 10.4 with width 5.2 spans 10
    // to 16, a width of 6.
    const int x = static_cast<int>(std::floor(rect.origin.x)), y = static_cast<int>(std::floor(rect.origin.y));
    const int right = static_cast<int>(std::ceil(rect.origin.x + rect.size.width));
    const int top = static_cast<int>(std::ceil(rect.origin.y + rect.size.height));
    return ink(x, y, right - x, top - y, accept);
}

} // namespace rooktest
