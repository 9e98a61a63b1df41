// rookstudio::Bone: one bone of an armature. It holds the bone's data (rest pose and displays),
// its animated pose (written by its tween), its world pose and world transform in the
// armature's space, its display manager, its child bones and, when its display is another
// armature, that child armature. Every bone is a node child of its armature, which draws the
// bones' displays itself; a bone's child bones are kept in a list of their own. Each frame the
// armature updates its top bones: a bone recomputes its world transform when it, its parent bone
// or the bone showing its armature moved, refreshes its display, then updates its child bones.
#pragma once

#include <string>

#include "rook/foundation/Vector.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Node.h"

namespace rookstudio {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayData;
class DisplayManager;
class FrameData;
class Tween;

class Bone : public rook::Node {
public:
    // Autoreleased; null when allocation fails.
    static Bone* create();
    static Bone* create(const std::string& name);

    Bone();
    ~Bone() override;

    bool init() override;
    virtual bool init(const std::string& name);

    // ---- the bone hierarchy ----
    // Appends the child (retained) and becomes its parent bone.
    void addChildBone(Bone* child);
    // Detaches a child of this bone (with recursion, its whole subtree first); a detached bone
    // shows nothing.
    void removeChildBone(Bone* child, bool recursion);
    // Takes the child out of the list alone (its parent bone and display stay as they are).
    void dropChildBone(Bone* child) { _childBones.eraseObject(child); }
    // Detaches this bone from its parent bone.
    using rook::Node::removeFromParent;
    void removeFromParent(bool recursion);
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }
    const rook::Vector<Bone*>& getChildBones() const { return _childBones; }

    // ---- data and state ----
    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    // Bone to armature space.
    virtual const rook::Mat4& getNodeToArmatureTransform() const { return _worldTransform; }
    // The collider of the current display, or null.
    virtual ColliderDetector* getColliderDetector() const;
    // Takes the data (retained): the bone's name, z order and displays follow it.
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }
    // The armature the bone belongs to (not retained); the tween follows its animation.
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    // The armature the current display shows (retained), or null.
    virtual void setChildArmature(Armature* childArmature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    // When set, a movement that does not animate the bone leaves its display and tween alone.
    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    // A new function sets the blend-dirty flag.
    virtual void setBlendFunc(const rook::BlendFunc& blendFunc);
    virtual const rook::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }
    // The animated pose.
    virtual FrameData* getTweenData() const { return _tweenData; }
    // The world pose (in the armature's space).
    virtual BaseData* getWorldInfo() const { return _worldInfo; }
    Tween* getTween() const { return _tween; }
    // The data version of the armature's data (taken when the armature is set).
    float getDataVersion() const { return _dataVersion; }
    Bone* getArmatureParentBone() const { return _armatureParentBone; }

    // The pose's z order (plus the data's from version 0.3) as the node's local z order.
    void updateZOrder();

    // ---- displays, through the display manager ----
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(rook::Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    rook::Node* getDisplayRenderNode();
    int getDisplayRenderNodeType();

    // ---- rook::Node ----
    void setLocalZOrder(int localZOrder) override;
    void update(float dt) override;
    // The armature's node-to-world transform after the bone's own.
    rook::Mat4 getNodeToWorldTransform() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const rook::Color3B& parentColor) override;
    // The pose's colour times the bone's displayed colour, on the current display.
    void updateColor() override;

private:
    // Moves the world pose into the parent's space.
    void applyParentPose(const Bone* parent);

    BoneData* _boneData = nullptr;           // retained
    Armature* _armature = nullptr;
    Armature* _childArmature = nullptr;      // retained
    DisplayManager* _displayManager = nullptr; // owned
    bool _ignoreMovementBoneData = false;
    rook::BlendFunc _blendFunc = rook::BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendDirty = false;
    Tween* _tween = nullptr;                 // owned
    FrameData* _tweenData = nullptr;         // owned
    Bone* _parentBone = nullptr;
    bool _boneTransformDirty = true;
    rook::Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr;          // owned
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0.0f;
    rook::Vector<Bone*> _childBones;
};

} // namespace rookstudio
