// Fires once when the technique has become empty: after an update that had particles ends with
// none alive. Its handlers run directly, outside the interval and observe-until-event rules.
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnClearObserver : public PUObserver {
public:
    static PUOnClearObserver* create();
    void notifyStart() override;
    // Only notes that the update had particles.
    void updateObserver(PUParticle3D* particle, float timeElapsed, bool firstParticle) override;
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float timeElapsed) override { return false; }

private:
    bool _continue = false;
};

// The kind has no keywords of its own.
class PUOnClearObserverTranslator : public PUScriptTranslator {};

} // namespace rook
