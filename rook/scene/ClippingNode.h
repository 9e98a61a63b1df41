// A node whose children are drawn only where its stencil node draws (or, inverted, only where it
// does not). The stencil is drawn into the stencil buffer only, optionally just where its
// texture's alpha exceeds a threshold; clipping nodes nest, each taking the next stencil bit.
//
// The stencil is not a child: it only follows this node's life cycle and camera mask. When the
// drawing surface has no stencil bit left for this node (no stencil buffer at all, or deeper
// nesting than it has bits), the node draws its children unclipped and keeps the stencil out of
// the picture, and says so once in the log (once for each of the two causes).
#pragma once

#include <memory>

#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/scene/Node.h"

namespace rook {

class GLProgram;
class StencilStateManager;

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);

    // Below 1, only the stencil's pixels whose alpha exceeds the threshold mark the clip area.
    float getAlphaThreshold() const;
    void setAlphaThreshold(float alphaThreshold);

    bool isInverted() const;
    void setInverted(bool inverted);

    virtual bool hasContent() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

    bool init() override;
    virtual bool init(Node* stencil);

protected:
    ClippingNode();
    ~ClippingNode() override;

    // The three render-time steps around the stencil and the content.
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;                  // retained
    GLProgram* _originStencilProgram = nullptr; // not retained
    std::unique_ptr<StencilStateManager> _stencilStateManager;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;

    // Whether this pass clips through the stencil buffer, decided when the pass starts.
    bool _clippingActive = false;
    // What the fallback without a stencil bit changed, to put back after the stencil.
    unsigned char _savedColorMask[4] = {1, 1, 1, 1};
    unsigned char _savedDepthMask = 1;
};

} // namespace rook
