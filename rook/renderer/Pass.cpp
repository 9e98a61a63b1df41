/*
 * Prepares GL for one drawing pass: vertex attributes, then program and uniforms, then the
 * fixed-function states of the pass and its parents. bind and unbind go through the whole parent
 * chain each time. bindForDraw and unbindAfterDraw serve mesh commands and use a cached fold of
 * the chain, checked against version numbers before use. A pass retains its program state and
 * attribute binding, while create stores the parent without retaining it.
 */
#include "rook/renderer/Pass.h"

#include <new>

#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Technique.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/VertexAttribBinding.h"
#include "rook/scene/Node.h"

namespace rook {

Pass::Pass() = default;

Pass::~Pass()
{
    if (_glProgramState) _glProgramState->release();
    if (_vertexAttribBinding) _vertexAttribBinding->release();
}

Pass* Pass::create(Technique* parent)
{
    auto* pass = new (std::nothrow) Pass();
    if (!pass) return nullptr;
    pass->_parent = parent;
    pass->autorelease();
    return pass;
}

Pass* Pass::createWithGLProgramState(Technique* parent, GLProgramState* programState)
{
    Pass* pass = create(parent);
    if (pass) pass->setGLProgramState(programState);
    return pass;
}

Technique* Pass::getTechnique() const { return static_cast<Technique*>(_parent); }

void Pass::setGLProgramState(GLProgramState* glProgramState)
{
    if (_glProgramState == glProgramState) return;
    // The new state is retained before the old one is released, in case the old one holds the last
    // reference to it.
    if (glProgramState) glProgramState->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = glProgramState;
    _hashDirty = true;
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding)
{
    if (_vertexAttribBinding == binding) return;
    if (binding) binding->retain();
    if (_vertexAttribBinding) _vertexAttribBinding->release();
    _vertexAttribBinding = binding;
}

void Pass::bind(const Mat4& modelView) { bind(modelView, true); }

// A pass without a program state of its own draws with the one of the node its material
// belongs to.
GLProgramState* Pass::effectiveGLProgramState() const
{
    if (_glProgramState) return _glProgramState;
    RenderState* technique = _parent;
    // The cast relies on the chain being pass, technique, material. A missing link or target gives
    // null rather than a failure.
    auto* material = technique ? static_cast<Material*>(technique->getParent()) : nullptr;
    Node* target = material ? material->getTarget() : nullptr;
    return target ? target->getGLProgramState() : nullptr;
}

// Inline in bindForDraw, which every mesh command's pass calls.
inline __attribute__((always_inline)) void Pass::bindProgram(const Mat4& modelView, bool bindAttributes)
{
    // With no attribute binding of its own, the pass must not draw with a vertex array object left
    // bound by an earlier draw, which would bring its own attribute pointers.
    if (bindAttributes) {
        if (_vertexAttribBinding)
            _vertexAttribBinding->bind();
        else
            GL::unbindLeftVAO();
    }
    if (GLProgramState* programState = effectiveGLProgramState()) programState->applyForDraw(modelView);
}

void Pass::bind(const Mat4& modelView, bool bindAttributes)
{
    bindProgram(modelView, bindAttributes);
    RenderState::bind(this);
}

void Pass::unbind()
{
    RenderState::StateBlock::restore(0);
    if (_vertexAttribBinding) _vertexAttribBinding->unbind();
}

void Pass::unbindAfterDraw()
{
    if (GL::isFixedStateHeld())
        RenderState::StateBlock::restoreLater();
    else
        RenderState::StateBlock::restore(0);
    if (_vertexAttribBinding) _vertexAttribBinding->unbind();
}

inline __attribute__((always_inline)) bool Pass::foldedStatesHold()
{
    FoldedStates& f = _folded;
    // Nothing has been folded yet, so there is nothing to compare.
    if (f.depth == 0) return false;
    // Nothing changed anywhere since they were last found the same.
    const uint64_t last = lastVersion();
    if (f.checked == last) return true;
    // Tested after the version check on purpose. While nothing changes, a chain that is too deep
    // counts as holding and goes straight to the long way; after a change it is folded again,
    // since it may have become shorter.
    if (f.depth < 0) return false;
    const RenderState* rs = this;
    for (int i = 0; i < f.depth; ++i, rs = rs->getParent()) {
        // Both the object and its block version must match, as a parent may have been replaced by
        // another whose block is different.
        if (rs != f.levels[i]) return false;
        const StateBlock* block = rs->getStateBlock();
        if ((block ? block->getVersion() : 0) != f.blockVersions[i]) return false;
    }
    // The chain now goes on above the levels that were folded, so a new parent could add states.
    if (rs) return false;
    // Some unrelated block changed; noting the new version lets the next call return without the
    // walk.
    f.checked = last;
    return true;
}

void Pass::foldStates()
{
    FoldedStates& f = _folded;
    f.checked = lastVersion();
    int depth = 0;
    for (const RenderState* rs = this; rs; rs = rs->getParent()) {
        // A fourth level does not fit in the three slots. The version stored above stays valid for
        // this result too.
        if (depth == kFoldedLevels) {
            f.depth = -1;
            return;
        }
        const StateBlock* block = rs->getStateBlock();
        f.levels[depth] = rs;
        f.blockVersions[depth] = block ? block->getVersion() : 0;
        ++depth;
    }
    // From the top (the material) down to the pass, each block overriding what it sets.
    StateBlock& folded = f.block;
    folded._bits = 0;
    // With blending and depth test enabled by the material and blending disabled by the pass, the
    // fold has blending off, depth test on and both bits set.
    for (int i = depth - 1; i >= 0; --i) {
        const StateBlock* b = f.levels[i]->getStateBlock();
        if (!b) continue;
        const long bits = b->_bits;
        if (bits & StateBlock::RS_BLEND) folded._blendEnabled = b->_blendEnabled;
        // Source and destination share one bit, so a level overrides both or neither.
        if (bits & StateBlock::RS_BLEND_FUNC) {
            folded._blendSrc = b->_blendSrc;
            folded._blendDst = b->_blendDst;
        }
        if (bits & StateBlock::RS_CULL_FACE) folded._cullFaceEnabled = b->_cullFaceEnabled;
        if (bits & StateBlock::RS_CULL_FACE_SIDE) folded._cullFaceSide = b->_cullFaceSide;
        if (bits & StateBlock::RS_FRONT_FACE) folded._frontFace = b->_frontFace;
        if (bits & StateBlock::RS_DEPTH_TEST) folded._depthTestEnabled = b->_depthTestEnabled;
        if (bits & StateBlock::RS_DEPTH_WRITE) folded._depthWriteEnabled = b->_depthWriteEnabled;
        if (bits & StateBlock::RS_DEPTH_FUNC) folded._depthFunction = b->_depthFunction;
        folded._bits |= bits;
    }
    f.depth = depth;
}

inline __attribute__((always_inline)) void Pass::bindFoldedStates()
{
    if (!foldedStatesHold()) foldStates();
    if (_folded.depth < 0) {
        RenderState::bind(this);
        return;
    }
    if (_texture) GL::bindTexture2D(_texture->getName());
    // The bits name the states about to be set, so the restore can leave those alone and put back
    // just the others that earlier draws changed. The block is then bound without a restore of its
    // own.
    StateBlock::restore(_folded.block._bits);
    _folded.block.bindNoRestore();
}

void Pass::bindForDraw(const Mat4& modelView)
{
    bindProgram(modelView, true);
    bindFoldedStates();
}

Pass* Pass::clone() const
{
    auto* pass = new (std::nothrow) Pass();
    if (!pass) return nullptr;
    RenderState::copyInto(pass);
    // The program state is cloned so that uniforms set on the copy do not reach the original,
    // while the attribute binding below is shared and retained once more.
    if (_glProgramState) pass->setGLProgramState(_glProgramState->clone());
    pass->setVertexAttribBinding(_vertexAttribBinding);
    pass->autorelease();
    return pass;
}

uint32_t Pass::getHash() const
{
    // Only the pass's own program counts, not one borrowed from the target node. A missing program
    // or state block adds 0 and a missing texture 0xFFFFFFFF; program 3 and texture 5 with no
    // state block give 3 ^ 5 = 6.
    uint32_t programName = _glProgramState && _glProgramState->getGLProgram() ? _glProgramState->getGLProgram()->getProgram() : 0;
    uint32_t textureName = _texture ? _texture->getName() : 0xFFFFFFFF;
    uint32_t stateHash = _state ? _state->getHash() : 0;
    const_cast<Pass*>(this)->_hashDirty = false;
    return programName ^ textureName ^ stateHash;
}

} // namespace rook
