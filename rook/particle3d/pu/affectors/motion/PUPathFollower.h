// Particles trace the shape of a spline once over their life, as offsets from wherever they are.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUPathFollower : public PUAffector {
public:
    static PUPathFollower* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void addPoint(const Vec3& point) { _spline.addPoint(point); }
    void clearPoints() { _spline.clear(); }
    const PUSimpleSpline& getSpline() const { return _spline; }

private:
    PUSimpleSpline _spline;
};

class PUPathFollowerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
