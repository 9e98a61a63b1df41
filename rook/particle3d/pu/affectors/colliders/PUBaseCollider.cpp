/*
 * Supplies the parts that shaped colliders build on: the frame's distance factor, a box around a
 * position, the change of spin after a hit, and the script keywords they share. preUpdateAffector
 * has to run before the particles are tested, because collide multiplies their direction by the
 * factor it stores to get this frame's step.
 */
#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"

#include "rook/3d/AABB.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

void PUBaseCollider::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    // Without a system the velocity scale counts as 1. A frame of 0.02 seconds at a scale of 2
    // gives 0.04, so a direction of length 10 moves 0.4.
    _velocityScale = deltaTime * (system ? system->getParticleSystemScaleVelocity() : 1.0f);
}

void PUBaseCollider::populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth)
{
    // The sizes are full extents: a width of 2 at x = 5 spans 4 to 6.
    const Vec3 half(0.5f * width, 0.5f * height, 0.5f * depth);
    box.set(position - half, position + half);
}

void PUBaseCollider::calculateRotationSpeedAfterCollision(PUParticle3D* particle)
{
    if (particle->particleType != PUParticle3D::VISUAL)
        return;
    // A friction of 0.2 gives 0.8 or -0.8, 0 keeps the size of the spin and 1 stops it. Both
    // speeds share the one draw, so they flip together or not at all.
    const float scale = puRandomUnit() > 0.5f ? 1.0f - _friction : _friction - 1.0f;
    particle->rotationSpeed *= scale;
    particle->zRotationSpeed *= scale;
}

void PUBaseCollider::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* collider = dynamic_cast<PUBaseCollider*>(affector);
    if (!collider)
        return;
    // The distance factor is not copied, since preUpdateAffector sets it anew from the frame time.
    collider->_friction = _friction;
    collider->_bouncyness = _bouncyness;
    collider->_intersectionType = _intersectionType;
    collider->_collisionType = _collisionType;
}

bool PUBaseColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* collider = static_cast<PUBaseCollider*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_FRICTION, PU_KW_COLLISION_FRICTION}))
        return apply(readReal, compiler, prop, collider, &PUBaseCollider::setFriction);
    if (isOneOf(name, {PU_KW_BOUNCYNESS, PU_KW_COLLISION_BOUNCYNESS}))
        return apply(readReal, compiler, prop, collider, &PUBaseCollider::setBouncyness);
    std::string word;
    if (isOneOf(name, {PU_KW_INTERSECTION, PU_KW_COLLISION_INTERSECTION})) {
        if (!readString(compiler, prop, &word))
            return false;
        if (isPUKeyword(word, PU_KW_POINT))
            collider->setIntersectionType(PUBaseCollider::IT_POINT);
        else if (isPUKeyword(word, PU_KW_BOX))
            collider->setIntersectionType(PUBaseCollider::IT_BOX);
        else
            return false;
        return true;
    }
    if (isOneOf(name, {PU_KW_COLLISION_TYPE})) {
        if (!readString(compiler, prop, &word))
            return false;
        // CT_NONE has no word here: anything but bounce or flow returns false and leaves the type
        // unchanged.
        if (isPUKeyword(word, PU_KW_BOUNCE))
            collider->setCollisionType(PUBaseCollider::CT_BOUNCE);
        else if (isPUKeyword(word, PU_KW_FLOW))
            collider->setCollisionType(PUBaseCollider::CT_FLOW);
        else
            return false;
        return true;
    }
    return false;
}

} // namespace rook
