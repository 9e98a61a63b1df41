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
    // bind(modelView, true) and unbind() around a draw that the caller makes in between, for
    // mesh commands. The fixed-function states of the pass, its technique and its material come
    // folded into one block, made again only when one of them changed (their versions); while
    // the renderer holds the fixed-function state, the states are put back when something else
    // binds states or the hold ends rather than after each draw. GL sees the same states at the
    // draw and after the run.
    void bindForDraw(const Mat4& modelView);
    void unbindAfterDraw();
    // Whether the pass has a program to draw with: its own program state or the one of the node
    // its material belongs to. A mesh command draws nothing for a pass without one.
    bool hasProgram() const { return _glProgramState || effectiveGLProgramState(); }

    Pass* clone() const;
    uint32_t getHash() const;

    Technique* getTechnique() const;

protected:
    Pass();
    ~Pass() override;

    GLProgramState* effectiveGLProgramState() const;
    // The attribute binding (when asked), the program with its built-ins and the uniforms.
    void bindProgram(const Mat4& modelView, bool bindAttributes);
    // The texture of the pass and the states of its chain, folded when they changed.
    void bindFoldedStates();

    GLProgramState* _glProgramState = nullptr;
    VertexAttribBinding* _vertexAttribBinding = nullptr;

    // The states of the pass and of the render states above it, folded as RenderState::bind
    // applies them (each state as the lowest block that overrides it sets it), with the render
    // states and block versions (0 for none) they were folded from, and the last version given
    // (RenderState::lastVersion) when they were last found the same. depth is 0 before the first
    // fold; a chain deeper than kFoldedLevels is bound the long way (depth -1).
    static constexpr int kFoldedLevels = 3;
    struct FoldedStates {
        int depth = 0;
        uint64_t checked = 0;
        const RenderState* levels[kFoldedLevels] = {};
        uint64_t blockVersions[kFoldedLevels] = {};
        StateBlock block;
    };
    bool foldedStatesHold();
    void foldStates();
    FoldedStates _folded;
};

} // namespace rook
