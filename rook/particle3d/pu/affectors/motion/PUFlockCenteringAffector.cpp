/*
 * Works one frame behind: updatePUAffector sums the positions it sees, and the next
 * preUpdateAffector turns that sum into the average that pulls the particles. Within a frame the
 * target is fixed, so update order does not change the steering.
 */
#include "rook/particle3d/pu/affectors/motion/PUFlockCenteringAffector.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUFlockCenteringAffector* PUFlockCenteringAffector::create()
{
    return puCreate<PUFlockCenteringAffector>();
}

void PUFlockCenteringAffector::preUpdateAffector(float deltaTime)
{
    // Must run before the reset below. Positions at x 2 and 4 leave sum 6 and count 2, so the next
    // average is 3.
    _average = _count != 0.0f ? _sum * (1.0f / _count) : getDerivedPosition();
    _sum = Vec3();
    _count = 0.0f;
}

void PUFlockCenteringAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    _sum += particle->position;
    _count += 1.0f;
    particle->direction += (_average - particle->position) * deltaTime;
}

void PUFlockCenteringAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* flock = dynamic_cast<PUFlockCenteringAffector*>(affector);
    if (!flock)
        return;
    flock->_sum = _sum;
    flock->_average = _average;
    flock->_count = _count;
}

} // namespace rook
