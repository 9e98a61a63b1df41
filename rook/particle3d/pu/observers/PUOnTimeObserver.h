// Compares a time with a threshold: each particle's age, or the technique's time since its
// start (then also tested once in an update without particles).
#pragma once

#include "rook/particle3d/pu/observers/PUComparison.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

class PUOnTimeObserver : public PUObserver {
public:
    static PUOnTimeObserver* create();
    void preUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    void setThreshold(float threshold) { _threshold = threshold; }
    float getThreshold() const { return _threshold; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }
    PUComparisonOperator getCompare() const { return _compare; }
    void setSinceStartSystem(bool sinceStart) { _sinceStartSystem = sinceStart; }
    bool isSinceStartSystem() const { return _sinceStartSystem; }

private:
    float _threshold = 0.0f;
    PUComparisonOperator _compare = CO_GREATER_THAN;
    bool _sinceStartSystem = false;
};

class PUOnTimeObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
