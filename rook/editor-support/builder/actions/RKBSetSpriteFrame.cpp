#include "rook/editor-support/builder/actions/RKBSetSpriteFrame.h"

#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rookbuilder {

RKBSetSpriteFrame* RKBSetSpriteFrame::create(rook::SpriteFrame* spriteFrame)
{
    return rook::createAutoreleased<RKBSetSpriteFrame>([&](RKBSetSpriteFrame* action) {
        rook::setRetained(action->_spriteFrame, spriteFrame);
        return true;
    });
}

RKBSetSpriteFrame::~RKBSetSpriteFrame()
{
    if (_spriteFrame)
        _spriteFrame->release();
}

RKBSetSpriteFrame* RKBSetSpriteFrame::clone() const
{
    return create(_spriteFrame);
}

void RKBSetSpriteFrame::update(float)
{
    if (auto* sprite = dynamic_cast<rook::Sprite*>(_target); sprite && _spriteFrame)
        sprite->setSpriteFrame(_spriteFrame);
}

} // namespace rookbuilder
