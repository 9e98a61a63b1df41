// Ties a 3D physics object to the node that owns the component: when the node enters a scene
// the object joins the scene's 3D world, and around every step the node's world transform goes
// into the object and the simulated pose comes back into the node, each direction switched by
// the sync flag. The offset is the node's pose in the object's frame.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/scene/Component.h"

class btRigidBody;

namespace rook {

class Physics3DObject;
class Physics3DWorld;

class Physics3DComponent : public Component {
public:
    enum class SyncFlag : int32_t {
        None = 0,
        NodeToPhysics = 1, // before each step the object follows the node
        PhysicsToNode = 2, // after each step the node follows the object
        Both = 3,
    };

    static Physics3DComponent* create();
    // The rotation is not normalised: the all-zero default stands for no rotation.
    static Physics3DComponent* create(Physics3DObject* object, const Vec3& translation = Vec3(0.0f, 0.0f, 0.0f),
                                      const Quaternion& rotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f));

    // "___Physics3DComponent___": the name every initialised component takes.
    static const std::string& getPhysics3DComponentName();

    bool init() override;

    // Retained; the world is not told.
    void setPhysics3DObject(Physics3DObject* object);
    Physics3DObject* getPhysics3DObject() const { return _physics3DObject; }

    void setSyncFlag(SyncFlag syncFlag) { _syncFlag = syncFlag; }
    SyncFlag getSyncFlag() const { return _syncFlag; }

    // The node's pose in the object's frame: a rotation, then a translation.
    void setOffsetTransform(const Vec3& translation, const Quaternion& rotation);
    const Mat4& getOffsetTransform() const { return _offsetTransform; }

    // Puts the object into the world and lists the component there, before the component of
    // its nearest listed ancestor.
    void addToPhysicsWorld(Physics3DWorld* world);

    void syncNodeToPhysics();
    void syncPhysicsToNode();

    // Called by the world around each step: the syncs that the flag asks for.
    void beforeStep();
    void afterStep();

    void onEnter() override;
    void onExit() override;
    void onRemove() override;
    void setEnabled(bool enabled) override;

    // A component with no object and no name: what scripts make with "new".
    Physics3DComponent();
    ~Physics3DComponent() override;

private:
    friend class Physics3DWorld;

    void unlist();
    // The Bullet body to sync in that direction, when the flag asks for it and there is a node.
    btRigidBody* bodyToSync(SyncFlag direction) const;

    Mat4 _offsetTransform;
    Mat4 _inverseOffsetTransform;
    bool _offsetIsIdentity = true;
    // The last parent transform met that was not the identity, and its inverse.
    Mat4 _parentToWorld;
    Mat4 _worldToParent;
    Physics3DObject* _physics3DObject = nullptr; // retained
    SyncFlag _syncFlag = SyncFlag::Both;
    // The node's world transform and the body's pose when the two last agreed (see beforeStep).
    bool _agreed = false;
    Mat4 _agreedNodeToWorld;
    float _agreedBodyPose[12] = {};
    Physics3DWorld* _listedIn = nullptr;      // the world whose component list holds this one
    bool _disabledByExit = false;             // leaving the scene switched the component off
};

} // namespace rook
