// Tweens a float property that the target node exposes under a string key: every step the
// action hands the interpolated value and the key to the target, which must implement
// ActionTweenDelegate (on any other node the action does nothing).
#pragma once

#include <string>

#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    // The property named key takes value.
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);

    ActionTween* clone() const override;
    // From `to` back to `from`.
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    // Hands to - delta * (1 - t) to the delegate: exactly `to` at t = 1.
    void update(float t) override;

    bool initWithDuration(float duration, const std::string& key, float from, float to);

public:
    ActionTween() = default;
    ~ActionTween() override = default;

protected:
    std::string _key;
    float _from = 0.f;
    float _to = 0.f;
    float _delta = 0.f;
};

} // namespace rook
