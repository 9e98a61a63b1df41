// Rotation of every particle (its position, direction and orientation) about an axis through
// the affector, at a speed that can vary with the technique's time.
#pragma once

#include "rook/foundation/math/Quaternion.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDynamicAttribute;

class PUVortexAffector : public PUAffector {
public:
    static PUVortexAffector* create();
    // The rotation of this frame and the centre.
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // The axis in the technique's frame.
    void setRotationVector(const Vec3& axis) { _rotationVector = axis; }
    const Vec3& getRotationVector() const { return _rotationVector; }
    // Radians per second; takes ownership and deletes the attribute it replaces.
    void setRotationSpeed(PUDynamicAttribute* speed) { _dynRotationSpeed.reset(speed); }
    PUDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed.get(); }
    // The speed at the technique's time since its start.
    float calculateRotationSpeed();
    const Quaternion& getRotation() const { return _rotation; }

private:
    Vec3 _rotationVector;
    Quaternion _rotation;
    PUAttributeHolder _dynRotationSpeed{1.0f};
};

class PUVortexAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
