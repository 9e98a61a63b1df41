// Actions that drive a progress percentage over time: that of a ProgressTimer, or that of any
// node implementing ProgressActionTarget (the widget library's loading bar does).
#pragma once

#include "rook/scene/actions/ActionInterval.h"

namespace rook {

// A node with a percentage (0 to 100) that the progress actions can drive.
class ProgressActionTarget {
public:
    virtual ~ProgressActionTarget() = default;
    virtual float getPercent() const = 0;
    virtual void setPercent(float percent) = 0;
};

class ProgressTo : public ActionInterval {
public:
    // From the target's percentage at start to percent.
    static ProgressTo* create(float duration, float percent);

    ProgressTo* clone() const override;
    // Null: the start is known only once the action runs.
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float percent);

protected:
    float _to = 0.f;
    float _from = 0.f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

protected:
    float _to = 0.f;
    float _from = 0.f;
};

} // namespace rook
