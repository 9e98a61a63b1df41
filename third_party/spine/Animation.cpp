#include "third_party/spine/Animation.h"

#include <algorithm>
#include <cmath>

#include "third_party/spine/Skeleton.h"

namespace spine {

namespace {

// The segment of key frames around `time`: the earlier frame, the later one (the earlier
// again at or after the last frame) and the share of the way between them after the curve.
// False before the first frame.
template <class Frame>
bool frameSegment(const std::vector<Frame>& frames, float time, const Frame** before, const Frame** after, float* share)
{
    if (frames.empty() || time < frames.front().time)
        return false;
    auto next = std::upper_bound(frames.begin(), frames.end(), time,
                                 [](float t, const Frame& frame) { return t < frame.time; });
    if (next == frames.end()) {
        *before = *after = &frames.back();
        *share = 0;
        return true;
    }
    const Frame& previous = *(next - 1);
    *before = &previous;
    *after = &*next;
    const float span = next->time - previous.time;
    *share = span > 0 ? previous.curve.apply((time - previous.time) / span) : 1;
    return true;
}

float bezierAt(float t, float c1, float c2)
{
    const float u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

} // namespace

float Curve::apply(float percent) const
{
    switch (kind) {
    case Linear:
        return percent;
    case Stepped:
        return 0;
    case Bezier:
        break;
    }
    // x(t) rises from 0 to 1 (control x values lie within [0, 1]): find t for the percent, then y.
    float low = 0, high = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) / 2;
        if (bezierAt(mid, cx1, cx2) < percent)
            low = mid;
        else
            high = mid;
    }
    return bezierAt((low + high) / 2, cy1, cy2);
}

template <int N>
bool CurveTimeline<N>::valuesAt(float time, float* out) const
{
    const Frame* before = nullptr;
    const Frame* after = nullptr;
    float share = 0;
    if (!frameSegment(frames, time, &before, &after, &share))
        return false;
    for (int i = 0; i < N; ++i)
        out[i] = before->values[i] + (after->values[i] - before->values[i]) * share;
    return true;
}

template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    const Frame* before = nullptr;
    const Frame* after = nullptr;
    float share = 0;
    if (!frameSegment(frames, time, &before, &after, &share))
        return;
    // Keys turn the shorter way round from one to the next.
    const float angle = before->values[0] + std::remainder(after->values[0] - before->values[0], 360.0f) * share;
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTarget())];
    const float target = bone.data.rotation + angle;
    if (alpha >= 1)
        bone.rotation = target;
    else
        bone.rotation += std::remainder(target - bone.rotation, 360.0f) * alpha;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    float v[2];
    if (!valuesAt(time, v))
        return;
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTarget())];
    float targetX, targetY;
    if (getKind() == Translate) {
        targetX = bone.data.x + v[0];
        targetY = bone.data.y + v[1];
        bone.x += (targetX - bone.x) * alpha;
        bone.y += (targetY - bone.y) * alpha;
    } else {
        targetX = bone.data.scaleX * v[0];
        targetY = bone.data.scaleY * v[1];
        bone.scaleX += (targetX - bone.scaleX) * alpha;
        bone.scaleY += (targetY - bone.scaleY) * alpha;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const
{
    float v[4];
    if (!valuesAt(time, v))
        return;
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTarget())];
    slot.r += (v[0] - slot.r) * alpha;
    slot.g += (v[1] - slot.g) * alpha;
    slot.b += (v[2] - slot.b) * alpha;
    slot.a += (v[3] - slot.a) * alpha;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float) const
{
    if (frames.empty() || time < frames.front().time)
        return;
    auto next = std::upper_bound(frames.begin(), frames.end(), time,
                                 [](float t, const Frame& frame) { return t < frame.time; });
    skeleton.showAttachment(*skeleton.getSlots()[static_cast<size_t>(getTarget())], (next - 1)->name);
}

Animation::Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, std::vector<Event> events)
    : _name(name), _timelines(std::move(timelines)), _events(std::move(events))
{
    std::stable_sort(_events.begin(), _events.end(), [](const Event& x, const Event& y) { return x.time < y.time; });
    for (const auto& timeline : _timelines) {
        _duration = std::max(_duration, timeline->getDuration());
        _properties.push_back(timeline->getPropertyId());
    }
    if (!_events.empty())
        _duration = std::max(_duration, _events.back().time);
    std::sort(_properties.begin(), _properties.end());
}

bool Animation::keys(int propertyId) const
{
    return std::binary_search(_properties.begin(), _properties.end(), propertyId);
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const
{
    for (const auto& timeline : _timelines)
        timeline->apply(skeleton, time, alpha);
}

} // namespace spine
