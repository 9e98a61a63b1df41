/*
 * Copies the master's position and direction into the particle on each update. Without a master,
 * or once it is flagged as expired, the particle keeps its last values.
 */
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"

#include <new>

#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUSlaveBehaviour::PUSlaveBehaviour() = default;

PUSlaveBehaviour* PUSlaveBehaviour::create()
{
    auto* behaviour = new (std::nothrow) PUSlaveBehaviour();
    if (behaviour)
        behaviour->autorelease();
    return behaviour;
}

void PUSlaveBehaviour::updateBehaviour(PUParticle3D* particle, float deltaTime)
{
    if (!masterParticle || masterParticle->hasEventFlags(PUParticle3D::EXPIRED))
        return;
    particle->position = masterParticle->position;
    particle->direction = masterParticle->direction;
}

// Overridden because the base clone would make a plain PUBehaviour, which follows nothing.
PUSlaveBehaviour* PUSlaveBehaviour::clone()
{
    PUSlaveBehaviour* behaviour = create();
    if (behaviour)
        copyAttributesTo(behaviour);
    return behaviour;
}

} // namespace rook
