// What the velocity-matching and collision-avoidance affectors share: a radius that is kept and
// copied while the particles are left unchanged.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"

namespace rook {

class PURadiusAffector : public PUAffector {
public:
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override {}
    void copyAttributesTo(PUAffector* affector) override;

    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }

protected:
    PURadiusAffector() = default;

private:
    float _radius = 100.0f;
};

} // namespace rook
