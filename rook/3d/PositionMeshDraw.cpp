#include "rook/3d/PositionMeshDraw.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rook {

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

    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertexCount);
    }
}

} // namespace rook
