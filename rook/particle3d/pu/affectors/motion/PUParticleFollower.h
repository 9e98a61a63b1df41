// Each particle trails the particle updated before it, pulled to a minimum distance from it
// when it is farther (but not beyond the maximum distance).
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUParticleFollower : public PUAffector {
public:
    static PUParticleFollower* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override { _first = true; }
    void copyAttributesTo(PUAffector* affector) override;

    void setMinDistance(float distance) { _minDistance = distance; }
    float getMinDistance() const { return _minDistance; }
    void setMaxDistance(float distance) { _maxDistance = distance; }
    float getMaxDistance() const { return _maxDistance; }

private:
    float _minDistance = 10.0f;
    float _maxDistance = 3.40282e38f;
    Vec3 _positionPreviousParticle;
    bool _first = false;
};

class PUParticleFollowerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
