// One drawing pass of a technique: a program state with its uniform values and the pass's own
// render state, inheriting fixed-function states from its technique and material.
#pragma once

#include <cstdint>

#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class Technique;

class Pass : public RenderState {
    friend class Material;

public:
    static Pass* create(Technique* parent);
    static Pass* createWithGLProgramState(Technique* parent, GLProgramState* programState);

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* glProgramState);

    // Makes the program current with the built-ins for the model-view, uploads the uniforms
    // and applies the render states of the pass, its technique and its material.
    void bind(const Mat4& modelView);
    void bind(const Mat4& modelView, bool bindAttributes);
    void unbind();

    Pass* clone() const;
    uint32_t getHash() const;

    Technique* getTechnique() const;

protected:
    Pass();
    ~Pass() override;

    GLProgramState* effectiveGLProgramState() const;

    GLProgramState* _glProgramState = nullptr;
};

} // namespace rook
