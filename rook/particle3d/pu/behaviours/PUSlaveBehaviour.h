// The behaviour of a particle that follows a master particle: while the master lives, the
// particle takes its position and direction. The slave emitter names the master.
#pragma once

#include "rook/particle3d/pu/behaviours/PUBehaviour.h"

namespace rook {

class PUSlaveBehaviour : public PUBehaviour {
public:
    static PUSlaveBehaviour* create();

    void updateBehaviour(PUParticle3D* particle, float deltaTime) override;
    // The clone has no master until the slave emitter sets one.
    PUSlaveBehaviour* clone() override;

    PUParticle3D* masterParticle = nullptr;   // not owned

protected:
    PUSlaveBehaviour();
};

} // namespace rook
