/*
 * Turns an animation time into changes on a skeleton. An Animation passes the time, a weight and a
 * mix direction to its timelines in list order; they find the key frames around that time and
 * either move the current value towards the keyed one by the weight or, for attachments and draw
 * order, set it whole. The result builds on what the skeleton already holds, so the caller chooses
 * the starting pose, and later timelines blend over earlier ones. Key frames are found by binary
 * search and must be sorted by time. Bone, slot and constraint timelines leave an inactive target
 * alone.
 */
#include "third_party/spine/Animation.h"

#include <algorithm>
#include <cmath>

#include "third_party/spine/Degrees.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/VertexAttachment.h"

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
    // Finds the first frame strictly later than the time, so a time exactly on a key makes that
    // key the earlier frame, with a share of 0 on a linear curve.
    auto next = std::upper_bound(frames.begin(), frames.end(), time,
                                 [](float t, const Frame& frame) { return t < frame.time; });
    // Past the last key both pointers name the same frame, so interpolating between them holds its
    // value whatever the share.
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

// One coordinate of a cubic Bezier whose end points are 0 and 1: the term of the first end point
// vanishes and that of the last is plain t cubed.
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
    // A share of 0 holds the earlier value for the whole segment; the jump comes when the next key
    // itself becomes the earlier frame.
    case Stepped:
        return 0;
    case Bezier:
        break;
    }
    // x(t) rises from 0 to 1 (control x values lie within [0, 1]): find t for the percent, then y.
    float low = 0, high = 1;
    // Bisection works because x(t) does not fall. 24 halvings narrow t to about 6e-8, near the
    // resolution of a float. With cx1 0, cx2 1 and percent 0.5, x(0.5) = 0.375 + 0.125 = 0.5, so t
    // closes in on 0.5.
    for (int i = 0; i < 24; ++i) {
        const float mid = (low + high) / 2;
        if (bezierAt(mid, cx1, cx2) < percent)
            low = mid;
        else
            high = mid;
    }
    // The y control values are not limited here, so the share may go below 0 or above 1 and carry
    // a value past its keys.
    return bezierAt((low + high) / 2, cy1, cy2);
}

// Interpolates the N numbers with one shared curve. On false, out and beforeOut are left
// unwritten, so callers must return before reading them.
template <int N>
bool CurveTimeline<N>::valuesAt(float time, float* out, const Frame** beforeOut) const
{
    const Frame* before = nullptr;
    const Frame* after = nullptr;
    float share = 0;
    if (!frameSegment(frames, time, &before, &after, &share))
        return false;
    for (int i = 0; i < N; ++i)
        out[i] = before->values[i] + (after->values[i] - before->values[i]) * share;
    if (beforeOut)
        *beforeOut = before;
    return true;
}

// The body of valuesAt is visible only in this source file, so each frame size that a timeline
// uses must be instantiated here; a timeline with a new size needs its own line.
template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;
template class CurveTimeline<5>;
template class CurveTimeline<7>;

namespace {
// The frame at or before `time` of frames that hold (attachments, draw order); null before the
// first.
template <class Frame>
const Frame* heldFrame(const std::vector<Frame>& frames, float time)
{
    if (frames.empty() || time < frames.front().time)
        return nullptr;
    auto next = std::upper_bound(frames.begin(), frames.end(), time,
                                 [](float t, const Frame& frame) { return t < frame.time; });
    // The time is not before the first frame, so next is past the beginning and stepping back one
    // is valid.
    return &*(next - 1);
}

// Moves a value part of the way: from 10 towards 20 with alpha 0.25 gives 12.5. Alpha 0 leaves it
// unchanged.
void blend(float& value, float target, float alpha) { value += (target - value) * alpha; }
} // namespace

// Keyed angles are relative to the setup rotation. Between keys of 170 and -170 the difference of
// -340 wraps to 20, so halfway the angle is 180 and not 0.
void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTarget())];
    const Frame* before = nullptr;
    const Frame* after = nullptr;
    float share = 0;
    if (!bone.active || !frameSegment(frames, time, &before, &after, &share))
        return;
    // Keys turn the shorter way round from one to the next.
    const float angle = before->values[0] + wrapDegrees(after->values[0] - before->values[0]) * share;
    const float target = bone.data.rotation + angle;
    // Full weight stores the target itself. Going through the wrapped difference could end on the
    // same direction but whole turns away from it.
    if (alpha >= 1)
        bone.rotation = target;
    else
        bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTarget())];
    float v[2];
    if (!bone.active || !valuesAt(time, v))
        return;
    switch (getKind()) {
    case Translate:
        blend(bone.x, bone.data.x + v[0], alpha);
        blend(bone.y, bone.data.y + v[1], alpha);
        break;
    // Scale keys are factors of the setup scale, so a key of 1 means the setup size, while for
    // translation and shear that neutral key is 0.
    case Scale:
        blend(bone.scaleX, bone.data.scaleX * v[0], alpha);
        blend(bone.scaleY, bone.data.scaleY * v[1], alpha);
        break;
    default:
        blend(bone.shearX, bone.data.shearX + v[0], alpha);
        blend(bone.shearY, bone.data.shearY + v[1], alpha);
        break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTarget())];
    float v[4];
    if (!slot.bone.active || !valuesAt(time, v))
        return;
    blend(slot.r, v[0], alpha);
    blend(slot.g, v[1], alpha);
    blend(slot.b, v[2], alpha);
    blend(slot.a, v[3], alpha);
}

void TwoColorTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTarget())];
    float v[7];
    if (!slot.bone.active || !valuesAt(time, v))
        return;
    blend(slot.r, v[0], alpha);
    blend(slot.g, v[1], alpha);
    blend(slot.b, v[2], alpha);
    blend(slot.a, v[3], alpha);
    blend(slot.darkR, v[4], alpha);
    blend(slot.darkG, v[5], alpha);
    blend(slot.darkB, v[6], alpha);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float, MixDirection) const
{
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTarget())];
    if (!slot.bone.active)
        return;
    if (const Frame* frame = heldFrame(frames, time))
        skeleton.showAttachment(slot, frame->name);
}

// The attachment is part of the identity, so deform timelines of two attachments in the same slot
// count as different properties when animations are mixed.
PropertyId DeformTimeline::getPropertyId() const { return {static_cast<int>(getKind()), getTarget(), attachment->getId()}; }

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTarget())];
    const spine::Attachment* shown = slot.attachment;
    // The cast below needs a vertex attachment, so an empty slot and the two types without
    // deformable vertices leave here.
    if (!slot.bone.active || !shown || shown->getType() == AttachmentType::Region || shown->getType() == AttachmentType::Point)
        return;
    const auto* vertexAttachment = static_cast<const VertexAttachment*>(shown);
    // The shown attachment need not be the keyed one itself; it is enough that it names the keyed
    // one as the source of its deform.
    if (vertexAttachment->getDeformAttachment() != attachment)
        return;
    const Frame* before = nullptr;
    const Frame* after = nullptr;
    float share = 0;
    if (!frameSegment(frames, time, &before, &after, &share))
        return;
    // The loop reads the keyed attachment and writes the slot's deform up to this length, so both
    // attachments must agree on it.
    const size_t length = static_cast<size_t>(vertexAttachment->getDeformLength());
    if (static_cast<size_t>(attachment->getDeformLength()) != length)
        return;
    std::vector<float>& deform = slot.deform;
    // A buffer of another length holds no usable pose for this attachment. It is filled with the
    // setup state so that a partial alpha has something to blend from.
    if (deform.size() != length) {
        // From the setup pose: the vertices themselves, or no offsets for weighted ones.
        if (vertexAttachment->isWeighted())
            deform.assign(length, 0);
        else
            deform = vertexAttachment->vertices;
    }
    for (size_t i = 0; i < length; ++i) {
        const float from = before->valueAt(*attachment, i), to = after->valueAt(*attachment, i);
        const float target = from + (to - from) * share;
        deform[i] = alpha >= 1 ? target : deform[i] + (target - deform[i]) * alpha;
    }
}

// A key stores just a run of values. With offset 4 and two values, indices 4 and 5 get them added
// and the others stay at the setup value, or 0 when weighted.
float DeformTimeline::Frame::valueAt(const VertexAttachment& keyed, size_t index) const
{
    float value = keyed.isWeighted() ? 0 : keyed.vertices[index];
    const size_t first = static_cast<size_t>(offset);
    // The first test must come before the subtraction, which would wrap round for an index below
    // the offset.
    if (index >= first && index - first < values.size())
        value += values[index - first];
    return value;
}

// Rebuilds the whole order from the slot list. With three slots and the single move (0, 2), slot 0
// goes to place 2 and slots 1 and 2 fill places 0 and 1.
void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float, MixDirection) const
{
    const Frame* frame = heldFrame(frames, time);
    if (!frame)
        return;
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    const std::vector<std::unique_ptr<Slot>>& slots = skeleton.getSlots();
    // Null marks a place as still free, which the filling loop below relies on.
    drawOrder.assign(slots.size(), nullptr);
    for (const auto& [slot, place] : frame->moves)
        drawOrder[static_cast<size_t>(place)] = slots[static_cast<size_t>(slot)].get();
    // The slots not moved fill the places left, in their order.
    auto move = frame->moves.begin();
    size_t place = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        // One pass over the moves is enough because they are sorted by rising slot index; an
        // unsorted list would place a moved slot a second time.
        if (move != frame->moves.end() && static_cast<size_t>(move->first) == slot) {
            ++move;
            continue;
        }
        // Finds a free place before running off the end as long as the moves name distinct slots
        // and distinct places within the range.
        while (drawOrder[place])
            ++place;
        drawOrder[place++] = slots[slot].get();
    }
}

// All five numbers are interpolated, but just mix and softness use the result. The other three are
// switches, for which a value between two keys has no meaning, so they come from the earlier key.
void IkConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection direction) const
{
    spine::IkConstraint& constraint = *skeleton.getIkConstraints()[static_cast<size_t>(getTarget())];
    float v[5];
    const Frame* before = nullptr;
    if (!constraint.active || !valuesAt(time, v, &before))
        return;
    blend(constraint.mix, v[Mix], alpha);
    blend(constraint.softness, v[Softness], alpha);
    // An animation on its way out leaves the switches alone, so they do not override those of the
    // one replacing it.
    if (direction == MixDirection::In) {
        constraint.bendDirection = before->values[BendDirection] < 0 ? -1 : 1;
        constraint.compress = before->values[Compress] != 0;
        constraint.stretch = before->values[Stretch] != 0;
    }
}

void TransformConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    spine::TransformConstraint& constraint = *skeleton.getTransformConstraints()[static_cast<size_t>(getTarget())];
    float v[4];
    if (!constraint.active || !valuesAt(time, v))
        return;
    blend(constraint.rotateMix, v[0], alpha);
    blend(constraint.translateMix, v[1], alpha);
    blend(constraint.scaleMix, v[2], alpha);
    blend(constraint.shearMix, v[3], alpha);
}

void PathConstraintTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    PathConstraint& constraint = *skeleton.getPathConstraints()[static_cast<size_t>(getTarget())];
    float v[1];
    if (!constraint.active || !valuesAt(time, v))
        return;
    blend(getKind() == PathConstraintPosition ? constraint.position : constraint.spacing, v[0], alpha);
}

void PathConstraintMixTimeline::apply(Skeleton& skeleton, float time, float alpha, MixDirection) const
{
    PathConstraint& constraint = *skeleton.getPathConstraints()[static_cast<size_t>(getTarget())];
    float v[2];
    if (!constraint.active || !valuesAt(time, v))
        return;
    blend(constraint.rotateMix, v[0], alpha);
    blend(constraint.translateMix, v[1], alpha);
}

Animation::Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, std::vector<Event> events)
    : _name(name), _timelines(std::move(timelines)), _events(std::move(events))
{
    // Event reporting stops at the first event beyond the current time, which needs this order.
    // The stable sort keeps events of equal time in the order given.
    std::stable_sort(_events.begin(), _events.end(), [](const Event& x, const Event& y) { return x.time < y.time; });
    for (const auto& timeline : _timelines) {
        _duration = std::max(_duration, timeline->getDuration());
        _properties.push_back(timeline->getPropertyId());
    }
    // After the sort the last event is the latest, so events may extend the animation beyond its
    // last key frame.
    if (!_events.empty())
        _duration = std::max(_duration, _events.back().time);
    // Sorted for the binary search in keys(), which is asked once for each outgoing timeline
    // during a mix.
    std::sort(_properties.begin(), _properties.end());
}

bool Animation::keys(const PropertyId& property) const
{
    return std::binary_search(_properties.begin(), _properties.end(), property);
}

// List order matters: a deform timeline tests the attachment its slot shows at its turn, and two
// timelines on one property blend one over the other.
void Animation::apply(Skeleton& skeleton, float time, float alpha, MixDirection direction) const
{
    for (const auto& timeline : _timelines)
        timeline->apply(skeleton, time, alpha, direction);
}

} // namespace spine
