// A batchable command: indexed triangles of VertexPosColorUV drawn with one texture, program
// state and blend function. Consecutive commands with the same material id are drawn by the
// renderer with one draw call.
#pragma once

#include <GLES2/gl2.h>

#include "rook/foundation/Types.h"
#include "rook/renderer/RenderCommand.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {

class GLProgramState;
class Texture2D;

class TrianglesCommand : public RenderCommand {
public:
    using Triangles = TriangleData;

    TrianglesCommand();
    ~TrianglesCommand() override = default;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);
    // The form above with the texture's name and its alpha texture's (0 for none) given: set up
    // without a call, for what queues a command every frame.
    void init(float globalOrder, GLuint textureID, GLuint alphaTextureID, GLProgramState* glProgramState,
              BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
    {
        set(globalOrder, textureID, glProgramState, blendType, triangles, mv, flags);
        _alphaTextureID = alphaTextureID;
    }

    // Binds the texture(s), the blend function and the program state; once per batch.
    void useMaterial() const { applyMaterial(); }
    void applyMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLuint getAlphaTextureID() const { return _alphaTextureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Triangles& getTriangles() const { return _triangles; }
    VertexPosColorUV* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    const Mat4& getModelView() const { return _mv; }

protected:
    // What every form of init stores.
    void set(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
             const Triangles& triangles, const Mat4& mv, uint32_t flags)
    {
        RenderCommand::init(globalOrder, mv, flags);

        // Only whole triangles are drawn (a quad's six indices, the common case, need no check).
        _triangles = triangles;
        const int indexCount = triangles.indexCount;
        if (indexCount != 6 && indexCount % 3 != 0) _triangles.indexCount = indexCount - indexCount % 3;
        _mv = mv;

        if (_textureID != textureID || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
            _glProgramState != glProgramState) {
            _textureID = textureID;
            _blendType = blendType;
            _glProgramState = glProgramState;
            generateMaterialID();
        }
    }
    void generateMaterialID();

    // What the renderer reads of each queued command (type, material, triangles, model-view)
    // fills the first two cache lines; the material's parts, compared only when the command is
    // set up, come after.
    uint32_t _materialID = 0;
    GLuint _textureID = 0;
    Triangles _triangles;
    GLuint _alphaTextureID = 0;
    Mat4 _mv;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc{GL_ONE, GL_ZERO};
};

} // namespace rook
