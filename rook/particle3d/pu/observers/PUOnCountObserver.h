// Counts the emitted particles it observes and fires by comparing the count with a threshold:
// "less_than" for the first ones, "equals" for one, "greater_than" for every one after.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/observers/PUComparison.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

class PUOnCountObserver : public PUObserver {
public:
    static PUOnCountObserver* create();
    // The base start, then the count restarts at 1.
    void notifyStart() override;
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    void setThreshold(uint32_t threshold) { _countThreshold = threshold; }
    uint32_t getThreshold() const { return _countThreshold; }
    void setCompare(PUComparisonOperator compare) { _compare = compare; }
    PUComparisonOperator getCompare() const { return _compare; }
    uint32_t getCount() const { return _count; }

private:
    uint32_t _count = 1;
    uint32_t _countThreshold = 0;
    PUComparisonOperator _compare = CO_LESS_THAN;
};

class PUOnCountObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
