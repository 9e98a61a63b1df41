// Animations: timelines of key frames that pose bones, slots, the draw order and constraints
// over time, and the events they fire. Between two key frames a value follows the earlier
// frame's curve: linear, stepped (the earlier value holds) or a cubic Bezier from (0, 0) to
// (1, 1) through two control points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "third_party/spine/SkeletonData.h"

namespace spine {

class Skeleton;
class VertexAttachment;

// One event fired by an animation: its kind and its values at that key.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1, balance = 0; // of the event's sound, when it has one
};

struct Curve {
    enum Kind { Linear, Stepped, Bezier } kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The share of the way from the earlier to the later value at `percent` of the time.
    float apply(float percent) const;
};

// Which way an animation is being mixed: in (or applied alone), or out while another takes
// over. Keyed choices that cannot be blended (an IK chain's bend direction, say) change only
// on the way in.
enum class MixDirection { In, Out };

// The property a timeline keys: its kind, the bone, slot or constraint, and for deform keys the
// attachment.
struct PropertyId {
    int kind = 0;
    int target = 0;
    uint32_t attachment = 0;
    bool operator<(const PropertyId& other) const
    {
        return std::tie(kind, target, attachment) < std::tie(other.kind, other.target, other.attachment);
    }
    bool operator==(const PropertyId& other) const
    {
        return kind == other.kind && target == other.target && attachment == other.attachment;
    }
};

class Timeline {
public:
    // What a timeline keys: bones' rotation, translation, scale and shear; slots' colour,
    // two colours, attachment and deform; the draw order; constraints' values.
    enum Kind {
        Rotate,
        Translate,
        Scale,
        Color,
        Attachment,
        Shear,
        TwoColor,
        Deform,
        DrawOrder,
        IkConstraint,
        TransformConstraint,
        PathConstraintPosition,
        PathConstraintSpacing,
        PathConstraintMix,
    };

    Timeline(Kind kind, int target) : _kind(kind), _target(target) {}
    virtual ~Timeline() = default;

    Kind getKind() const { return _kind; }
    // The bone, slot or constraint index (0 for the draw order).
    int getTarget() const { return _target; }
    // The key of the property: one per kind and target (and attachment).
    virtual PropertyId getPropertyId() const { return {static_cast<int>(_kind), _target, 0}; }
    // Whether the keys choose rather than blend (attachments, draw order): they are applied
    // whole or not at all.
    bool isDiscrete() const { return _kind == Attachment || _kind == DrawOrder; }
    virtual float getDuration() const = 0;
    // Poses the property for the animation time: alpha 1 sets the keyed value, less moves the
    // current value that share of the way to it. Before the first key frame nothing changes.
    virtual void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const = 0;

private:
    Kind _kind;
    int _target;
};

// Key frames of one to seven numbers.
template <int N>
class CurveTimeline : public Timeline {
public:
    struct Frame {
        float time = 0;
        float values[N] = {};
        Curve curve;
    };
    using Timeline::Timeline;

    std::vector<Frame> frames; // by time
    float getDuration() const override { return frames.empty() ? 0 : frames.back().time; }

protected:
    // The values at `time`; false before the first frame. `before`, when given, is set to the
    // frame at or before the time.
    bool valuesAt(float time, float* out, const Frame** before = nullptr) const;
};

class RotateTimeline : public CurveTimeline<1> {
public:
    explicit RotateTimeline(int bone) : CurveTimeline(Rotate, bone) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// Translation or shear (added to the setup values) or scale (multiplying the setup scale).
class TranslateTimeline : public CurveTimeline<2> {
public:
    TranslateTimeline(Kind kind, int bone) : CurveTimeline(kind, bone) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

class ColorTimeline : public CurveTimeline<4> {
public:
    explicit ColorTimeline(int slot) : CurveTimeline(Color, slot) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// The light colour (r, g, b, a) and the dark one (r, g, b) of a slot.
class TwoColorTimeline : public CurveTimeline<7> {
public:
    explicit TwoColorTimeline(int slot) : CurveTimeline(TwoColor, slot) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// The attachment a slot shows from each key on (a name, "" for none). Not blended: any alpha
// shows it.
class AttachmentTimeline : public Timeline {
public:
    struct Frame {
        float time = 0;
        std::string name;
    };
    explicit AttachmentTimeline(int slot) : Timeline(Attachment, slot) {}

    std::vector<Frame> frames;
    float getDuration() const override { return frames.empty() ? 0 : frames.back().time; }
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// Vertex positions of one attachment of a skin shown in a slot (or offsets of its weighted
// positions): applied while the slot shows an attachment that follows its deform keys.
class DeformTimeline : public Timeline {
public:
    // A key gives the deform values from `offset` on (the rest are 0); for vertices that are
    // not weighted the attachment's own vertices are added to them.
    struct Frame {
        float time = 0;
        int offset = 0;
        std::vector<float> values;
        Curve curve;
        // The key's deform value at `index`, below the attachment's deform length.
        float valueAt(const VertexAttachment& attachment, size_t index) const;
    };
    DeformTimeline(int slot, const VertexAttachment* attachment) : Timeline(Deform, slot), attachment(attachment) {}

    const VertexAttachment* const attachment;
    std::vector<Frame> frames;
    PropertyId getPropertyId() const override;
    float getDuration() const override { return frames.empty() ? 0 : frames.back().time; }
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// The order slots are drawn in from each key on: the slots a key moves, each at its place, and
// the others in their setup order in the places left. Not blended.
class DrawOrderTimeline : public Timeline {
public:
    struct Frame {
        float time = 0;
        // (slot index, place) of each slot moved, by rising slot index; empty for the setup order.
        std::vector<std::pair<int, int>> moves;
    };
    DrawOrderTimeline() : Timeline(DrawOrder, 0) {}

    std::vector<Frame> frames;
    float getDuration() const override { return frames.empty() ? 0 : frames.back().time; }
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// An IK constraint's mix and softness (blended), bend direction (1 or -1), compress and stretch
// (0 or 1, from the key at or before the time, set while mixing in).
class IkConstraintTimeline : public CurveTimeline<5> {
public:
    enum Value { Mix, Softness, BendDirection, Compress, Stretch };
    explicit IkConstraintTimeline(int constraint) : CurveTimeline(IkConstraint, constraint) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// A transform constraint's rotate, translate, scale and shear mixes.
class TransformConstraintTimeline : public CurveTimeline<4> {
public:
    explicit TransformConstraintTimeline(int constraint) : CurveTimeline(TransformConstraint, constraint) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// A path constraint's position or spacing.
class PathConstraintTimeline : public CurveTimeline<1> {
public:
    PathConstraintTimeline(Kind kind, int constraint) : CurveTimeline(kind, constraint) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

// A path constraint's rotate and translate mixes.
class PathConstraintMixTimeline : public CurveTimeline<2> {
public:
    explicit PathConstraintMixTimeline(int constraint) : CurveTimeline(PathConstraintMix, constraint) {}
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const override;
};

class Animation {
public:
    Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, std::vector<Event> events);

    const std::string& getName() const { return _name; }
    // The time of the last key of any timeline or event.
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }
    // The events by time.
    const std::vector<Event>& getEvents() const { return _events; }
    // Whether some timeline keys that property.
    bool keys(const PropertyId& property) const;

    // Poses the skeleton at `time` (within the animation) with every timeline.
    void apply(Skeleton& skeleton, float time, float alpha, MixDirection direction = MixDirection::In) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
    std::vector<PropertyId> _properties; // sorted
    float _duration = 0;
};

} // namespace spine
