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
    auto* material = technique ? static_cast<Material*>(technique->getParent()) : nullptr;
    Node* target = material ? material->getTarget() : nullptr;
    return target ? target->getGLProgramState() : nullptr;
}

void Pass::bind(const Mat4& modelView, bool bindAttributes)
{
    if (bindAttributes) {
        if (_vertexAttribBinding)
            _vertexAttribBinding->bind();
        else
            GL::unbindLeftVAO();
    }
    if (GLProgramState* programState = effectiveGLProgramState()) {
        programState->applyGLProgram(modelView);
        programState->applyUniforms();
    }
    RenderState::bind(this);
}

void Pass::unbind()
{
    RenderState::StateBlock::restore(0);
    if (_vertexAttribBinding) _vertexAttribBinding->unbind();
}

Pass* Pass::clone() const
{
    auto* pass = new (std::nothrow) Pass();
    if (!pass) return nullptr;
    RenderState::copyInto(pass);
    if (_glProgramState) pass->setGLProgramState(_glProgramState->clone());
    pass->setVertexAttribBinding(_vertexAttribBinding);
    pass->autorelease();
    return pass;
}

uint32_t Pass::getHash() const
{
    uint32_t programName = _glProgramState && _glProgramState->getGLProgram() ? _glProgramState->getGLProgram()->getProgram() : 0;
    uint32_t textureName = _texture ? _texture->getName() : 0xFFFFFFFF;
    uint32_t stateHash = _state ? _state->getHash() : 0;
    const_cast<Pass*>(this)->_hashDirty = false;
    return programName ^ textureName ^ stateHash;
}

} // namespace rook
