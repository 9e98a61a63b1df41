// The sphere collider: keeps particles out of (or inside) a sphere around the affector.
#pragma once

#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"

namespace rook {

class PUSphereCollider : public PUBaseCollider {
public:
    static PUSphereCollider* create();

    // The distance factor and the sphere's centre (the affector's world position).
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    // The radius times the mean of the affector scale.
    float getScaledRadius() const;
    // True keeps particles inside the sphere instead of outside.
    void setInnerCollision(bool inner) { _innerCollision = inner; }
    bool isInnerCollision() const { return _innerCollision; }

private:
    float _radius = 100.0f;
    Vec3 _predictedPosition;
    bool _innerCollision = false;
};

class PUSphereColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
