// Fires for a particle emitted in this update.
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnEmissionObserver : public PUObserver {
public:
    static PUOnEmissionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUOnEmissionObserverTranslator : public PUScriptTranslator {};

} // namespace rook
