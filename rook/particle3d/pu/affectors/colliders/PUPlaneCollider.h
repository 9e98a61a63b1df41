// The plane collider: keeps particles in front of a plane through the affector.
#pragma once

#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"

namespace rook {

// A plane as a normal n and an offset d: the signed distance of a point p is n.p + d. The
// normal is used as given (not normalised).
struct PUPlane {
    Vec3 normal;
    float d = 0.0f;

    // The plane of the normal through point.
    void redefine(const Vec3& planeNormal, const Vec3& point)
    {
        normal = planeNormal;
        d = -planeNormal.dot(point);
    }
    float getDistance(const Vec3& point) const { return normal.dot(point) + d; }
};

class PUPlaneCollider : public PUBaseCollider {
public:
    static PUPlaneCollider* create();

    // Stores the scale and moves the plane through the affector's position.
    void notifyRescaled(const Vec3& scale) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // Also moves the plane through the affector's position.
    void setNormal(const Vec3& normal);
    const Vec3& getNormal() const { return _normal; }
    const PUPlane& getPlane() const { return _plane; }

private:
    Vec3 _normal;
    Vec3 _predictedPosition;
    PUPlane _plane;
};

class PUPlaneColliderTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
