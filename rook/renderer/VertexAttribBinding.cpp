/*
 * Matches a mesh's interleaved vertex layout to the attributes a program reads and makes that
 * match current for drawing. create searches a shared list of live bindings before it builds one,
 * and init turns the layout into a pointer per attribute name plus a bit mask of locations. With
 * vertex array objects init records buffers and pointers once; otherwise bindArrays sets them
 * again on each bind. The list holds plain pointers, so the destructor has to take the binding
 * out.
 */
#include "rook/renderer/VertexAttribBinding.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/VertexBuffer.h"

namespace rook {

namespace {

// Every live binding (not retained), so that a pair gets one binding. Never destroyed: a binding
// leaves it in its destructor, which at exit may run after every static is gone.
std::vector<VertexAttribBinding*>& s_vertexAttribBindings = *new std::vector<VertexAttribBinding*>();
GLint s_maxVertexAttribs = 0;

// Attribute names by semantic.
const char* attributeName(int semantic)
{
    static const char* const names[GLProgram::VERTEX_ATTRIB_MAX] = {
        GLProgram::ATTRIBUTE_NAME_POSITION,     GLProgram::ATTRIBUTE_NAME_COLOR,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD,    GLProgram::ATTRIBUTE_NAME_TEX_COORD1,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD2,   GLProgram::ATTRIBUTE_NAME_TEX_COORD3,
        GLProgram::ATTRIBUTE_NAME_NORMAL,       GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT,
        GLProgram::ATTRIBUTE_NAME_BLEND_INDEX,  GLProgram::ATTRIBUTE_NAME_TANGENT,
        GLProgram::ATTRIBUTE_NAME_BINORMAL,
    };
    return semantic >= 0 && semantic < GLProgram::VERTEX_ATTRIB_MAX ? names[semantic] : nullptr;
}

GLuint bufferName(VertexBuffer* buffer) { return buffer ? buffer->getVBO() : 0; }
GLuint bufferName(IndexBuffer* buffer) { return buffer ? buffer->getVBO() : 0; }

} // namespace

VertexAttribBinding* VertexAttribBinding::create(MeshIndexData* meshIndexData, GLProgramState* glProgramState)
{
    if (!meshIndexData || !glProgramState)
        return nullptr;
    // A binding found here is returned without an extra retain, so a caller that keeps it must
    // retain it.
    for (VertexAttribBinding* binding : s_vertexAttribBindings) {
        if (binding->_meshIndexData == meshIndexData && binding->_glProgramState == glProgramState)
            return binding;
    }

    auto* binding = new (std::nothrow) VertexAttribBinding();
    if (!binding)
        return nullptr;
    // The list is filled only after init succeeds, so deleting a failed binding leaves no entry
    // behind.
    if (!binding->init(meshIndexData, glProgramState)) {
        delete binding;
        return nullptr;
    }
    binding->autorelease();
    s_vertexAttribBindings.push_back(binding);
    return binding;
}

VertexAttribBinding::~VertexAttribBinding()
{
    auto it = std::find(s_vertexAttribBindings.begin(), s_vertexAttribBindings.end(), this);
    if (it != s_vertexAttribBindings.end())
        s_vertexAttribBindings.erase(it);

    RK_SAFE_RELEASE(_meshIndexData);
    RK_SAFE_RELEASE(_glProgramState);
    _attributes.clear();

    if (_handle) {
        // Unbinding through the cache first keeps it from still naming the vertex array object
        // that is deleted next.
        GL::bindVAO(0);
        GL::extensions().deleteVertexArrays(1, &_handle);
        _handle = 0;
    }
}

bool VertexAttribBinding::init(MeshIndexData* meshIndexData, GLProgramState* glProgramState)
{
    // Zero means not read yet. A failed query puts zero back, so the next create asks GL again.
    if (s_maxVertexAttribs == 0) {
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &s_maxVertexAttribs);
        if (s_maxVertexAttribs <= 0) {
            s_maxVertexAttribs = 0;
            return false;
        }
    }

    meshIndexData->retain();
    _meshIndexData = meshIndexData;
    glProgramState->retain();
    _glProgramState = glProgramState;

    // Must come before the loop below: it clears the mask and creates the entries that
    // setVertexAttribPointer looks up.
    parseAttributes();

    MeshVertexData* vertexData = meshIndexData->getMeshVertexData();
    const GLsizei stride = vertexData ? vertexData->getSizePerVertex() : 0;
    const int count = vertexData ? vertexData->getMeshVertexAttribCount() : 0;
    uintptr_t offset = 0;
    for (int k = 0; k < count; ++k) {
        const MeshVertexAttrib& attrib = vertexData->getMeshVertexAttrib(k);
        if (const char* name = attributeName(attrib.vertexAttrib))
            setVertexAttribPointer(name, attrib.size, attrib.type, GL_FALSE, stride,
                                   reinterpret_cast<GLvoid*>(offset));
        // The offset grows for skipped attributes too, since their bytes are still in the vertex.
        // With a 12-byte position, a 12-byte normal and a texture coordinate, the last starts at
        // 24 even if the program ignores the normal.
        offset += static_cast<uintptr_t>(attrib.attribSizeBytes);
    }

    if (GL::useVertexArrays()) {
        GL::extensions().genVertexArrays(1, &_handle);
        GL::bindVAO(_handle);
        // glVertexAttribPointer captures the buffer bound at the time of the call, so this has to
        // precede applyAttributes.
        glBindBuffer(GL_ARRAY_BUFFER, bufferName(meshIndexData->getVertexBuffer()));
        for (GLuint i = 0; i < 32; ++i) {
            if (_vertexAttribsFlags & (1u << i))
                glEnableVertexAttribArray(i);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufferName(meshIndexData->getIndexBuffer()));
        applyAttributes();
        // The index buffer binding is part of the vertex array object. Clearing it before this
        // line would record 0 in the object and break indexed draws.
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return true;
}

// One disabled value per attribute of the program.
void VertexAttribBinding::parseAttributes()
{
    _attributes.clear();
    _vertexAttribsFlags = 0;
    GLProgram* program = _glProgramState->getGLProgram();
    if (!program)
        return;
    for (auto& entry : program->getVertexAttribs()) {
        VertexAttrib* attrib = program->getVertexAttrib(entry.first);
        _attributes.emplace(entry.first, VertexAttribValue(attrib));
    }
}

// Attributes the program does not read are skipped.
void VertexAttribBinding::setVertexAttribPointer(const std::string& name, GLint size, GLenum type,
                                                 GLboolean normalized, GLsizei stride, GLvoid* pointer)
{
    auto it = _attributes.find(name);
    if (it == _attributes.end() || !it->second.getVertexAttrib())
        return;
    it->second.setPointer(size, type, normalized, stride, pointer);
    const GLuint index = it->second.getVertexAttrib()->index;
    // The mask has 32 bits, and a shift by 32 or more is undefined. Location 3 sets bit 3, value
    // 8.
    if (index < 32)
        _vertexAttribsFlags |= 1u << index;
}

void VertexAttribBinding::applyAttributes()
{
    for (auto& entry : _attributes) {
        // Values still disabled, such as those of attributes the mesh lacks, are passed over.
        if (entry.second.isEnabled())
            entry.second.apply();
    }
}

void VertexAttribBinding::bindArrays()
{
    // The buffers are bound outside any vertex array object.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, bufferName(_meshIndexData->getVertexBuffer()));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bufferName(_meshIndexData->getIndexBuffer()));
    GL::enableVertexAttribs(_vertexAttribsFlags);
    applyAttributes();
}

void VertexAttribBinding::unbindArrays()
{
    // Only the two buffer bindings are cleared; the attribute arrays stay enabled.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace rook
