// The observed particle: it stops moving.
#pragma once

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDoFreezeEventHandler : public PUEventHandler {
public:
    static PUDoFreezeEventHandler* create();
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUDoFreezeEventHandlerTranslator : public PUScriptTranslator {};

} // namespace rook
