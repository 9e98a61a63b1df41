/*
 * Creates the affector and reads its avoidance radius from a script into the radius kept by its
 * base class.
 */
#include "rook/particle3d/pu/affectors/motion/PUCollisionAvoidanceAffector.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUCollisionAvoidanceAffector* PUCollisionAvoidanceAffector::create()
{
    return puCreate<PUCollisionAvoidanceAffector>();
}

bool PUCollisionAvoidanceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The context is cast to the concrete affector first and then to PURadiusAffector, so that the
    // object matches the class of the setter passed along.
    if (isOneOf(prop->name, {PU_KW_AVOIDANCE_RADIUS}))
        return apply(readReal, compiler, prop, static_cast<PURadiusAffector*>(static_cast<PUCollisionAvoidanceAffector*>(prop->parent->context)),
                     &PURadiusAffector::setRadius);
    return false;
}

} // namespace rook
