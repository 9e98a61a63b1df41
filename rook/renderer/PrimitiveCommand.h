// Draws one Primitive with a texture, program state and blend function; never batched.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/renderer/RenderCommand.h"

namespace rook {

class GLProgramState;
class Primitive;

class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();
    ~PrimitiveCommand() override = default;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              Primitive* primitive, const Mat4& mv, uint32_t flags);
    // RenderCommand declares no execute, so a caller holding the base type must cast to this
    // class, going by getType.
    void execute() const;

    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    GLuint _textureID = 0;
    // Not retained, and neither is the primitive below: both must stay alive until execute has
    // run.
    GLProgramState* _glProgramState = nullptr;
    // One and zero replace the destination with the source, so nothing shows through until init
    // sets another function.
    BlendFunc _blendType = BlendFunc{GL_ONE, GL_ZERO};
    Primitive* _primitive = nullptr;
    Mat4 _mv;
};

} // namespace rook
