// The materials of 3D sprites: a material that records its built-in kind. The class keeps one
// prototype per built-in kind and skinning variant, each on one of the renderer's 3D programs,
// and hands out clones of them; materials read from material files are cached by full path and
// handed out as clones too, so that no user ever changes a shared one.
#pragma once

#include <string>
#include <unordered_map>

#include "rook/renderer/Material.h"

namespace rook {

class GLProgramState;
class MeshVertexData;

class Sprite3DMaterial : public Material {
public:
    enum class MaterialType {
        UNLIT = 0,              // textured, no lighting
        UNLIT_NO_TEXTURE = 1,   // no texture, no lighting
        VERTEX_LIT = 2,         // reserved: no built-in material
        DIFFUSE = 3,            // textured, lit per pixel
        DIFFUSE_NO_TEXTURE = 4, // lit, no texture
        BUMPED_DIFFUSE = 5,     // textured, lit, normal map
        CUSTOM = 6,             // from a material file or a given program state
    };

    MaterialType getMaterialType() const { return _type; }

    // A clone of the prototype of the kind (the plain one for the no-texture kinds, which have
    // no skinned variant); null for VERTEX_LIT, CUSTOM and values outside the kinds, and while
    // the kind's program is missing. Makes the prototypes first when they are missing.
    static Sprite3DMaterial* createBuiltInMaterial(MaterialType type, bool skinned);
    // (Re)makes every prototype.
    static void createBuiltInMaterial();
    static void releaseBuiltInMaterial();
    // A clone of the material read from the file (read once per full path); null when the path
    // does not resolve to a file or the file cannot be read as a material, which is then not
    // cached.
    static Sprite3DMaterial* createWithFilename(const std::string& path);
    // A CUSTOM material of one technique of one pass around the state; null without a state.
    static Sprite3DMaterial* createWithGLStateProgram(GLProgramState* programState);
    static void releaseCachedMaterial();

    // The kind and skinning variant a vertex layout needs, lit or not.
    static MaterialType materialTypeForVertexData(const MeshVertexData* vertexData, bool usesLight, bool* skinned);

    Material* clone() const override;

protected:
    Sprite3DMaterial() = default;
    ~Sprite3DMaterial() override = default;

    MaterialType _type = MaterialType::UNLIT;

private:
    // Makes the prototype of one slot from its program; false, leaving the slot empty, when it
    // cannot be made.
    static bool makePrototype(int slot);
};

} // namespace rook
