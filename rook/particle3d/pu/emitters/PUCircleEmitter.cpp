/*
 * Places particles on a circle and can send them outward from it. initParticlePosition chooses an
 * angle and leaves its cosine and sine in _x and _z, which initParticleDirection then reads, so
 * the position must be set first, as PUEmitter::initParticleForEmission does. The translator at
 * the end feeds script properties to the setters.
 */
#include "rook/particle3d/pu/emitters/PUCircleEmitter.h"

#include <cmath>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/PUTurn.h"

namespace rook {

PUCircleEmitter* PUCircleEmitter::create()
{
    return puCreate<PUCircleEmitter>();
}

PUCircleEmitter* PUCircleEmitter::clone()
{
    return puCloneOf(this);
}

void PUCircleEmitter::notifyStart()
{
    _circleAngle = _initialCircleAngle;
}

// Moves the running angle and the one notifyStart goes back to.
void PUCircleEmitter::setCircleAngle(float angle)
{
    _circleAngle = angle;
    _initialCircleAngle = angle;
}

// Builds the shortest turn from (0, 1, 0) to the normal out of their dot and cross products. For
// the normal (1, 0, 0), c is 0, s is 1.414 and the cross product is (0, 0, -1), giving (0, 0,
// -0.707, 0.707): a quarter turn about z.
void PUCircleEmitter::setNormal(const Vec3& normal)
{
    Vec3 a(0.0f, 1.0f, 0.0f);
    Vec3 b = normal;
    a.normalize();
    b.normalize();
    const float c = a.dot(b);
    Quaternion q;
    // Rounding can push the dot product of two unit vectors slightly above 1, hence not a test for
    // equality.
    if (c >= 1.0f) {
        q = Quaternion();
    } else if (c < 1e-6f - 1.0f) {
        // For opposite vectors s nears 0 and the cross product vanishes, so the division below
        // would give no usable axis. Half a turn about x does the job.
        Quaternion::createFromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), float(M_PI), &q);
    } else {
        const float s = std::sqrt((1.0f + c) * 2.0f);
        Vec3 axis;
        Vec3::cross(a, b, &axis);
        q = Quaternion(axis.x / s, axis.y / s, axis.z / s, s * 0.5f);
        q.normalize();
    }
    _orientation = q;
    _normal = normal;
}

void PUCircleEmitter::initParticlePosition(PUParticle3D* particle)
{
    float angle;
    if (_random) {
        angle = static_cast<float>(2.0 * M_PI * puSharedUnitDouble());
    } else {
        // The step is added before use: from 0 with a step of 0.1 the first particle sits at 0.1.
        // One subtraction is enough to wrap while the step is no more than a full turn; 6.25 + 0.1
        // becomes about 0.067.
        angle = _circleAngle + _step;
        if (static_cast<double>(angle) > 2.0 * M_PI)
            angle = static_cast<float>(static_cast<double>(angle) - 2.0 * M_PI);
        _circleAngle = angle;
    }
    _x = std::cos(angle);
    _z = std::sin(angle);

    Quaternion rotation;
    if (PUParticleSystem3D* system = getParticleSystem())
        rotation = system->getDerivedOrientation();
    rotation.multiply(_orientation);
    // Scaled in the circle's flat x-z plane, before the turn; scaling afterwards would stretch
    // along the wrong axes.
    const Vec3 offset(_x * _radius * _emitterScale.x, 0.0f, _z * _radius * _emitterScale.z);
    particle->position = getDerivedPosition() + puTurn(rotation, offset);
    particle->emissionPosition = particle->position;
}

void PUCircleEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    float angle = 0.0f;
    generateAngle(angle);
    const Vec3 outward = puTurn(_orientation, Vec3(_x, 0.0f, _z));
    if (angle != 0.0f) {
        particle->direction = randomDeviant(outward, angle, _upVector);
        particle->emissionDirection = particle->direction;
    } else {
        particle->direction = outward;
    }
}

void PUCircleEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    // An emitter of another kind gets just the base settings.
    auto* circle = dynamic_cast<PUCircleEmitter*>(emitter);
    if (!circle)
        return;
    circle->_radius = _radius;
    circle->_circleAngle = _circleAngle;
    circle->_initialCircleAngle = _initialCircleAngle;
    circle->_step = _step;
    circle->_random = _random;
    circle->_normal = _normal;
    circle->_orientation = _orientation;
}

bool PUCircleEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The cast is unchecked: the parent's context must already hold a circle emitter.
    auto* emitter = static_cast<PUCircleEmitter*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_RADIUS, PU_KW_CIRCLE_EM_RADIUS}))
        return apply(readReal, compiler, prop, emitter, &PUCircleEmitter::setRadius);
    if (isOneOf(name, {PU_KW_STEP, PU_KW_CIRCLE_EM_STEP}))
        return apply(readReal, compiler, prop, emitter, &PUCircleEmitter::setStep);
    if (isOneOf(name, {PU_KW_CIRCLE_EM_ANGLE}))
        return apply(readReal, compiler, prop, emitter, &PUCircleEmitter::setCircleAngle);
    if (isOneOf(name, {PU_KW_EMIT_RANDOM, PU_KW_CIRCLE_EM_RANDOM}))
        return apply(readBool, compiler, prop, emitter, &PUCircleEmitter::setRandom);
    if (isOneOf(name, {PU_KW_NORMAL, PU_KW_CIRCLE_EM_NORMAL})) {
        // No count check: any values that read as three numbers.
        Vec3 normal;
        if (!getVector3(prop->values.begin(), prop->values.end(), &normal))
            return false;
        emitter->setNormal(normal);
        return true;
    }
    // Tells the caller that the name is not one of this kind's.
    return false;
}

} // namespace rook
