// The box collider: keeps particles out of (or inside) an axis-aligned box centred on the
// affector.
#pragma once

#include "rook/3d/AABB.h"
#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"

namespace rook {

class PUBoxCollider : public PUBaseCollider {
public:
    static PUBoxCollider* create();

    // The box and its faces of this frame, around the affector's world position.
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setWidth(float width) { _width = width; }
    float getWidth() const { return _width; }
    void setHeight(float height) { _height = height; }
    float getHeight() const { return _height; }
    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }
    // True keeps particles inside the box instead of outside.
    void setInnerCollision(bool inner) { _innerCollision = inner; }
    bool isInnerCollision() const { return _innerCollision; }
    const AABB& getBox() const { return _box; }

private:
    bool hits(const PUParticle3D* particle, const Vec3& position) const;
    void respond(PUParticle3D* particle) const;

    float _width = 100.0f;
    float _height = 100.0f;
    float _depth = 100.0f;
    float _xmin = 0.0f, _xmax = 0.0f, _ymin = 0.0f, _ymax = 0.0f, _zmin = 0.0f, _zmax = 0.0f;
    AABB _box;
    Vec3 _predictedPosition;
    bool _innerCollision = false;
};

class PUBoxColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
