/*
 * Manages the key frame's own easing array and copies frames; setEasingParams is the one place
 * that allocates the array.
 */
#include "rook/editor-support/armature/data/FrameData.h"

#include <algorithm>

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

FrameData* FrameData::create() { return newAutoreleased<FrameData>(); }

FrameData::~FrameData() { delete[] easingParams; }

void FrameData::setEasingParams(const float* params, int count)
{
    delete[] easingParams;
    easingParams = nullptr;
    easingParamCount = 0;
    // Pointer and count were reset above, so a count of zero or less leaves a consistent empty
    // state.
    if (count <= 0)
        return;
    easingParams = new float[static_cast<size_t>(count)];
    easingParamCount = count;
    if (params != nullptr)
        std::copy(params, params + count, easingParams);
    else
        std::fill(easingParams, easingParams + count, 0.0f);
}

void FrameData::copy(const BaseData* other)
{
    // Needed because setEasingParams frees the old array before it reads the source, which here
    // would be the same array.
    if (other == this)
        return;
    BaseData::copy(other);
    // A plain pose ends here, keeping this frame's timing and easing.
    const auto* frame = dynamic_cast<const FrameData*>(other);
    if (frame == nullptr)
        return;
    displayIndex = frame->displayIndex;
    duration = frame->duration;
    easing = frame->easing;
    blendFunc = frame->blendFunc;
    tweenFrame = frame->tweenFrame;
    setEasingParams(frame->easingParams, frame->easingParamCount);
}

} // namespace rookstudio
