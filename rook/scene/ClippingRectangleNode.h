// A node that clips its subtree to an axis-aligned rectangle of its own space with the GL
// scissor test. Ancestors' scales are followed; their rotations are not.
#pragma once

#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Node.h"

namespace rook {

class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    const Rect& getClippingRegion() const { return _clippingRegion; }
    void setClippingRegion(const Rect& clippingRegion) { _clippingRegion = clippingRegion; }

    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingRectangleNode() = default;
    ~ClippingRectangleNode() override = default;

    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    Rect _clippingRegion;
    bool _clippingEnabled = true;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
};

} // namespace rook
