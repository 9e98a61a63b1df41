/*
 * Chains particles together by pointing each one at the particle handled before it. The
 * predecessor is kept in a member between calls, so the result depends on the order in which
 * particles are visited. The first particle of a walk is set as its own predecessor and so has a
 * zero offset.
 */
#include "rook/particle3d/pu/affectors/forces/PUAlignAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUAlignAffector* PUAlignAffector::create()
{
    return puCreate<PUAlignAffector>();
}

void PUAlignAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    // Without a predecessor (called outside the technique's walk) the particle is its own.
    const PUParticle3D* previous = _previousParticle ? _previousParticle : particle;
    Vec3 towards = previous->position - particle->position;
    // The length must be taken before the vector is normalised. A predecessor at (0, 3, 4) from a
    // particle at the origin gives length 5 and then the direction (0, 0.6, 0.8).
    if (_resize)
        particle->setOwnDimensions(particle->width, towards.length(), particle->depth);
    towards.normalize();
    // The direction is stored straight in x, y and z; no rotation is computed from it.
    particle->orientation.x = towards.x;
    particle->orientation.y = towards.y;
    particle->orientation.z = towards.z;
    // Set last, so that the next particle points at this one.
    _previousParticle = particle;
}

void PUAlignAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    if (auto* align = dynamic_cast<PUAlignAffector*>(affector))
        align->_resize = _resize;
}

bool PUAlignAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUAlignAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_RESIZE, PU_KW_ALIGN_AFF_RESIZE}))
        return apply(readBool, compiler, prop, affector, &PUAlignAffector::setResize);
    return false;
}

} // namespace rook
