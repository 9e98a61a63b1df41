/*
 * Tests particles against a plane through the affector and either mirrors their direction or
 * pushes them along the normal. The plane is derived from the normal and the affector's position,
 * so it is rebuilt when the normal is set, the affector is rescaled or attributes are copied, not
 * for each particle. The update hands its hit test and its response to the collide step of the
 * base class.
 */
#include "rook/particle3d/pu/affectors/colliders/PUPlaneCollider.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUPlaneCollider* PUPlaneCollider::create()
{
    return puCreate<PUPlaneCollider>();
}

void PUPlaneCollider::setNormal(const Vec3& normal)
{
    _normal = normal;
    _plane.redefine(_normal, getDerivedPosition());
}

void PUPlaneCollider::notifyRescaled(const Vec3& scale)
{
    _affectorScale = scale;
    _plane.redefine(_normal, getDerivedPosition());
}

void PUPlaneCollider::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    // Only points are tested against the plane.
    auto hit = [this](const Vec3& position) {
        // Points on the plane count as hits too: with normal (0, 1, 0) through the origin, heights
        // 0 and -2 hit and height 3 does not.
        return _intersectionType == IT_POINT && _plane.getDistance(position) <= 0.0f;
    };
    auto respond = [this, deltaTime](PUParticle3D* p) {
        const float length = p->direction.length();
        if (_collisionType == CT_BOUNCE) {
            Vec3 u = p->direction;
            u.normalize();
            // Mirrors the unit direction: u (0, -1, 0) on normal (0, 1, 0) has a dot product of -1
            // and becomes (0, 1, 0). The mirror is exact for a normal of length 1.
            const Vec3 reflected = u - _normal * (2.0f * u.dot(_normal));
            p->direction = reflected * (length * _bouncyness);
        } else if (_collisionType == CT_FLOW) {
            // Moves by the particle's speed, not onto the plane: speed 10 over 0.1 shifts it by 1
            // along a unit normal.
            p->position += _normal * (length * deltaTime);
        }
    };
    collide(particle, hit, respond);
}

void PUPlaneCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* plane = dynamic_cast<PUPlaneCollider*>(affector);
    if (!plane)
        return;
    plane->_normal = _normal;
    // Rebuilt from the target's own position rather than copied, because the offset d depends on
    // where that affector stands.
    plane->_plane.redefine(plane->_normal, plane->getDerivedPosition());
}

bool PUPlaneColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* collider = static_cast<PUPlaneCollider*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_NORMAL, PU_KW_PLANE_COLLIDER_NORMAL}))
        return apply(readVector3, compiler, prop, collider, &PUPlaneCollider::setNormal);
    // Keywords other than the normal's fall through to the settings shared by the colliders.
    return PUBaseColliderTranslator().translateChildProperty(compiler, node);
}

} // namespace rook
