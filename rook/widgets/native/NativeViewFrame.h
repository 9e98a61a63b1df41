// Where a native view laid over the GL view must stand to cover a node: the node's box in
// world space, scaled into the window's frame and divided by the view's content scale (the
// native side works in its own points, origin top left).
#pragma once

#include "rook/foundation/Director.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/Node.h"

namespace rook {
namespace experimental {
namespace ui {

struct NativeViewFrame {
    float x, y, width, height;
};

// False when there is no GL view to place against.
inline bool nativeViewFrameOf(Node* node, NativeViewFrame& out)
{
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview)
        return false;
    auto* view = static_cast<RKEAGLView*>(glview->getEAGLView());
    const float c = view ? view->contentScaleFactor() : 1.0f;
    const Size frame = glview->getFrameSize();
    const Size win = director->getWinSize();
    const Size& size = node->getContentSize();
    const Vec2 lb = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 rt = node->convertToWorldSpace(Vec2(size.width, size.height));
    const float kx = glview->getScaleX(), ky = glview->getScaleY();
    out = {(frame.width / 2 + kx * (lb.x - win.width / 2)) / c, (frame.height / 2 - ky * (rt.y - win.height / 2)) / c,
           kx * (rt.x - lb.x) / c, ky * (rt.y - lb.y) / c};
    return true;
}

} // namespace ui
} // namespace experimental
} // namespace rook
