// A light from one direction (the node's -z axis), like the sun.
#pragma once

#include "rook/3d/BaseLight.h"

namespace rook {

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);

    LightType getLightType() const override { return LightType::DIRECTIONAL; }
    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    Vec3 getDirection() const { return directionToParent(); }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }

    DirectionLight() = default;

protected:
    ~DirectionLight() override = default;
};

} // namespace rook
