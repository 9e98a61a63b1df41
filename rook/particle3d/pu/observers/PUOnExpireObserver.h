// Fires for a particle found expired in this update.
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnExpireObserver : public PUObserver {
public:
    static PUOnExpireObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
};

// The kind has no keywords of its own.
class PUOnExpireObserverTranslator : public PUScriptTranslator {};

} // namespace rook
