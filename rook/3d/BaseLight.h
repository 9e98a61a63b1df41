// The base of the scene's lights: a node whose transform places and orients the light and whose
// colour is the light's colour. While it is inside a running scene it is listed in that scene's
// light list, in the order lights entered, which meshes and terrain read when they draw.
#pragma once

#include <cstdint>

#include "rook/scene/Node.h"

namespace rook {

enum class LightType {
    DIRECTIONAL = 0,
    POINT = 1,
    SPOT = 2,
    AMBIENT = 3,
};

// Light selection bits: a renderable uses a light when the light's flag and the renderable's
// light mask share a bit.
enum class LightFlag : uint32_t {
    LIGHT0 = 1,
    LIGHT1 = 1u << 1,
    LIGHT2 = 1u << 2,
    LIGHT3 = 1u << 3,
    LIGHT4 = 1u << 4,
    LIGHT5 = 1u << 5,
    LIGHT6 = 1u << 6,
    LIGHT7 = 1u << 7,
    LIGHT8 = 1u << 8,
    LIGHT9 = 1u << 9,
    LIGHT10 = 1u << 10,
    LIGHT11 = 1u << 11,
    LIGHT12 = 1u << 12,
};

class BaseLight : public Node {
public:
    virtual LightType getLightType() const = 0;

    void setIntensity(float intensity) { _intensity = intensity; }
    float getIntensity() const { return _intensity; }
    void setLightFlag(LightFlag flag) { _lightFlag = flag; }
    LightFlag getLightFlag() const { return _lightFlag; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Enabled, and its flag shares a bit with the mask.
    bool shinesOn(uint32_t lightMask) const { return _enabled && (static_cast<uint32_t>(_lightFlag) & lightMask) != 0; }

    void onEnter() override;
    void onExit() override;

protected:
    BaseLight() = default;
    ~BaseLight() override = default;

    // The node's rotation that points its -z axis along direction (any length).
    void setRotationFromDirection(const Vec3& direction);
    // The node's -z axis in its parent's and in world space (not normalised).
    Vec3 directionToParent() const;
    Vec3 directionInWorld() const;

    float _intensity = 1.0f;
    LightFlag _lightFlag = LightFlag::LIGHT0;
    bool _enabled = true;
};

} // namespace rook
