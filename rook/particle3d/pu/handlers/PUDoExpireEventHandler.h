// The observed particle: its time to live ends (the technique finds it expired in its next update).
#pragma once

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDoExpireEventHandler : public PUEventHandler {
public:
    static PUDoExpireEventHandler* create();
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUDoExpireEventHandlerTranslator : public PUScriptTranslator {};

} // namespace rook
