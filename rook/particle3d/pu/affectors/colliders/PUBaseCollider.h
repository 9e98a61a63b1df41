// What the colliders share: friction and bounciness, how a particle is tested (as a point or as
// a box of its own size), how it responds (bounce, flow along the surface, or nothing), and the
// distance factor of the frame.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class AABB;

class PUBaseCollider : public PUAffector {
public:
    enum IntersectionType : int32_t { IT_POINT = 0, IT_BOX = 1 };
    enum CollisionType : int32_t { CT_NONE = 0, CT_BOUNCE = 1, CT_FLOW = 2 };

    // The distance factor of the frame: the frame time times the technique's velocity scale.
    void preUpdateAffector(float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setFriction(float friction) { _friction = friction; }
    float getFriction() const { return _friction; }
    void setBouncyness(float bouncyness) { _bouncyness = bouncyness; }
    float getBouncyness() const { return _bouncyness; }
    void setIntersectionType(IntersectionType type) { _intersectionType = type; }
    IntersectionType getIntersectionType() const { return _intersectionType; }
    void setCollisionType(CollisionType type) { _collisionType = type; }
    CollisionType getCollisionType() const { return _collisionType; }

    // The box of the given sizes centred on position.
    static void populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth);
    // A visual particle's rotation speeds scaled by the friction, their sign flipped at random.
    void calculateRotationSpeedAfterCollision(PUParticle3D* particle);

protected:
    PUBaseCollider() = default;

    // The collision step of the shaped colliders: test the particle where it is (moving it back
    // by this frame's step when it collides there) or else where it will be, and respond.
    // hit(position) says whether a point collides.
    template <class Hit, class Respond>
    void collide(PUParticle3D* particle, Hit hit, Respond respond);

    float _friction = 0.0f;
    float _bouncyness = 1.0f;
    IntersectionType _intersectionType = IT_POINT;
    CollisionType _collisionType = CT_BOUNCE;
    float _velocityScale = 1.0f;
};

// The keywords of every collider kind except the inter-particle one.
class PUBaseColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook

#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

template <class Hit, class Respond>
void PUBaseCollider::collide(PUParticle3D* particle, Hit hit, Respond respond)
{
    const Vec3 step = particle->direction * _velocityScale;
    bool collided = hit(particle->position);
    if (collided)
        particle->position -= step;
    else
        collided = hit(particle->position + step);
    if (!collided)
        return;
    respond(particle);
    calculateRotationSpeedAfterCollision(particle);
    particle->addEventFlags(PUParticle3D::COLLIDED);
}

} // namespace rook
