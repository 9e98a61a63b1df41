#include "rook/particle3d/Particle3DRender.h"

#include <GLES2/gl2.h>

#include "rook/foundation/Macros.h"

namespace rook {

Particle3DRender::Particle3DRender()
{
    _stateBlock = RenderState::StateBlock::create();
    RK_SAFE_RETAIN(_stateBlock);
    if (_stateBlock) {
        _stateBlock->setCullFace(false);
        _stateBlock->setCullFaceSide(GL_BACK);
        _stateBlock->setDepthTest(false);
        _stateBlock->setDepthWrite(false);
        _stateBlock->setBlend(true);
    }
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
    setRetained(target->_stateBlock, _stateBlock);
    target->_isVisible = _isVisible;
    target->_rendererScale = _rendererScale;
    target->_depthTest = _depthTest;
    target->_depthWrite = _depthWrite;
}

} // namespace rook
