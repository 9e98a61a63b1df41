/*
 * Brackets the subtree's drawing with two custom commands, one that turns the scissor test on and
 * sets its box and one that turns it off. visit queues them around Node::visit, and their
 * callbacks run later, when the renderer executes the queue, so the region, scales and enabled
 * flag are read at that time.
 */
#include "rook/scene/ClippingRectangleNode.h"

#include <GLES2/gl2.h>

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/Renderer.h"

namespace rook {

ClippingRectangleNode* ClippingRectangleNode::create()
{
    auto* node = new (std::nothrow) ClippingRectangleNode();
    if (!node)
        return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion)
{
    auto* node = create();
    if (node)
        node->setClippingRegion(clippingRegion);
    return node;
}

void ClippingRectangleNode::onBeforeVisitScissor()
{
    if (!_clippingEnabled)
        return;
    glEnable(GL_SCISSOR_TEST);

    // convertToWorldSpace places only a point, so the size needs its own scale: the product of
    // this node's and its ancestors'. A region 100 wide on a node scaled 2 under a parent scaled
    // 0.5 gives 100 x 2 x 0.5 = 100.
    float scaleX = _scaleX;
    float scaleY = _scaleY;
    for (Node* parent = _parent; parent != nullptr; parent = parent->getParent()) {
        scaleX *= parent->getScaleX();
        scaleY *= parent->getScaleY();
    }

    const Vec2 origin = convertToWorldSpace(_clippingRegion.origin);
    const float width = _clippingRegion.size.width * scaleX;
    const float height = _clippingRegion.size.height * scaleY;
    if (GLView* glView = _director->getOpenGLView()) {
        glView->setScissorInPoints(origin.x, origin.y, width, height);
    } else {
        // No view (off-screen use): points are pixels scaled by the content scale.
        const float s = _director->getContentScaleFactor();
        // At a content scale of 2, a width of 50 points becomes 100 pixels.
        glScissor(truncateToInt(origin.x * s), truncateToInt(origin.y * s), truncateToInt(width * s),
                  truncateToInt(height * s));
    }
}

void ClippingRectangleNode::onAfterVisitScissor()
{
    if (_clippingEnabled)
        glDisable(GL_SCISSOR_TEST);
}

void ClippingRectangleNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    Node::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

} // namespace rook
