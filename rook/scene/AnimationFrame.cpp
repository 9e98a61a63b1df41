/*
 * Holds a retained sprite frame with its delay units and user information; creation, init and
 * cloning all hand the sprite frame to setSpriteFrame, which does the reference counting.
 */
#include "rook/scene/AnimationFrame.h"

#include <new>

#include "rook/foundation/Macros.h"
#include "rook/scene/SpriteFrame.h"

namespace rook {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    auto* frame = new (std::nothrow) AnimationFrame();
    if (!frame)
        return nullptr;
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

AnimationFrame::~AnimationFrame() { RK_SAFE_RELEASE(_spriteFrame); }

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo)
{
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    // The new frame is retained first, so setting the frame already held cannot drop its last
    // reference in between.
    RK_SAFE_RETAIN(frame);
    RK_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const
{
    // A frame without a sprite frame clones to one without.
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

} // namespace rook
