// Fires for a particle whose speed passes a threshold (scaled by the technique's velocity
// scale; equality within 1 %).
#pragma once

#include "rook/particle3d/pu/observers/PUComparison.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

class PUOnVelocityObserver : public PUObserver {
public:
    static PUOnVelocityObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    void setThreshold(float threshold) { _threshold = threshold; }
    float getThreshold() const { return _threshold; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }
    PUComparisonOperator getCompare() const { return _compare; }

private:
    float _threshold = 0.0f;
    PUComparisonOperator _compare = CO_LESS_THAN;
};

class PUOnVelocityObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
