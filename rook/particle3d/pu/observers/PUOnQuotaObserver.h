// Fires while the technique is full: at the end of each update it notes whether the live particles
// reach the quota (of the observed particle type, or of all three), and the particles of the next
// update are tested against that.
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnQuotaObserver : public PUObserver {
public:
    static PUOnQuotaObserver* create();
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float timeElapsed) override { return _result; }

private:
    bool _result = false;
};

// The kind has no keywords of its own.
class PUOnQuotaObserverTranslator : public PUScriptTranslator {};

} // namespace rook
