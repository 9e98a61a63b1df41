// One drawing pass of a technique: a program state with its uniform values and the pass's own
// render state, inheriting fixed-function states from its technique and material.
#pragma once

#include <cstdint>

#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class Technique;
class VertexAttribBinding;

class Pass : public RenderState {
    friend class Material;

public:
    static Pass* create(Technique* parent);
    static Pass* createWithGLProgramState(Technique* parent, GLProgramState* programState);

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* glProgramState);

    // The mesh attribute pointers bound before each draw of the pass (retained; may be null).
    void setVertexAttribBinding(VertexAttribBinding* binding);
    VertexAttribBinding* getVertexAttributeBinding() const { return _vertexAttribBinding; }

    // Binds the vertex attribute binding (when asked and there is one), makes the program
    // current with the built-ins for the model-view, uploads the uniforms and applies the render
    // states of the pass, its technique and its material.
    void bind(const Mat4& modelView);
    void bind(const Mat4& modelView, bool bindAttributes);
    void unbind();
    // Whether the pass has a program to draw with: its own program state or the one of the node
    // its material belongs to. A mesh command draws nothing for a pass without one.
    bool hasProgram() const { return effectiveGLProgramState() != nullptr; }

    Pass* clone() const;
    uint32_t getHash() const;

    Technique* getTechnique() const;

protected:
    Pass();
    ~Pass() override;

    GLProgramState* effectiveGLProgramState() const;

    GLProgramState* _glProgramState = nullptr;
    VertexAttribBinding* _vertexAttribBinding = nullptr;
};

} // namespace rook
