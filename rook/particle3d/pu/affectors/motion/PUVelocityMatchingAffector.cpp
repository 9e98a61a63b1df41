/*
 * Creates the velocity-matching affector and reads its radius from a script; storing and copying
 * the radius is left to PURadiusAffector.
 */
#include "rook/particle3d/pu/affectors/motion/PUVelocityMatchingAffector.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUVelocityMatchingAffector* PUVelocityMatchingAffector::create()
{
    return puCreate<PUVelocityMatchingAffector>();
}

bool PUVelocityMatchingAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (isOneOf(prop->name, {PU_KW_RADIUS, PU_KW_VELOCITY_MATCHING_RADIUS}))
        return apply(readReal, compiler, prop, static_cast<PURadiusAffector*>(static_cast<PUVelocityMatchingAffector*>(prop->parent->context)),
                     &PURadiusAffector::setRadius);
    return false;
}

} // namespace rook
