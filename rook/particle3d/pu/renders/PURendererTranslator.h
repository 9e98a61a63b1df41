// Translates a "renderer" object of a technique: the type word names the render kind, the
// kind's own properties are read, the technique's material gives the texture, depth flags and
// blending, and the render is installed in the technique.
#pragma once

#include <string>

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PURender;

class PURendererTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // Where the textures of a script's materials are: "textures/" beside the folder that holds
    // the script's folder, or "textures/" itself for a script in a top-level folder or none.
    static std::string textureFolderOf(const std::string& scriptPath);
    // The model a "mesh_name" value names: up to and including its last '.', then "r3b".
    static std::string modelFileOf(const std::string& meshName);

private:
    PURender* _renderer = nullptr;   // made by the last translate; not owned
};

} // namespace rook
