// Draws a whole texture atlas with one program, texture and blend function.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/renderer/RenderCommand.h"

namespace rook {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override = default;

    void init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);
    void execute();

protected:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc{GL_ONE, GL_ZERO};
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

} // namespace rook
