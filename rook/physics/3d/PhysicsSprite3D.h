// A 3D sprite carried by a rigid body: the model, with a 3D physics component around a body
// made from the creation record. The body joins the scene's 3D world when the sprite enters it.
#pragma once

#include <string>

#include "rook/3d/Sprite3D.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/physics/3d/Physics3DComponent.h"

namespace rook {

class Physics3DObject;
struct Physics3DRigidBodyInfo;

class PhysicsSprite3D : public Sprite3D {
public:
    // Null when the model does not load. A record without a shape gives a sprite whose
    // component holds no object (it joins no world).
    static PhysicsSprite3D* create(const std::string& modelPath, Physics3DRigidBodyInfo* info,
                                   const Vec3& translation = Vec3(0.0f, 0.0f, 0.0f),
                                   const Quaternion& rotation = Quaternion(0.0f, 0.0f, 0.0f, 0.0f));

    // The component's object; null without one.
    Physics3DObject* getPhysicsObj() const;
    Physics3DComponent* getPhysicsComponent() const { return _physicsComponent; }

    // Forwarded to the component; nothing without one.
    void setSyncFlag(Physics3DComponent::SyncFlag syncFlag);
    void syncNodeToPhysics();
    void syncPhysicsToNode();

    // A sprite with no model and no component: what scripts make with "new".
    PhysicsSprite3D();

protected:
    ~PhysicsSprite3D() override;

    Physics3DComponent* _physicsComponent = nullptr; // held by the node's component container
};

} // namespace rook
