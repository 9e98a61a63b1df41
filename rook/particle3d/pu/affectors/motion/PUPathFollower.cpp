/*
 * Adds to each particle the stretch of spline that its age covers in this frame. Nothing is stored
 * per particle, since both ends of the stretch come from its lifetime values, and other affectors
 * can move it as well.
 */
#include "rook/particle3d/pu/affectors/motion/PUPathFollower.h"

#include <algorithm>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUPathFollower* PUPathFollower::create()
{
    return puCreate<PUPathFollower>();
}

void PUPathFollower::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_spline.getNumPoints() == 0)
        return;
    const float total = particle->totalTimeToLive;
    const float age = total - particle->timeToLive;
    const float t1 = age / total;
    // With a lifetime of 4, 3 left and a delta of 0.5, the stretch runs from 0.25 to 0.375. The
    // cap stops the last frame from running past the end of the spline.
    const float t2 = std::min((age + deltaTime) / total, 1.0f);
    const Vec3 step = _spline.interpolate(t2) - _spline.interpolate(t1);
    particle->position += Vec3(step.x * _affectorScale.x, step.y * _affectorScale.y, step.z * _affectorScale.z);
}

void PUPathFollower::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* path = dynamic_cast<PUPathFollower*>(affector);
    // Copying onto itself must stop here, as the clear below would empty the source before its
    // points are read.
    if (!path || path == this)
        return;
    path->_spline.clear();
    for (unsigned short i = 0; i < _spline.getNumPoints(); ++i)
        path->_spline.addPoint(_spline.getPoint(i));
}

bool PUPathFollowerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    if (isOneOf(prop->name, {PU_KW_PATH_FOLLOWER_POINT}))
        return apply(readVector3, compiler, prop, static_cast<PUPathFollower*>(prop->parent->context),
                     &PUPathFollower::addPoint);
    return false;
}

} // namespace rook
