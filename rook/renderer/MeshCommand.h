// Draws indexed geometry from GL buffers, either with a material (each pass of its current
// technique) or with a program state and a state block. Consecutive mesh commands with the
// same material id share one beginBatch/endBatch.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/RenderCommand.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class Material;

class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;

    // Inline: every mesh queues its command with it every frame.
    void init(float globalZOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
              GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags)
    {
        _material = material;
        setGeometry(globalZOrder, vertexBuffer, indexBuffer, primitive, indexFormat, indexCount, mv, flags);
    }
    void init(float globalZOrder, GLuint textureID, GLProgramState* glProgramState, RenderState::StateBlock* stateBlock,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat, ssize_t indexCount,
              const Mat4& mv, uint32_t flags);

    void computeMaterialID(GLuint texID, GLProgramState* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                           const BlendFunc& blend);
    uint32_t getMaterialID() const { return _materialID; }

    // Inline for commands with a material, whose passes bind everything themselves.
    void beginBatch()
    {
        if (!_material) beginBatchWithState();
    }
    void drawBatched();
    void endBatch()
    {
        if (!_material) endBatchWithState();
    }
    void execute();

    GLuint getVertexBuffer() const { return _vertexBuffer; }
    GLuint getIndexBuffer() const { return _indexBuffer; }
    const Mat4& getModelView() const { return _mv; }

protected:
    void beginBatchWithState();
    void endBatchWithState();
    void setGeometry(float globalZOrder, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat,
                     ssize_t indexCount, const Mat4& mv, uint32_t flags)
    {
        RenderCommand::init(globalZOrder, mv, flags);
        _vertexBuffer = vertexBuffer;
        _indexBuffer = indexBuffer;
        _primitive = primitive;
        _indexFormat = indexFormat;
        _indexCount = indexCount;
        _mv = mv;
        _is3D = true;
    }
    void buildVAO();
    void releaseVAO();
    void countDraw();

    uint32_t _materialID = 0;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    int64_t _indexCount = 0;
    Mat4 _mv;
    Material* _material = nullptr;
    GLProgramState* _glProgramState = nullptr;
    RenderState::StateBlock* _stateBlock = nullptr;
    GLuint _textureID = 0;
};

} // namespace rook
