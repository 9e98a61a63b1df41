// Connects the vertex layout of a 3D mesh to the attributes of a program state: for each mesh
// attribute that the program reads, the pointer into the mesh's vertex buffer. One binding
// exists per (mesh index data, program state) pair while it lives; with vertex array objects
// the whole set-up is recorded once and binding is one cached call.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "rook/foundation/Ref.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

class MeshIndexData;

class VertexAttribBinding : public Ref {
public:
    // The live binding of this pair when there is one; otherwise a new autoreleased one. Null
    // when either argument is null or the GL context reports no vertex attributes.
    static VertexAttribBinding* create(MeshIndexData* meshIndexData, GLProgramState* glProgramState);

    // Makes the mesh's buffers and attribute pointers current (inline with a vertex array object).
    void bind()
    {
        if (_handle)
            GL::bindVAO(_handle);
        else
            bindArrays();
    }
    void unbind()
    {
        if (_handle)
            GL::leaveVAO();
        else
            unbindArrays();
    }

    // Bit n set for each attribute location n that the binding enables.
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // The vertex array object, 0 when vertex array objects are not used.
    GLuint getVAO() const { return _handle; }

protected:
    VertexAttribBinding() = default;
    ~VertexAttribBinding() override;

    bool init(MeshIndexData* meshIndexData, GLProgramState* glProgramState);
    void parseAttributes();
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, GLvoid* pointer);
    void applyAttributes();
    void bindArrays();
    void unbindArrays();

    GLuint _handle = 0;
    MeshIndexData* _meshIndexData = nullptr; // retained
    GLProgramState* _glProgramState = nullptr; // retained
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
};

} // namespace rook
