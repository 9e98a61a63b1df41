// Particles steer towards the centre of the flock: the mean of the positions seen in the frame
// before (the affector's own position when it saw none).
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUFlockCenteringAffector : public PUAffector {
public:
    static PUFlockCenteringAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    const Vec3& getAverage() const { return _average; }

private:
    Vec3 _sum;
    Vec3 _average;
    float _count = 0.0f;
};

// The kind has no keywords of its own.
class PUFlockCenteringAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
