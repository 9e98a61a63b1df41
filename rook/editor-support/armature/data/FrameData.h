// rookstudio::FrameData: one key frame of a bone's track: the bone's pose from this frame on, when
// it starts and for how long, how the tween eases towards the next key frame, which display the
// bone shows, its blend function, and an event, a movement for a child armature and sounds to
// report when the frame is reached.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/BaseData.h"

namespace rookstudio {

class FrameData : public BaseData {
public:
    static FrameData* create();

    FrameData() = default;
    ~FrameData() override;

    // The pose; from another key frame also its display index, duration, easing (with its own
    // copy of the parameters), blend function and tween flag. The frame index and the four
    // names stay.
    void copy(const BaseData* other) override;

    // Replaces the easing parameters with a copy of count values (none when count is 0).
    void setEasingParams(const float* params, int count);

    int frameIndex = 0;
    int duration = 1;
    int easing = 0;
    int easingParamCount = 0;
    float* easingParams = nullptr; // owned, easingParamCount values
    bool tweenFrame = true;
    int displayIndex = 0;
    rook::BlendFunc blendFunc = rook::BlendFunc::ALPHA_PREMULTIPLIED;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;

    FrameData(const FrameData&) = delete;
    FrameData& operator=(const FrameData&) = delete;
};

} // namespace rookstudio
