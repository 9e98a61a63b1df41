// A light shining from the node's position in every direction, up to its range.
#pragma once

#include "rook/3d/BaseLight.h"

namespace rook {

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);

    LightType getLightType() const override { return LightType::POINT; }
    void setRange(float range) { _range = range; }
    float getRange() const { return _range; }

    PointLight() = default;

protected:
    ~PointLight() override = default;

    float _range = 0.0f;
};

} // namespace rook
