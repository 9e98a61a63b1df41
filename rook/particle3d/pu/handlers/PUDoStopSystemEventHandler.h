// Stops the whole system that holds the technique (every technique of it).
#pragma once

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDoStopSystemEventHandler : public PUEventHandler {
public:
    static PUDoStopSystemEventHandler* create();
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUDoStopSystemEventHandlerTranslator : public PUScriptTranslator {};

} // namespace rook
