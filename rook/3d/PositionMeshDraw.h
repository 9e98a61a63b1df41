// Draws a mesh of bare positions (the sky quad and the sky cube) from its buffers: through its
// vertex array object when it has one, else by binding the buffers and pointing the position
// attribute at them. The draw counts one batch and vertexCount vertices in the statistics.
#pragma once

#include <GLES2/gl2.h>

namespace rook {

void drawPositionMesh(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer, GLsizei indexCount, int vertexCount);

} // namespace rook
