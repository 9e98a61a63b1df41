// One frame of a frame-by-frame animation: a sprite frame shown for a number of delay units,
// with optional user information that the playing action sends out when the frame is shown.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rook {

class SpriteFrame;

class AnimationFrame : public Ref, public Clonable {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    AnimationFrame() = default;
    ~AnimationFrame() override;
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // A new autoreleased frame with a clone of the sprite frame, the same delay units and a copy
    // of the user information.
    AnimationFrame* clone() const override;

protected:
    SpriteFrame* _spriteFrame = nullptr; // retained
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

} // namespace rook
