// A node with a second child list, the protected children, which the node's own class manages
// and which callers of addChild and getChildren do not see. Protected children take part in
// visiting, the life cycle, the colour and opacity cascade, the camera mask and the global z
// order of their parent.
#pragma once

#include <vector>

#include "rook/scene/Node.h"

namespace rook {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    void setGlobalZOrder(float globalZOrder) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    const std::vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // Only constructs; create or an init makes the object usable.
    ProtectedNode();

    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

protected:
    ~ProtectedNode() override;

    std::vector<Node*> _protectedChildren; // retained
    bool _reorderProtectedChildDirty = false;
};

} // namespace rook
