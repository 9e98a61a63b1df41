// Plays a frame animation on a sprite: over its duration the sprite shows each frame of the
// animation from the moment its share of the loop begins, loop after loop; the sprite's own
// frame comes back at the end when the animation asks for it. Every frame that carries user
// information is announced, as it is shown, through the custom event
// "RKAnimationFrameDisplayedNotification", whose user data points to a FrameDisplayedInfo.
#pragma once

#include <vector>

#include "rook/foundation/Value.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class Animation;
class EventCustom;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static const char* const FRAME_DISPLAYED_EVENT; // "RKAnimationFrameDisplayedNotification"

    // What a frame-displayed event carries.
    struct FrameDisplayedInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    // Null (with a logged line) for a null animation.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    // Does not recompute the split times: those belong to the animation given at initialisation.
    void setAnimation(Animation* animation);
    int getCurrentFrameIndex() const { return _currentFrameIndex; }

    Animate* clone() const override;
    // The frames in reverse order, with the same delay per unit, loops and restore flag.
    Animate* reverse() const override;
    // The target must be a Sprite; on any other node the action shows nothing.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    bool initWithAnimation(Animation* animation);

public:
    Animate() = default;
    ~Animate() override;

protected:
    Sprite* sprite() const;

    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    SpriteFrame* _origFrame = nullptr; // retained
    int _currentFrameIndex = 0;
    unsigned int _executedLoops = 0;
    Animation* _animation = nullptr;   // retained
    EventCustom* _frameDisplayedEvent = nullptr; // owned
    FrameDisplayedInfo _frameDisplayedInfo;
};

} // namespace rook
