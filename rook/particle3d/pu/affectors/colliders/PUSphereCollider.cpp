/*
 * Keeps particles on one side of a sphere by testing their distance from its centre. The centre is
 * refreshed once before the particles are handled, while the radius is scaled anew for each
 * particle. The hit test and the response share the offset and distance through captured locals,
 * so a response relies on a hit test having run before it for the same particle.
 */
#include "rook/particle3d/pu/affectors/colliders/PUSphereCollider.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUSphereCollider* PUSphereCollider::create()
{
    return puCreate<PUSphereCollider>();
}

float PUSphereCollider::getScaledRadius() const
{
    // The factor is slightly below a third: radius 100 at scale (1, 1, 1) gives 99.99, and at
    // scale (1, 2, 3) it gives 199.98.
    return _radius * 0.3333f * (_affectorScale.x + _affectorScale.y + _affectorScale.z);
}

void PUSphereCollider::preUpdateAffector(float deltaTime)
{
    PUBaseCollider::preUpdateAffector(deltaTime);
    // Called for its effect on _derivedPosition, which the hit test and the flow response read;
    // the result is not needed here.
    getDerivedPosition();
}

void PUSphereCollider::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    const float radius = getScaledRadius();
    // The offset from the centre and its length at the stage that detected the collision.
    Vec3 offset;
    float distance = 0.0f;
    auto hit = [&](const Vec3& position) {
        if (_intersectionType != IT_POINT)
            return false;
        offset = position - _derivedPosition;
        distance = offset.length();
        // One comparison serves both modes. With radius 50, a distance of 60 hits when particles
        // are kept inside, and a distance of 40 hits when they are kept outside; exactly 50 counts
        // as a hit for the outside mode alone.
        return _innerCollision == (distance > radius);
    };
    // Flow puts the particle on the surface along its offset: offset (30, 0, 0) with radius 60 is
    // scaled by 2 to (60, 0, 0).
    auto respond = [&](PUParticle3D* p) {
        if (_collisionType == CT_BOUNCE) {
            const float length = p->direction.length();
            Vec3 u = p->direction;
            u.normalize();
            Vec3 n = offset;
            n.normalize();
            // The normal appears twice in the product, so its sign cancels out and the outward
            // offset works for hits from inside and outside alike.
            const Vec3 reflected = u - n * (2.0f * u.dot(n));
            p->direction = reflected * (length * _bouncyness);
        } else if (_collisionType == CT_FLOW && distance > 0.0f) {
            // A particle exactly at the centre has no direction to the surface: it stays.
            p->position = _derivedPosition + offset * (radius / distance);
        }
    };
    collide(particle, hit, respond);
}

void PUSphereCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* sphere = dynamic_cast<PUSphereCollider*>(affector);
    if (!sphere)
        return;
    // The unscaled radius is copied; the target applies its own scale.
    sphere->_radius = _radius;
    sphere->_innerCollision = _innerCollision;
}

bool PUSphereColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* collider = static_cast<PUSphereCollider*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_RADIUS, PU_KW_SPHERE_COLLIDER_RADIUS}))
        return apply(readReal, compiler, prop, collider, &PUSphereCollider::setRadius);
    if (isOneOf(prop->name, {PU_KW_INNER_COLLISION}))
        return apply(readBool, compiler, prop, collider, &PUSphereCollider::setInnerCollision);
    return PUBaseColliderTranslator().translateChildProperty(compiler, node);
}

} // namespace rook
