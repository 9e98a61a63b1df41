/*
 * Loads a model, wraps a new rigid body in a component attached to the sprite, and passes later
 * sync calls on to that component.
 */
#include "rook/physics/3d/PhysicsSprite3D.h"

#include <new>

#include "rook/physics/3d/Physics3DRigidBody.h"

namespace rook {

PhysicsSprite3D::PhysicsSprite3D() = default;

PhysicsSprite3D::~PhysicsSprite3D() = default;

PhysicsSprite3D* PhysicsSprite3D::create(const std::string& modelPath, Physics3DRigidBodyInfo* info,
                                         const Vec3& translation, const Quaternion& rotation)
{
    auto* sprite = new (std::nothrow) PhysicsSprite3D();
    if (!sprite)
        return nullptr;
    if (!sprite->initWithFile(modelPath)) {
        // Plain delete is right here because the sprite joins the autorelease pool only at the
        // end; a pooled one would be released again later.
        delete sprite;
        return nullptr;
    }
    Physics3DRigidBody* body = Physics3DRigidBody::create(info);
    sprite->_physicsComponent = Physics3DComponent::create(body, translation, rotation);
    sprite->addComponent(sprite->_physicsComponent);
    sprite->_contentSize = sprite->getBoundingBox().size;
    sprite->autorelease();
    return sprite;
}

Physics3DObject* PhysicsSprite3D::getPhysicsObj() const
{
    // Null has two sources: no component, or a component that holds no object.
    return _physicsComponent ? _physicsComponent->getPhysics3DObject() : nullptr;
}

void PhysicsSprite3D::setSyncFlag(Physics3DComponent::SyncFlag syncFlag)
{
    // The pointer stays null in a sprite built by the constructor alone, as only create() sets it.
    if (_physicsComponent)
        _physicsComponent->setSyncFlag(syncFlag);
}

void PhysicsSprite3D::syncNodeToPhysics()
{
    if (_physicsComponent)
        _physicsComponent->syncNodeToPhysics();
}

void PhysicsSprite3D::syncPhysicsToNode()
{
    if (_physicsComponent)
        _physicsComponent->syncPhysicsToNode();
}

} // namespace rook
