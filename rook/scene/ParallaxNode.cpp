/*
 * Gives children different scroll speeds by keeping a PointObject record for each and rewriting
 * local positions from those records. addChild places a child at once, and visit places the
 * children again when absolutePosition differs from _lastPosition, before the base class visits
 * them. A record holds its child as a bare pointer, so the record list and the base class's child
 * list have to change together, in addChild and in both removal methods.
 */
#include "rook/scene/ParallaxNode.h"

#include <new>

namespace rook {

PointObject* PointObject::create(const Vec2& ratio, const Vec2& offset)
{
    auto* point = new (std::nothrow) PointObject();
    if (!point)
        return nullptr;
    point->initWithPoint(ratio, offset);
    point->autorelease();
    return point;
}

bool PointObject::initWithPoint(const Vec2& ratio, const Vec2& offset)
{
    _ratio = ratio;
    _offset = offset;
    _child = nullptr;
    return true;
}

ParallaxNode::ParallaxNode() : _parallaxArray(5) {}

ParallaxNode::~ParallaxNode() = default;

ParallaxNode* ParallaxNode::create()
{
    auto* node = new (std::nothrow) ParallaxNode();
    if (node)
        node->autorelease();
    return node;
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& parallaxRatio, const Vec2& positionOffset)
{
    // A child that cannot join (none, one with a parent, or an ancestor) gets no record.
    if (!canAdopt(child))
        return;
    PointObject* point = PointObject::create(parallaxRatio, positionOffset);
    if (!point)
        return;
    point->setChild(child);
    _parallaxArray.pushBack(point);

    // The child's position is relative to this node, so p is subtracted to leave offset + p *
    // ratio overall. With p.x = 100, ratio 0.5 and offset 10, the local x is -40 and the sum is
    // 60.
    const Vec2 p = absolutePosition();
    child->setPosition(Vec2(-p.x + p.x * parallaxRatio.x + positionOffset.x,
                            -p.y + p.y * parallaxRatio.y + positionOffset.y));
    // The qualified call runs the base method directly; an unqualified one would reach the empty
    // override and the child would never join.
    Node::addChild(child, z, child->getName());
}

void ParallaxNode::addChild(Node* /*child*/, int /*zOrder*/, int /*tag*/) {}

void ParallaxNode::addChild(Node* /*child*/, int /*zOrder*/, const std::string& /*name*/) {}

void ParallaxNode::removeChild(Node* child, bool cleanup)
{
    // The record goes first, because the base call may drop the last reference to the child.
    for (ptrdiff_t i = 0; i < _parallaxArray.size(); ++i) {
        if (_parallaxArray.at(i)->getChild() == child) {
            _parallaxArray.erase(i);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    _parallaxArray.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const
{
    Vec2 position = _position;
    for (const Node* node = getParent(); node; node = node->getParent())
        position += node->getPosition();
    return position;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const Vec2 p = absolutePosition();
    if (!p.equals(_lastPosition)) {
        for (PointObject* point : _parallaxArray) {
            const Vec2& ratio = point->getRatio();
            const Vec2& offset = point->getOffset();
            point->getChild()->setPosition(
                Vec2(offset.x + p.x * ratio.x - p.x, offset.y + p.y * ratio.y - p.y));
        }
        _lastPosition = p;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace rook
