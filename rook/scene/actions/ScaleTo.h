// Scales its target from the scale it has when the action starts to a given scale.
#pragma once

#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class ScaleTo : public ActionInterval {
public:
    // The same factor on all three axes.
    static ScaleTo* create(float duration, float s);
    // Z ends at 1.
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    // A To action has no opposite.
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, float sx, float sy, float sz);

public:
    ScaleTo() = default;

protected:
    float _startScaleX = 1.f;
    float _startScaleY = 1.f;
    float _startScaleZ = 1.f;
    float _endScaleX = 1.f;
    float _endScaleY = 1.f;
    float _endScaleZ = 1.f;
    float _deltaX = 0.f;
    float _deltaY = 0.f;
    float _deltaZ = 0.f;
};

} // namespace rook
