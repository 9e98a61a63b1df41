#include "rook/particle3d/pu/PUParticle3D.h"

#include "rook/foundation/Ref.h"
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"

namespace rook {

float PUParticle3D::DEFAULT_TTL = 10.0f;
float PUParticle3D::DEFAULT_MASS = 1.0f;

PUParticle3D::PUParticle3D() = default;

PUParticle3D::~PUParticle3D()
{
    if (entity)
        entity->release();
    for (PUBehaviour* behaviour : behaviours)
        behaviour->release();
}

void PUParticle3D::setEntity(Ref* newEntity)
{
    setRetained(entity, newEntity);
}

float PUParticle3D::calculateVelocity() const
{
    if (emissionScaledDirectionLength != 0.0f)
        return emissionVelocity * (direction.length() / emissionScaledDirectionLength);
    return emissionVelocity * direction.length();
}

void PUParticle3D::updateBehaviours(float timeElapsed)
{
    for (PUBehaviour* behaviour : behaviours)
        behaviour->updateBehaviour(this, timeElapsed);
}

void PUParticle3D::copyBehaviours(const std::vector<PUBehaviour*>& templates)
{
    for (PUBehaviour* behaviour : templates) {
        PUBehaviour* copy = behaviour->clone();
        if (!copy)
            continue;
        copy->retain();
        behaviours.push_back(copy);
    }
}

void PUParticle3D::initForEmission()
{
    eventFlags = EMITTED;
    timeFraction = 0.0f;
    frozen = false;
    for (PUBehaviour* behaviour : behaviours)
        behaviour->initParticleForEmission(this);
}

void PUParticle3D::initForExpiration(float timeElapsed)
{
    for (PUBehaviour* behaviour : behaviours)
        behaviour->initParticleForExpiration(this, timeElapsed);
}

} // namespace rook
