/*
 * Keeps an object and its worlds informed of each other. _physicsWorld is the world the object
 * names, which is told when that changes or the object dies; _heldBy is the world listing it,
 * whose callback cache is marked stale.
 */
#include "rook/physics/3d/Physics3DObject.h"

#include "rook/physics/3d/Physics3DWorld.h"

namespace rook {

Physics3DObject::~Physics3DObject()
{
    if (_physicsWorld)
        _physicsWorld->forgetNamingObject(this);
}

void Physics3DObject::setCollisionCallback(const CollisionCallbackFunc& callback)
{
    _collisionCallback = callback;
    // The world caches whether any of its objects has a callback.
    if (_heldBy)
        _heldBy->_objectsChanged = true;
}

void Physics3DObject::setPhysicsWorld(Physics3DWorld* world)
{
    if (world == _physicsWorld)
        return;
    if (_physicsWorld)
        _physicsWorld->forgetNamingObject(this);
    _physicsWorld = world;
    if (_physicsWorld)
        _physicsWorld->noteNamingObject(this);
}

} // namespace rook
