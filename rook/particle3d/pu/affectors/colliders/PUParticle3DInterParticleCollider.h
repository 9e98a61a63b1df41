// The inter-particle collider: holds the settings of collisions between particles (adjustment
// and response) and copies them, but changes no particle.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"

namespace rook {

class PUParticle3DInterParticleCollider : public PUBaseCollider {
public:
    enum InterParticleCollisionResponse : int32_t { IPCR_AVERAGE_VELOCITY = 0, IPCR_ANGLE_BASED_VELOCITY = 1 };

    static PUParticle3DInterParticleCollider* create();

    void prepare() override {}
    void unPrepare() override {}
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override {}
    void copyAttributesTo(PUAffector* affector) override;

    void setAdjustment(float adjustment) { _adjustment = adjustment; }
    float getAdjustment() const { return _adjustment; }
    void setInterParticleCollisionResponse(InterParticleCollisionResponse response) { _response = response; }
    InterParticleCollisionResponse getInterParticleCollisionResponse() const { return _response; }

private:
    float _adjustment = 1.0f;
    InterParticleCollisionResponse _response = IPCR_AVERAGE_VELOCITY;
};

// Takes only its own two keywords, not those of the other colliders.
class PUInterParticleColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
