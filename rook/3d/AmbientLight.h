// Light from everywhere: renderables add every ambient light's colour to their base lighting.
#pragma once

#include "rook/3d/BaseLight.h"

namespace rook {

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);

    LightType getLightType() const override { return LightType::AMBIENT; }

    AmbientLight() = default;

protected:
    ~AmbientLight() override = default;
};

} // namespace rook
