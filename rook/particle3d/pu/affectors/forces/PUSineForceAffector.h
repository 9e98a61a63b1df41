// A force that swings with a sine; the frequency can be drawn anew within a range after each
// period.
#pragma once

#include "rook/particle3d/pu/affectors/forces/PUBaseForceAffector.h"

namespace rook {

class PUSineForceAffector : public PUBaseForceAffector {
public:
    static PUSineForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // The frequency in use follows a minimum above the maximum.
    void setFrequencyMin(float frequency);
    float getFrequencyMin() const { return _frequencyMin; }
    // Also the frequency in use.
    void setFrequencyMax(float frequency);
    float getFrequencyMax() const { return _frequencyMax; }
    float getFrequency() const { return _frequency; }
    float getAngle() const { return _angle; }

private:
    float _angle = 361.0f;
    float _frequencyMin = 1.0f;
    float _frequencyMax = 1.0f;
    float _frequency = 1.0f;
};

class PUSineForceAffectorTranslator : public PUBaseForceAffectorTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
