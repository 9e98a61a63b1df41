// rookstudio::timeline::BoneNode: one bone of an editor skeleton. Its children are split into
// child bones and skins (the nodes the bone shows, usually one at a time, switched by name); the
// child add and remove overrides keep both lists in step with the child list. A bone can draw
// its rack, a small kite from its anchor point along its local x axis. Bones form a tree under a
// SkeletonNode (itself a bone), which is the root skeleton of every bone below it: it keeps the
// bones by name, draws every bone's skins in one order across the hierarchy and batches all
// racks into one draw. A bone outside a skeleton visits its own skins and draws its own rack.
#pragma once

#include <new>
#include <string>

#include "rook/foundation/Vector.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"

namespace rookstudio {
namespace timeline {

class SkeletonNode;

class BoneNode : public rook::Node, public rook::BlendProtocol {
public:
    static constexpr int kDefaultRackLength = 50;
    static constexpr int kDefaultRackWidth = 20;

    // Autoreleased; null when allocation or init fails.
    static BoneNode* create();
    static BoneNode* create(int length);

    virtual const rook::Vector<BoneNode*>& getChildBones() const { return _childBones; }
    virtual rook::Vector<BoneNode*>& getChildBones() { return _childBones; }
    virtual SkeletonNode* getRootSkeletonNode() const { return _rootSkeleton; }

    // Adds the skin as a child, then shows it or hides it; with hideOthers every skin the bone
    // had is hidden first.
    virtual void addSkin(rook::Node* skin, bool display);
    virtual void addSkin(rook::Node* skin, bool display, bool hideOthers);
    // Shows the skin; with hideOthers every other skin is hidden, else left as it is.
    virtual void displaySkin(rook::Node* skin, bool hideOthers);
    // Shows every skin of that name.
    virtual void displaySkin(const std::string& skinName, bool hideOthers);
    virtual rook::Vector<rook::Node*> getVisibleSkins() const;
    virtual const rook::Vector<rook::Node*>& getSkins() const { return _skins; }
    virtual rook::Vector<rook::Node*>& getSkins() { return _skins; }

    // Stored and handed to every skin that blends; an unchanged function touches nothing.
    void setBlendFunc(const rook::BlendFunc& blendFunc) override;
    const rook::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual void setDebugDrawEnabled(bool enabled) { _debugDrawEnabled = enabled; }
    virtual bool isDebugDrawEnabled() const { return _debugDrawEnabled; }
    // The rack's length and width are whole points: the value is truncated.
    virtual void setDebugDrawLength(float length);
    virtual float getDebugDrawLength() const { return float(_rackLength); }
    virtual void setDebugDrawWidth(float width);
    virtual float getDebugDrawWidth() const { return float(_rackWidth); }
    virtual void setDebugDrawColor(const rook::Color4F& color);
    virtual const rook::Color4F& getDebugDrawColor() const { return _rackColor; }

    // The union of the visible skins' boxes in the bone's space (with the rack's box when the
    // rack is drawn and some skin counts); (0, 0, 0, 0) without a visible skin.
    virtual rook::Rect getVisibleSkinsRect() const;

    // Every bone below this one, each before its own descendants (of one bone's children the
    // last comes first); the skins of those bones in the same order.
    rook::Vector<BoneNode*> getAllSubBones() const;
    rook::Vector<rook::Node*> getAllSubSkins() const;

    // ---- rook::Node ----
    void setLocalZOrder(int localZOrder) override;
    void setAnchorPoint(const rook::Vec2& anchorPoint) override;
    void setContentSize(const rook::Size& contentSize) override;
    void setVisible(bool visible) override;
    using rook::Node::addChild;
    void addChild(rook::Node* child, int localZOrder, int tag) override;
    void addChild(rook::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(rook::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void setName(const std::string& name) override;
    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    using rook::Node::draw;
    void visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags) override;
    using rook::Node::visit;
    rook::Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const rook::Color3B& parentColor) override;
    bool init() override;

    // The rack's corners in node space and their colours (read by tests and tools).
    const rook::Vec2* getRackVertices() const { return _rackVertices; }
    const rook::Color4F* getRackColors() const { return _rackColors; }

    BoneNode();

protected:
    ~BoneNode() override;

    void disableCascadeOpacity() override;
    void disableCascadeColor() override;
    void updateColor() override;

    // Sorts a new child into the bones or the skins.
    virtual void registerChildNode(rook::Node* node);
    virtual void unregisterChildNode(rook::Node* node);
    virtual void attachChildBone(BoneNode* bone);
    virtual void detachChildBone(BoneNode* bone);
    virtual void attachSkin(rook::Node* skin);
    virtual void detachSkin(rook::Node* skin);
    // Recomputes the rack's corners from the length, width and anchor point.
    virtual void rebuildRackGeometry();
    // The render-time drawing of the rack (the rack command's callback).
    virtual void drawRack(const rook::Mat4& transform, uint32_t flags);
    // Appends the bone's transformed rack to its skeleton's batch.
    virtual void appendRackToSkeletonBatch(BoneNode* bone);
    // Visits the bone's skins with the bone's model-view transform.
    virtual void visitBoneSkins(rook::Renderer* renderer, BoneNode* bone);

    // A new node of the kind, initialised and autoreleased; null when allocation or init fails.
    template <class T>
    static T* makeInitialized()
    {
        T* node = new (std::nothrow) T();
        if (node == nullptr)
            return nullptr;
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }

    // The node's transform flags, raised when the rack's geometry or colours change.
    void markGeometryDirty();
    // The bone's rack corners under its model-view transform (divided by w).
    void transformRack(rook::Vec3* out) const;
    // Sets up a draw of coloured vertices given in eye space, with the node's program and
    // blend function; false when the node has no program.
    bool bindColoredVertices(const rook::Mat4& transform, const rook::Vec3* vertices, const rook::Color4F* colors);
    // One draw call of that many vertices in the renderer's statistics.
    void countDraw(int vertices);

    rook::CustomCommand _rackCommand;
    rook::BlendFunc _blendFunc = rook::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _debugDrawEnabled = false;
    rook::Color4F _rackColor = rook::Color4F(1, 1, 1, 1);
    int _rackLength = kDefaultRackLength;
    int _rackWidth = kDefaultRackWidth;
    rook::Vector<BoneNode*> _childBones;
    rook::Vector<rook::Node*> _skins;
    SkeletonNode* _rootSkeleton = nullptr; // not retained
    rook::Vec2 _rackVertices[4];
    rook::Color4F _rackColors[4] = {};
    rook::Vec3 _transformedRack[4];

    friend class SkeletonNode;
};

} // namespace timeline
} // namespace rookstudio
