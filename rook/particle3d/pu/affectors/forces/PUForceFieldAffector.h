// Pushes particles through a turbulent force field: a box of space around the affector (placed
// at prepare) in which the force is the gradient of fractal noise; the box can swing back and
// forth. Particles outside the box get no force.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUForceField.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUForceFieldAffector : public PUAffector {
public:
    static PUForceFieldAffector* create();

    // Restarts the swing.
    void notifyStart() override;
    // Builds the field around the affector's world position.
    void prepare() override;
    // Swings the field.
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // These pass their value on to the field unless generation is suppressed.
    void setForceFieldType(PUForceFieldType type);
    void setOctaves(unsigned short octaves);
    void setFrequency(double frequency);
    void setAmplitude(double amplitude);
    void setPersistence(double persistence);
    void setForceFieldSize(unsigned int size);
    void setWorldSize(const Vec3& worldSize);
    // While suppressed, the setters above only store their value.
    void suppressGeneration(bool suppress) { _suppressGeneration = suppress; }

    void setDelta(float delta) { _delta = delta; }
    void setScaleForce(float scaleForce) { _scaleForce = scaleForce; }
    void setIgnoreNegativeX(bool ignore) { _ignoreNegativeX = ignore; }
    void setIgnoreNegativeY(bool ignore) { _ignoreNegativeY = ignore; }
    void setIgnoreNegativeZ(bool ignore) { _ignoreNegativeZ = ignore; }
    // A swing vector other than zero switches the swing on, zero off.
    void setMovement(const Vec3& movement);
    // A period above zero switches the swing on.
    void setMovementFrequency(float frequency);

    PUForceFieldType getForceFieldType() const { return _forceFieldType; }
    float getDelta() const { return _delta; }
    float getScaleForce() const { return _scaleForce; }
    unsigned short getOctaves() const { return _octaves; }
    double getFrequency() const { return _frequency; }
    double getAmplitude() const { return _amplitude; }
    double getPersistence() const { return _persistence; }
    unsigned int getForceFieldSize() const { return _forceFieldSize; }
    const Vec3& getWorldSize() const { return _worldSize; }
    bool isMovementSet() const { return _movementSet; }
    const Vec3& getMovement() const { return _movement; }
    float getMovementFrequency() const { return _movementFrequency; }
    bool isIgnoreNegativeX() const { return _ignoreNegativeX; }
    bool isIgnoreNegativeY() const { return _ignoreNegativeY; }
    bool isIgnoreNegativeZ() const { return _ignoreNegativeZ; }
    PUForceField& getForceField() { return _forceField; }

private:
    PUForceField _forceField;
    PUForceFieldType _forceFieldType = FF_REALTIME_CALC;
    float _delta = 1.0f;
    Vec3 _force;
    float _scaleForce = 400.0f;
    unsigned short _octaves = 2;
    double _frequency = 1.0;
    double _amplitude = 1.0;
    double _persistence = 3.0;
    unsigned int _forceFieldSize = 64;
    Vec3 _worldSize{500.0f, 500.0f, 500.0f};
    bool _ignoreNegativeX = false;
    bool _ignoreNegativeY = false;
    bool _ignoreNegativeZ = false;
    Vec3 _movement{500.0f, 0.0f, 0.0f};
    bool _movementSet = false;
    float _movementFrequency = 5.0f;
    float _movementFrequencyCount = 0.0f;
    Vec3 _displacement;
    Vec3 _basePosition;
    bool _suppressGeneration = false;
};

class PUForceFieldAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
