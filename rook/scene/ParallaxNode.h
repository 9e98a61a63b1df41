// A node that moves each child by its own ratio of the node's accumulated position (its own
// position plus every ancestor's), to give depth to scrolling backgrounds. Children join only
// through addChild(child, z, ratio, offset); the node's other addChild forms are ignored.
#pragma once

#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"

namespace rook {

// What the parallax node keeps for one child: its ratio and offset (the child is not retained;
// the node tree owns it).
class PointObject : public Ref {
public:
    static PointObject* create(const Vec2& ratio, const Vec2& offset);
    bool initWithPoint(const Vec2& ratio, const Vec2& offset);

    const Vec2& getRatio() const { return _ratio; }
    void setRatio(const Vec2& ratio) { _ratio = ratio; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    Node* getChild() const { return _child; }
    void setChild(Node* child) { _child = child; }

private:
    Vec2 _ratio;
    Vec2 _offset;
    Node* _child = nullptr;
};

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    // The way to add children: the child sits at offset + p * ratio - p, where p is this
    // node's accumulated position.
    void addChild(Node* child, int z, const Vec2& parallaxRatio, const Vec2& positionOffset);
    // Ignored: a child needs a ratio and an offset.
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    const Vector<PointObject*>& getParallaxArray() const { return _parallaxArray; }

    ParallaxNode();

protected:
    ~ParallaxNode() override;

    Vec2 absolutePosition() const;

    Vec2 _lastPosition{-100.0f, -100.0f};
    Vector<PointObject*> _parallaxArray;
};

} // namespace rook
