// Fires for a particle that collided in this update (a collider marked it).
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnCollisionObserver : public PUObserver {
public:
    static PUOnCollisionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUOnCollisionObserverTranslator : public PUScriptTranslator {};

} // namespace rook
