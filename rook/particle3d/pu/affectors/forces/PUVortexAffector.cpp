/*
 * Turns particles about an axis through the affector. preUpdateAffector builds one rotation for
 * the whole frame and refreshes the centre, and updatePUAffector applies both to each particle, so
 * it depends on that call having run first. The speed is an owned attribute that a script sets as
 * a plain value or as a nested object.
 */
#include "rook/particle3d/pu/affectors/forces/PUVortexAffector.h"

#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUVortexAffector* PUVortexAffector::create()
{
    return puCreate<PUVortexAffector>();
}

float PUVortexAffector::calculateRotationSpeed()
{
    PUParticleSystem3D* system = getParticleSystem();
    // Read at the system's elapsed time rather than a particle's age, so the particles share one
    // speed within a frame. Without a system the attribute is read at time 0.
    return _dynRotationSpeed.value(system ? system->getTimeElapsedSinceStart() : 0.0f);
}

void PUVortexAffector::preUpdateAffector(float deltaTime)
{
    PUParticleSystem3D* system = getParticleSystem();
    // The stored axis does not include the system's own turn, so that is applied here; without a
    // system the axis is used as it stands. The angle is speed times frame time: 2 radians per
    // second over 0.05 s turn by 0.1 radians.
    const Vec3 axis = system ? system->getDerivedTurnOf(_rotationVector) : _rotationVector;
    Quaternion::createFromAxisAngle(axis, calculateRotationSpeed() * deltaTime, &_rotation);
    getDerivedPosition();
}

void PUVortexAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (particle->frozen)
        return;
    Mat4 turn;
    Mat4::createRotation(_rotation, &turn);
    Vec3 turned;
    // The offset from the centre is turned and the centre added back; turning the position itself
    // would swing it about the origin. With the centre at (10, 0, 0), a half turn about z takes a
    // particle from (12, 0, 0) to (8, 0, 0).
    turn.transformVector(particle->position - _derivedPosition, &turned);
    particle->position = _derivedPosition + turned;
    // A direction has no place, so it is turned without the centre. Left unturned, it would keep
    // carrying the particle along its old heading.
    turn.transformVector(particle->direction, &turned);
    particle->direction = turned;
    Quaternion orientation;
    // Quaternion products depend on the order of their factors, so _rotation has to stay in front
    // of the particle's orientation.
    Quaternion::multiply(_rotation, particle->orientation, &orientation);
    particle->orientation = orientation;
}

void PUVortexAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* vortex = dynamic_cast<PUVortexAffector*>(affector);
    if (!vortex)
        return;
    vortex->_rotation = _rotation;
    vortex->_rotationVector = _rotationVector;
    // Cloned so that each affector owns, and later deletes, its own attribute.
    vortex->_dynRotationSpeed.cloneFrom(_dynRotationSpeed);
}

bool PUVortexAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUVortexAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_ROTATION_AXIS, PU_KW_VORTEX_AFF_VECTOR}))
        return apply(readVector3, compiler, prop, affector, &PUVortexAffector::setRotationVector);
    if (isOneOf(prop->name, {PU_KW_ROTATION_SPEED, PU_KW_VORTEX_AFF_SPEED}))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUVortexAffector::setRotationSpeed);
    return false;
}

bool PUVortexAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    // The keywords are the same as for the plain value; here they open a nested object that
    // describes the attribute.
    if (!isOneOf(child->className, {PU_KW_ROTATION_SPEED, PU_KW_VORTEX_AFF_SPEED}))
        return false;
    auto* affector = static_cast<PUVortexAffector*>(child->parent->context);
    return PUDynamicAttributeTranslator::applyObject(compiler, child, affector, &PUVortexAffector::setRotationSpeed);
}

} // namespace rook
