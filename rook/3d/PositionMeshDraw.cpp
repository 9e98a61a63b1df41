/*
 * Uploads, draws and frees small indexed triangle meshes that carry positions alone. A non-zero
 * vao selects drawing through the vertex array; otherwise the buffers are bound and the attribute
 * is pointed for that draw.
 */
#include "rook/3d/PositionMeshDraw.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rook {

void createPositionMesh(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer, const Vec3* corners,
                        size_t cornerCount, const GLubyte* indices, size_t indexCount)
{
    // Without vertex array support vao is not written, and the other two functions test it, so
    // callers must pass it in as 0.
    const bool useVAO = GL::useVertexArrays();
    if (useVAO) {
        GL::extensions().genVertexArrays(1, &vao);
        GL::bindVAO(vao);
    }
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cornerCount * sizeof(Vec3)), corners, GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Indices are single bytes, so their count is also the size in bytes.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount), indices, GL_STATIC_DRAW);
    if (useVAO) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        // The vertex array records the element buffer binding, so it is unbound before that buffer
        // is; the other way round it would lose its indices.
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void deleteMeshBuffers(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer)
{
    // Zero names are skipped and deleted ones are zeroed, so a second call does nothing.
    if (vertexBuffer)
        glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer)
        glDeleteBuffers(1, &indexBuffer);
    vertexBuffer = indexBuffer = 0;
    if (vao) {
        GL::bindVAO(0);
        GL::extensions().deleteVertexArrays(1, &vao);
        vao = 0;
    }
}

void drawPositionMesh(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer, GLsizei indexCount, int vertexCount)
{
    if (vao) {
        GL::bindVAO(vao);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, nullptr);
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    // Statistics are counted on both paths, and left out when there is no renderer.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertexCount);
    }
}

} // namespace rook
