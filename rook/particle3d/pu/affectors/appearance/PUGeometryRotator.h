// The 3D orientation of each particle: it turns about a fixed axis, or about a random axis of its
// own from a random orientation, at a speed that is an attribute (or the particle's own speed).
#pragma once

#include "rook/foundation/math/Quaternion.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUGeometryRotator : public PUAffector {
public:
    static PUGeometryRotator* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void initParticleForEmission(PUParticle3D* particle) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setUseOwnRotationSpeed(bool useOwn) { _useOwnRotationSpeed = useOwn; }
    bool isUseOwnRotationSpeed() const { return _useOwnRotationSpeed; }
    // Radians per second, at the particle's age.
    void setRotationSpeed(PUDynamicAttribute* speed) { _dynRotationSpeed.reset(speed); }
    PUDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed.get(); }
    // All particles then keep their orientation at emission and turn about this axis.
    void setRotationAxis(const Vec3& axis);
    const Vec3& getRotationAxis() const { return _rotationAxis; }
    bool isRotationAxisSet() const { return _rotationAxisSet; }

private:
    float _scaledRotationSpeed = 0.0f;
    bool _useOwnRotationSpeed = false;
    PUAttributeHolder _dynRotationSpeed{10.0f};
    Quaternion _q;
    Vec3 _rotationAxis;
    bool _rotationAxisSet = false;
};

class PUGeometryRotatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
