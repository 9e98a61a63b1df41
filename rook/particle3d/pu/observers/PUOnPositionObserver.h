// Fires for a particle whose position passes a threshold on any axis that has one (thresholds
// scaled by the technique's world scale; equality is exact).
#pragma once

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/observers/PUComparison.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

class PUOnPositionObserver : public PUObserver {
public:
    static PUOnPositionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    // Each also switches the test of its axis on.
    void setPositionXThreshold(float threshold);
    void setPositionYThreshold(float threshold);
    void setPositionZThreshold(float threshold);
    const Vec3& getPositionThreshold() const { return _positionThreshold; }
    void setComparePositionX(PUComparisonOperator compare) { _comparePositionX = compare; }
    void setComparePositionY(PUComparisonOperator compare) { _comparePositionY = compare; }
    void setComparePositionZ(PUComparisonOperator compare) { _comparePositionZ = compare; }
    PUComparisonOperator getComparePositionX() const { return _comparePositionX; }
    PUComparisonOperator getComparePositionY() const { return _comparePositionY; }
    PUComparisonOperator getComparePositionZ() const { return _comparePositionZ; }

private:
    Vec3 _positionThreshold;
    bool _positionXThresholdSet = false;
    bool _positionYThresholdSet = false;
    bool _positionZThresholdSet = false;
    PUComparisonOperator _comparePositionX = CO_LESS_THAN;
    PUComparisonOperator _comparePositionY = CO_LESS_THAN;
    PUComparisonOperator _comparePositionZ = CO_LESS_THAN;
};

class PUOnPositionObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
