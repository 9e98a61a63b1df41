/*
 * Copies the radius to targets that are radius affectors too, after the base settings.
 */
#include "rook/particle3d/pu/affectors/motion/PURadiusAffector.h"

namespace rook {

void PURadiusAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    if (auto* same = dynamic_cast<PURadiusAffector*>(affector))
        same->_radius = _radius;
}

} // namespace rook
