// rookstudio::Armature: the node that shows a skeletal animation of the armature editor. It is
// built by name from the armature and animation data the ArmatureDataManager holds (or empty):
// one Bone per bone of the data, each showing one of its displays, posed every frame by the
// armature's ArmatureAnimation. The bones are node children, but the armature does not visit
// them: it sorts them by z order and draws their current displays itself, choosing each skin's
// blend function. An armature can be the display of another armature's bone (a child armature);
// it then knows that bone as its parent bone and is driven by it.
//
// Its content size is the bounding box of its bones' displays; the anchor point is taken
// relative to that box, so that the origin of the bones stays at the node's position.
#pragma once

#include <string>

#include "rook/editor-support/armature/Bone.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"

namespace rookstudio {

class ArmatureAnimation;
class ArmatureData;
class BatchNode;

class Armature : public rook::Node, public rook::BlendProtocol {
public:
    // The name of an armature made without one (its empty data is registered under it).
    static const char* const kDefaultName;

    // Autoreleased; null when init fails (a name whose armature data the data manager lacks).
    static Armature* create();
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);

    Armature() = default;
    ~Armature() override;

    bool init() override;
    // Throws away the bones and the animation and builds them from the data of that name: each
    // bone showing the display of its first key frame in the first movement. An empty name makes
    // an empty armature named "new_armature". False, with nothing changed, for a name the data
    // manager holds no armature of, or for an armature that would show itself.
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    // A top bone without a parent name (or one naming no bone), else a child of that bone.
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    const rook::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    const rook::Vector<Bone*>& getTopBones() const { return _topBones; }
    // The bone drawn on top whose sprite display holds the point (world space), or null.
    Bone* getBoneAtPoint(float x, float y) const;

    void setBlendFunc(const rook::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const rook::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Content size and anchor point from the bones' bounding box.
    virtual void updateOffsetPoint();
    virtual const rook::Vec2& getOffsetPoints() const { return _offsetPoint; }
    virtual void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }
    // Outlines of every bone's collider bodies, drawn at once with the immediate-mode drawer.
    virtual void drawColliderOutlines();
    // Retained: the manager may replace or remove its record while the armature lives.
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    // The bone of another armature that shows this one; every bone learns it.
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    virtual BatchNode* getBatchNode() const { return _batchNode; }

    // ---- rook::Node ----
    void setAnchorPoint(const rook::Vec2& point) override;
    // The anchor point times the content size (the node's own anchor in points is relative to
    // the bones' box).
    const rook::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }
    void onEnter() override;
    void onExit() override;
    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    using rook::Node::draw;
    void visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags) override;
    using rook::Node::visit;
    // The union of the bones' display boxes, in the parent's space.
    rook::Rect getBoundingBox() const override;
    // The animation, then the top bones (each its child bones).
    void update(float dt) override;
    const rook::Mat4& getNodeToParentTransform() const override;

private:
    Bone* makeBone(const std::string& name, int depth);
    // Whether an armature of that name is among this armature's parents.
    bool showsItself(const std::string& name) const;

    ArmatureData* _armatureData = nullptr; // retained
    BatchNode* _batchNode = nullptr;
    Bone* _parentBone = nullptr;
    float _version = 0.0f;
    mutable bool _armatureTransformDirty = true;
    rook::Map<std::string, Bone*> _boneDic;
    rook::Vector<Bone*> _topBones;
    rook::BlendFunc _blendFunc = rook::BlendFunc::ALPHA_PREMULTIPLIED;
    rook::Vec2 _offsetPoint;
    rook::Vec2 _realAnchorPointInPoints;
    ArmatureAnimation* _animation = nullptr; // owned
};

// The visit of a node that draws its children itself (an armature, a batch node): nothing when
// invisible or unseen by the visiting camera; else, under the node's model-view matrix on the
// director's stack, one sort of the children and the node's draw.
void visitDrawingChildren(rook::Node* node, rook::Renderer* renderer, const rook::Mat4& parentTransform,
                          uint32_t parentFlags);

} // namespace rookstudio
