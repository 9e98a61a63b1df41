// One material of the particle scripts: the look a technique names (texture, blending, depth
// use, lighting colours), read from a ".material" script.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec4.h"

namespace rook {

class PUMaterial : public Ref {
public:
    PUMaterial();
    ~PUMaterial() override;

    std::string fileName;   // the script that defined the material
    std::string name;
    bool isEnabledLight = true;
    Vec4 ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 specularColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vec4 emissiveColor{0.0f, 0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
    BlendFunc blendFunc{1, 0};   // GL_ONE, GL_ZERO
    bool depthTest = true;
    bool depthWrite = true;
    std::string textureFile;
    uint32_t wrapMode = 0x812F;   // GL_CLAMP_TO_EDGE
};

} // namespace rook
