// A cone of light from the node's position along its -z axis: full inside the inner angle,
// fading out to the outer angle, up to its range. Angles are radians; their cosines are stored
// with them.
#pragma once

#include "rook/3d/BaseLight.h"

namespace rook {

class SpotLight : public BaseLight {
public:
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range);

    LightType getLightType() const override { return LightType::SPOT; }
    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    Vec3 getDirection() const { return directionToParent(); }
    Vec3 getDirectionInWorld() const { return directionInWorld(); }
    void setRange(float range) { _range = range; }
    float getRange() const { return _range; }
    void setInnerAngle(float angle);
    float getInnerAngle() const { return _innerAngle; }
    float getCosInnerAngle() const { return _cosInnerAngle; }
    void setOuterAngle(float angle);
    float getOuterAngle() const { return _outerAngle; }
    float getCosOuterAngle() const { return _cosOuterAngle; }

    SpotLight() = default;

protected:
    ~SpotLight() override = default;

    float _range = 0.0f;
    float _innerAngle = 0.0f;
    float _cosInnerAngle = 1.0f;
    float _outerAngle = 0.0f;
    float _cosOuterAngle = 1.0f;
};

} // namespace rook
