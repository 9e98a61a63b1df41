// The buffers of a small mesh of bare positions (the sky quad and the sky cube): made with a
// vertex array object when the configuration supports them, drawn through it or by binding the
// buffers and pointing the position attribute at them, and deleted.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

namespace rook {

class Vec3;

// Uploads the corners and byte indices into new buffers (and a vertex array when supported).
void createPositionMesh(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer, const Vec3* corners,
                        size_t cornerCount, const GLubyte* indices, size_t indexCount);

// Deletes whichever of the three exist and zeroes them. Serves any mesh kept in these three.
void deleteMeshBuffers(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer);

// One draw of the mesh; counts one batch and vertexCount vertices in the statistics.
void drawPositionMesh(GLuint vao, GLuint vertexBuffer, GLuint indexBuffer, GLsizei indexCount, int vertexCount);

} // namespace rook
