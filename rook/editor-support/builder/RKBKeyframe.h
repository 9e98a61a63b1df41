// rookbuilder::RKBKeyframe: one keyframe of a builder timeline: its time, how the segment that
// starts at it is eased, and its value (a sprite frame is held as an object instead).
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

namespace rookbuilder {

class RKBKeyframe : public rook::Ref {
public:
    RKBKeyframe() = default;
    ~RKBKeyframe() override;

    const rook::Value& getValue() const { return _value; }
    rook::Value& getValue() { return _value; }
    void setValue(const rook::Value& value) { _value = value; }
    // Releases the previous object and retains the new one (null allowed).
    rook::Ref* getObject() const { return _object; }
    void setObject(rook::Ref* object) { rook::setRetained(_object, object); }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    int getEasingKind() const { return _easingKind; }
    void setEasingKind(int kind) { _easingKind = kind; }
    float getEasingOption() const { return _easingOption; }
    void setEasingOption(float option) { _easingOption = option; }

private:
    rook::Value _value;
    rook::Ref* _object = nullptr; // retained
    float _time = 0;
    int _easingKind = 0;
    float _easingOption = 0;
};

} // namespace rookbuilder
