// Particles jitter about their emission point, sideways of a line direction, at a fixed time
// step; the drift says how far each jump goes. The line and the emission points turn with the
// system.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PULineAffector : public PUAffector {
public:
    static PULineAffector* create();
    // Scales the deviation only (the affector scale is not stored).
    void notifyRescaled(const Vec3& scale) override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void postUpdateAffector(float deltaTime) override { _update = false; }
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override { _first = true; }
    void copyAttributesTo(PUAffector* affector) override;

    void setMaxDeviation(float deviation);
    float getMaxDeviation() const { return _maxDeviation; }
    float getScaledMaxDeviation() const { return _scaledMaxDeviation; }
    void setEnd(const Vec3& end) { _end = end; }
    const Vec3& getEnd() const { return _end; }
    void setTimeStep(float step) { _timeStep = step; }
    float getTimeStep() const { return _timeStep; }
    void setDrift(float drift);
    float getDrift() const { return _drift; }

private:
    float _maxDeviation = 1.0f;
    float _scaledMaxDeviation = 1.0f;
    Vec3 _end;
    float _timeSinceLastUpdate = 0.0f;
    float _timeStep = 0.1f;
    float _drift = 0.0f;
    float _oneMinusDrift = 1.0f;
    bool _update = true;
    bool _first = true;
};

class PULineAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
