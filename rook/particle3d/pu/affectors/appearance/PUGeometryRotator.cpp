/*
 * Turns the orientation of each particle on every update by multiplying it with a small rotation
 * made from an axis and an angle. Emission prepares what the updates read later: a random
 * orientation and axis when no common axis is set, and a stored speed when particles use their
 * own. The translator accepts the speed either as a plain property or as a nested object.
 */
#include "rook/particle3d/pu/affectors/appearance/PUGeometryRotator.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUGeometryRotator* PUGeometryRotator::create()
{
    return puCreate<PUGeometryRotator>();
}

// The flag, not the value of the axis, decides between the common axis and the random ones, so any
// axis passed here switches the random start off for particles emitted later.
void PUGeometryRotator::setRotationAxis(const Vec3& axis)
{
    _rotationAxis = axis;
    _rotationAxisSet = true;
}

void PUGeometryRotator::initParticleForEmission(PUParticle3D* particle)
{
    if (!_rotationAxisSet) {
        // The numbers are drawn into locals one statement at a time because C++ does not fix the
        // order in which function arguments are evaluated; this keeps the draws in the order x, y,
        // z, w.
        const float x = puRandomSigned();
        const float y = puRandomSigned();
        const float z = puRandomSigned();
        const float w = puRandomSigned();
        particle->orientation.set(x, y, z, w);
        particle->orientation.normalize();
        const float ax = puRandomUnit();
        const float ay = puRandomUnit();
        const float az = puRandomUnit();
        particle->rotationAxis.set(ax, ay, az);
        particle->rotationAxis.normalize();
    }
    // The attribute is read once here and the result stays with the particle. Without own speeds,
    // the update reads the attribute afresh at the particle's current age.
    if (_useOwnRotationSpeed)
        particle->rotationSpeed = _dynRotationSpeed.value(particle->timeFraction);
}

void PUGeometryRotator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const float speed = _useOwnRotationSpeed ? particle->rotationSpeed : _dynRotationSpeed.value(particle->timeFraction);
    // A speed of 2 and a step of 0.05 give an angle of 0.1 radians.
    _scaledRotationSpeed = speed * deltaTime;
    _q.set(_rotationAxisSet ? _rotationAxis : particle->rotationAxis, _scaledRotationSpeed);
    Quaternion turned;
    // The order of the operands matters, since quaternion products do not commute. The result goes
    // into a temporary because the orientation is itself an operand.
    Quaternion::multiply(_q, particle->orientation, &turned);
    particle->orientation = turned;
}

void PUGeometryRotator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* rotator = dynamic_cast<PUGeometryRotator*>(affector);
    if (!rotator)
        return;
    // The scratch members _q and _scaledRotationSpeed are left out: each update sets them before
    // it reads them.
    rotator->_dynRotationSpeed.cloneFrom(_dynRotationSpeed);
    rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
    rotator->_rotationAxis = _rotationAxis;
    rotator->_rotationAxisSet = _rotationAxisSet;
}

bool PUGeometryRotatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUGeometryRotator*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_USE_OWN_ROTATION, PU_KW_GEOM_ROT_USE_OWN_ROTATION}))
        return apply(readBool, compiler, prop, affector, &PUGeometryRotator::setUseOwnRotationSpeed);
    if (isOneOf(prop->name, {PU_KW_ROTATION_SPEED, PU_KW_GEOM_ROT_ROTATION_SPEED}))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, &PUGeometryRotator::setRotationSpeed);
    if (isOneOf(prop->name, {PU_KW_ROTATION_AXIS, PU_KW_GEOM_ROT_AXIS}))
        return apply(readVector3, compiler, prop, affector, &PUGeometryRotator::setRotationAxis);
    return false;
}

bool PUGeometryRotatorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    // Only the speed can be written as an object; for other objects the false result lets the
    // caller handle them.
    if (!isOneOf(child->className, {PU_KW_ROTATION_SPEED, PU_KW_GEOM_ROT_ROTATION_SPEED}))
        return false;
    return PUDynamicAttributeTranslator::applyObject(compiler, child, static_cast<PUGeometryRotator*>(child->parent->context),
                                                     &PUGeometryRotator::setRotationSpeed);
}

} // namespace rook
