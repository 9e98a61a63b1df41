// Animations: timelines of key frames that pose bones and slots over time, and the events they
// fire. Between two key frames a value follows the earlier frame's curve: linear, stepped (the
// earlier value holds) or a cubic Bezier from (0, 0) to (1, 1) through two control points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "third_party/spine/SkeletonData.h"

namespace spine {

class Skeleton;

// One event fired by an animation: its kind and its values at that key.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Curve {
    enum Kind { Linear, Stepped, Bezier } kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The share of the way from the earlier to the later value at `percent` of the time.
    float apply(float percent) const;
};

class Timeline {
public:
    // What a timeline keys: bones' rotation, translation and scale, slots' colour and attachment.
    enum Kind { Rotate, Translate, Scale, Color, Attachment };

    Timeline(Kind kind, int target) : _kind(kind), _target(target) {}
    virtual ~Timeline() = default;

    Kind getKind() const { return _kind; }
    // The bone or slot index.
    int getTarget() const { return _target; }
    // The key of the property: one per kind and target.
    int getPropertyId() const { return (static_cast<int>(_kind) << 24) | _target; }
    virtual float getDuration() const = 0;
    // Poses the property for the animation time: alpha 1 sets the keyed value, less moves the
    // current value that share of the way to it. Before the first key frame nothing changes.
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;

private:
    Kind _kind;
    int _target;
};

// Key frames of one to four numbers.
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
    // The values at `time`; false before the first frame.
    bool valuesAt(float time, float* out) const;
};

class RotateTimeline : public CurveTimeline<1> {
public:
    explicit RotateTimeline(int bone) : CurveTimeline(Rotate, bone) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

// Translation (added to the setup position) or scale (multiplying the setup scale).
class TranslateTimeline : public CurveTimeline<2> {
public:
    TranslateTimeline(Kind kind, int bone) : CurveTimeline(kind, bone) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

class ColorTimeline : public CurveTimeline<4> {
public:
    explicit ColorTimeline(int slot) : CurveTimeline(Color, slot) {}
    void apply(Skeleton& skeleton, float time, float alpha) const override;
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
    void apply(Skeleton& skeleton, float time, float alpha) const override;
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
    bool keys(int propertyId) const;

    // Poses the skeleton at `time` (within the animation) with every timeline.
    void apply(Skeleton& skeleton, float time, float alpha) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
    std::vector<int> _properties; // sorted
    float _duration = 0;
};

} // namespace spine
