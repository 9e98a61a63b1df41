/*
 * Keeps a render's flags and its hold on a reference-counted state block. The constructor takes
 * one hold and the destructor gives one back; copyAttributesTo() swaps the target's hold for one
 * on this block.
 */
#include "rook/particle3d/Particle3DRender.h"

#include <GLES2/gl2.h>

#include "rook/foundation/Macros.h"

namespace rook {

RenderState::StateBlock* Particle3DRender::createParticleStateBlock()
{
    RenderState::StateBlock* block = RenderState::StateBlock::create();
    // This hold passes to the caller, who must release it; the constructor's is released in the
    // destructor.
    RK_SAFE_RETAIN(block);
    if (block) {
        block->setCullFace(false);
        block->setCullFaceSide(GL_BACK);
        block->setDepthTest(false);
        block->setDepthWrite(false);
        block->setBlend(true);
    }
    return block;
}

Particle3DRender::Particle3DRender()
{
    _stateBlock = createParticleStateBlock();
}

Particle3DRender::~Particle3DRender()
{
    RK_SAFE_RELEASE(_stateBlock);
}

void Particle3DRender::setDepthTest(bool enabled)
{
    _depthTest = enabled;
    if (_stateBlock)
        _stateBlock->setDepthTest(enabled);
}

void Particle3DRender::setDepthWrite(bool enabled)
{
    _depthWrite = enabled;
    if (_stateBlock)
        _stateBlock->setDepthWrite(enabled);
}

void Particle3DRender::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_stateBlock)
        _stateBlock->setBlendFunc(blendFunc);
}

void Particle3DRender::copyAttributesTo(Particle3DRender* target)
{
    // From here on a setter called on either render changes the block of both, while the flags
    // copied below stay separate.
    setRetained(target->_stateBlock, _stateBlock);
    target->_isVisible = _isVisible;
    target->_rendererScale = _rendererScale;
    target->_depthTest = _depthTest;
    target->_depthWrite = _depthWrite;
}

} // namespace rook
