// The 2D rotation of each particle on screen: a start angle and a speed, both attributes (or the
// particle's own speed).
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUTextureRotator : public PUAffector {
public:
    static PUTextureRotator* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void initParticleForEmission(PUParticle3D* particle) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setUseOwnRotationSpeed(bool useOwn) { _useOwnRotationSpeed = useOwn; }
    bool isUseOwnRotationSpeed() const { return _useOwnRotationSpeed; }
    // Radians, at the system's time since its start.
    void setRotation(PUDynamicAttribute* rotation) { _dynRotation.reset(rotation); }
    PUDynamicAttribute* getRotation() const { return _dynRotation.get(); }
    // Radians per second, at the particle's age.
    void setRotationSpeed(PUDynamicAttribute* speed) { _dynRotationSpeed.reset(speed); }
    PUDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed.get(); }

private:
    bool _useOwnRotationSpeed = false;
    float _scaledRotationSpeed = 0.0f;
    float _twoPiRad = 6.2831855f;
    PUAttributeHolder _dynRotation{0.0f};
    PUAttributeHolder _dynRotationSpeed{10.0f};
};

class PUTextureRotatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
