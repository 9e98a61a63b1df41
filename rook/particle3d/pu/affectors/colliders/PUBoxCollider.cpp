/*
 * Collides particles with an axis-aligned box, from the outside or, with inner collision, from
 * within. Each update first rebuilds the box from the affector's derived position and scale;
 * updatePUAffector then hands the hit test and the response to the base class's collide, which
 * decides when each is called. The box is kept twice: as an AABB for the hit test and as six face
 * coordinates for finding the nearest face.
 */
#include "rook/particle3d/pu/affectors/colliders/PUBoxCollider.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUBoxCollider* PUBoxCollider::create()
{
    return puCreate<PUBoxCollider>();
}

void PUBoxCollider::preUpdateAffector(float deltaTime)
{
    // Sets the distance factor that both updatePUAffector and collide use to work out the
    // particle's step.
    PUBaseCollider::preUpdateAffector(deltaTime);
    const Vec3& centre = getDerivedPosition();
    const float w = _affectorScale.x * _width;
    const float h = _affectorScale.y * _height;
    const float d = _affectorScale.z * _depth;
    populateAlignedBox(_box, centre, w, h, d);
    _xmin = centre.x - w * 0.5f;
    _xmax = centre.x + w * 0.5f;
    _ymin = centre.y - h * 0.5f;
    _ymax = centre.y + h * 0.5f;
    _zmin = centre.z - d * 0.5f;
    _zmax = centre.z + d * 0.5f;
}

bool PUBoxCollider::hits(const PUParticle3D* particle, const Vec3& position) const
{
    switch (_intersectionType) {
    case IT_POINT:
        // The != inverts the test for inner collision: normally a point inside the box collides,
        // with inner collision a point outside it does.
        return _innerCollision != _box.containPoint(position);
    case IT_BOX: {
        AABB own;
        populateAlignedBox(own, position, particle->width, particle->height, particle->depth);
        // With inner collision this is a hit only once the particle's box has left the collider
        // entirely; while they still overlap there is none.
        return _innerCollision != own.intersects(_box);
    }
    }
    return false;
}

void PUBoxCollider::respond(PUParticle3D* particle) const
{
    // collide may already have moved the particle back by a step, so this is the position after
    // that move. A face the particle is beyond gives a negative distance and so wins over those it
    // is within.
    const Vec3& p = particle->position;
    // The nearest face: x before y before z, the minimum before the maximum.
    const float distances[6] = {p.x - _xmin, _xmax - p.x, p.y - _ymin, _ymax - p.y, p.z - _zmin, _zmax - p.z};
    int nearest = 0;
    // In a box from -1 to 1 on each axis, (0.9, 0.2, 0) gives 1.9, 0.1, 1.2, 0.8, 1, 1: index 1,
    // the maximum x face, so the x component is changed.
    for (int i = 1; i < 6; ++i)
        if (distances[i] < distances[nearest])
            nearest = i;
    float* component = nearest < 2 ? &particle->direction.x : nearest < 4 ? &particle->direction.y : &particle->direction.z;
    switch (_collisionType) {
    case CT_BOUNCE:
        *component = -*component;
        // Scales the whole direction, not just the mirrored component: (2, 1, 0) off an x face at
        // a bounciness of 0.5 becomes (-1, 0.5, 0).
        particle->direction *= _bouncyness;
        break;
    case CT_FLOW:
        *component = 0.0f;
        particle->direction *= -_friction;
        break;
    // CT_NONE keeps the direction, but collide still changes the spin and flags the particle as
    // collided.
    default:
        break;
    }
}

void PUBoxCollider::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    _predictedPosition = particle->position + particle->direction * _velocityScale;
    collide(
        particle, [this, particle](const Vec3& position) { return hits(particle, position); },
        [this](PUParticle3D* p) { respond(p); });
}

void PUBoxCollider::copyAttributesTo(PUAffector* affector)
{
    PUBaseCollider::copyAttributesTo(affector);
    auto* box = dynamic_cast<PUBoxCollider*>(affector);
    if (!box)
        return;
    // The box and its face coordinates are left out, as preUpdateAffector derives them from these
    // sizes.
    box->_width = _width;
    box->_height = _height;
    box->_depth = _depth;
    box->_innerCollision = _innerCollision;
}

bool PUBoxColliderTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* collider = static_cast<PUBoxCollider*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_BOX_WIDTH, PU_KW_BOX_COLLIDER_WIDTH}))
        return apply(readReal, compiler, prop, collider, &PUBoxCollider::setWidth);
    if (isOneOf(name, {PU_KW_BOX_HEIGHT, PU_KW_BOX_COLLIDER_HEIGHT}))
        return apply(readReal, compiler, prop, collider, &PUBoxCollider::setHeight);
    if (isOneOf(name, {PU_KW_BOX_DEPTH, PU_KW_BOX_COLLIDER_DEPTH}))
        return apply(readReal, compiler, prop, collider, &PUBoxCollider::setDepth);
    if (isOneOf(name, {PU_KW_INNER_COLLISION}))
        return apply(readBool, compiler, prop, collider, &PUBoxCollider::setInnerCollision);
    // Keywords that are not the box's own, such as friction or collision type, go to the base
    // translator, which works on the same node and returns false for those it does not know
    // either.
    return PUBaseColliderTranslator().translateChildProperty(compiler, node);
}

} // namespace rook
