// The common base of everything a 3D physics world simulates: the user data, the world the
// object was put in (not retained), the collision callback that the world calls after a step,
// and a mask kept for scripts. Physics3DRigidBody is the one concrete kind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class Physics3DWorld;
class Physics3DObject;

// One contact of two objects after a step, as the world hands it to collision callbacks.
struct Physics3DCollisionInfo {
    struct ContactPoint {
        Vec3 localPositionOnA;
        Vec3 worldPositionOnA;
        Vec3 localPositionOnB;
        Vec3 worldPositionOnB;
        Vec3 worldNormalOnB;
    };
    Physics3DObject* objA = nullptr;
    Physics3DObject* objB = nullptr;
    std::vector<ContactPoint> collisionPointList;
};

class Physics3DObject : public Ref {
public:
    enum class PhysicsObjType : int32_t {
        Unset = 0,
        RigidBody = 1,
        Collider = 2,
    };
    using ObjType = PhysicsObjType;
    using CollisionCallbackFunc = std::function<void(const Physics3DCollisionInfo&)>;

    virtual PhysicsObjType getObjType() const { return _type; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // The world the object was put in; null once that world is destroyed. Not retained.
    void setPhysicsWorld(Physics3DWorld* world);
    Physics3DWorld* getPhysicsWorld() const { return _physicsWorld; }

    virtual Mat4 getWorldTransform() const = 0;

    // Counts from the next step of the world that holds the object.
    void setCollisionCallback(const CollisionCallbackFunc& callback);
    const CollisionCallbackFunc& getCollisionCallback() const { return _collisionCallback; }
    bool needCollisionCallback() const { return static_cast<bool>(_collisionCallback); }

    void setMask(unsigned int mask) { _mask = mask; }
    unsigned int getMask() const { return _mask; }

    ~Physics3DObject() override;

protected:
    Physics3DObject() = default;

    PhysicsObjType _type = PhysicsObjType::Unset;
    void* _userData = nullptr;
    Physics3DWorld* _physicsWorld = nullptr;
    CollisionCallbackFunc _collisionCallback;
    unsigned int _mask = 0xFFFFFFFFu;

private:
    friend class Physics3DWorld;
    // The world whose object list holds this object (there is at most one).
    Physics3DWorld* _heldBy = nullptr;
};

} // namespace rook
