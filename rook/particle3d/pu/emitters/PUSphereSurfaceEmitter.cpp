/*
 * Starts particles on a sphere around the emitter. initParticlePosition draws a random unit vector
 * and keeps it in _randomVector, from which initParticleDirection takes the outward direction, so
 * position must be set first for each particle.
 */
#include "rook/particle3d/pu/emitters/PUSphereSurfaceEmitter.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PUSphereSurfaceEmitter* PUSphereSurfaceEmitter::create()
{
    return puCreate<PUSphereSurfaceEmitter>();
}

PUSphereSurfaceEmitter* PUSphereSurfaceEmitter::clone()
{
    return puCloneOf(this);
}

void PUSphereSurfaceEmitter::initParticlePosition(PUParticle3D* particle)
{
    const float s1 = puRandomSigned();
    const float s2 = puRandomSigned();
    const float s3 = puRandomSigned();
    _randomVector.set(s1, s2, s3);
    _randomVector.normalize();
    // With a radius of 2 and the unit scale, the vector (0, 0, 1) gives the offset (0, 0, 2). A
    // scale that differs by axis stretches the sphere into an ellipsoid.
    const Vec3 offset = scaledByEmitter(_randomVector) * _radius;
    particle->position = getDerivedPosition() + turnedWithTechnique(offset);
    particle->emissionPosition = particle->position;
}

void PUSphereSurfaceEmitter::initParticleDirection(PUParticle3D* particle)
{
    if (!_autoDirection) {
        PUEmitter::initParticleDirection(particle);
        return;
    }
    directAlong(particle, _randomVector);
}

void PUSphereSurfaceEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    // _randomVector is left out, as it is drawn anew for each particle.
    if (auto* sphere = dynamic_cast<PUSphereSurfaceEmitter*>(emitter))
        sphere->_radius = _radius;
}

bool PUSphereSurfaceEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* emitter = static_cast<PUSphereSurfaceEmitter*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_RADIUS, PU_KW_SPHERE_SURFACE_EM_RADIUS}))
        return apply(readReal, compiler, prop, emitter, &PUSphereSurfaceEmitter::setRadius);
    return false;
}

} // namespace rook
