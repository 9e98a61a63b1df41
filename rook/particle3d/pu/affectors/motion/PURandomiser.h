// Random kicks to each particle's direction (or position) at a fixed time step.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

// The deviations bound the kick per axis, and _update carries the decision of preUpdateAffector to
// every particle of the frame.
class PURandomiser : public PUAffector {
public:
    static PURandomiser* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    // Without this reset, one due step would go on kicking in every later frame.
    void postUpdateAffector(float deltaTime) override { _update = false; }
    void copyAttributesTo(PUAffector* affector) override;

    void setMaxDeviationX(float deviation) { _maxDeviationX = deviation; }
    void setMaxDeviationY(float deviation) { _maxDeviationY = deviation; }
    void setMaxDeviationZ(float deviation) { _maxDeviationZ = deviation; }
    Vec3 getMaxDeviation() const { return Vec3(_maxDeviationX, _maxDeviationY, _maxDeviationZ); }
    // Also restarts the timer at the step.
    void setTimeStep(float step);
    float getTimeStep() const { return _timeStep; }
    float getTimeSinceLastUpdate() const { return _timeSinceLastUpdate; }
    // True: kick the direction; false: the position.
    void setRandomDirection(bool direction) { _randomDirection = direction; }
    bool isRandomDirection() const { return _randomDirection; }

private:
    // Largest kick along each axis, to either side. At the default 0 an axis is not kicked at all.
    float _maxDeviationX = 0.0f;
    float _maxDeviationY = 0.0f;
    float _maxDeviationZ = 0.0f;
    float _timeSinceLastUpdate = 0.0f;
    // At 0 every frame with live particles and a positive delta is due.
    float _timeStep = 0.0f;
    bool _randomDirection = true;
    // Starts true, so the first update pass kicks without waiting for the timer.
    bool _update = true;
};

class PURandomiserTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
