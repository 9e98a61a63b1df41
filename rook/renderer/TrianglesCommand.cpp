/*
 * Reduces a command's material to a 32-bit id for batching and sets the matching GL state when a
 * batch is drawn.
 */
#include "rook/renderer/TrianglesCommand.h"

#include <xxhash.h>

#include <cstring>

#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

TrianglesCommand::TrianglesCommand() { _type = Type::TRIANGLES_COMMAND; }

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    // A texture given by its name alone has no alpha texture: none is kept from an earlier one.
    init(globalOrder, textureID, 0, glProgramState, blendType, triangles, mv, flags);
}

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, BlendFunc blendType,
                            const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    // The names are read now; a change to the texture's alpha is picked up at the next init. A
    // null texture gives name 0 for both.
    init(globalOrder, texture ? texture->getName() : 0, texture ? texture->getAlphaTextureName() : 0, glProgramState,
         blendType, triangles, mv, flags);
}

void TrianglesCommand::generateMaterialID()
{
    // Program state by identity, texture name, blend factors, four zero bytes.
    unsigned char record[24];
    // The fields fill 8 + 4 + 4 + 4 = 20 of the 24 bytes, and all 24 are hashed, so the rest must
    // be zero for equal materials to get equal ids.
    std::memset(record, 0, sizeof(record));
    void* programState = _glProgramState;
    uint32_t texture = _textureID;
    uint32_t src = _blendType.src;
    uint32_t dst = _blendType.dst;
    static_assert(sizeof(void*) == 8, "the material record holds an 8-byte pointer");
    std::memcpy(record, &programState, 8);
    std::memcpy(record + 8, &texture, 4);
    std::memcpy(record + 12, &src, 4);
    std::memcpy(record + 16, &dst, 4);
    _materialID = XXH32(record, sizeof(record), 0);
}

void TrianglesCommand::applyMaterial() const
{
    GL::bindTexture2D(_textureID);
    // Without an alpha texture, unit 1 keeps whatever was bound there.
    if (_alphaTextureID != 0) GL::bindTexture2DN(1, _alphaTextureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
}

} // namespace rook
