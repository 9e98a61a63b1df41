// Fires at random, at most once per update: when a draw in [0, 1] exceeds the threshold.
#pragma once

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnRandomObserver : public PUObserver {
public:
    static PUOnRandomObserver* create();
    // The interval gate, then one test for the technique.
    void preUpdateObserver(float deltaTime) override;
    void updateObserver(PUParticle3D* particle, float timeElapsed, bool firstParticle) override {}
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    void setThreshold(float threshold) { _threshold = threshold; }
    float getThreshold() const { return _threshold; }

private:
    float _threshold = 0.5f;
};

class PUOnRandomObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
