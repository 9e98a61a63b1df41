// The rotation actions of builder timelines: RKBRotateTo (the node's rotation), RKBRotateXTo and
// RKBRotateYTo (its rotation skews). Each turns plainly from the angle the node has when it
// starts to the destination: the angle is not normalised and the shorter way is not preferred
// (from 350 to 10 degrees the node turns back through 340). A turn to an angle has no reverse.
#pragma once

#include "rook/scene/actions/ActionInterval.h"

namespace rookbuilder {

// What the three share: the turn from the start angle to the destination.
class RKBRotateAction : public rook::ActionInterval {
public:
    RKBRotateAction* reverse() const override { return nullptr; }
    void startWithTarget(rook::Node* target) override;
    void update(float time) override;

    float getDestinationAngle() const { return _destinationAngle; }

protected:
    bool initWithDuration(float duration, float angle);
    // The angle the action turns.
    virtual float angleOf(const rook::Node* node) const = 0;
    virtual void setAngleOf(rook::Node* node, float angle) const = 0;

    float _startAngle = 0;
    float _destinationAngle = 0;
    float _angleDelta = 0;
};

class RKBRotateTo : public RKBRotateAction {
public:
    // Autoreleased.
    static RKBRotateTo* create(float duration, float angle);
    RKBRotateTo* clone() const override { return create(_duration, _destinationAngle); }

protected:
    float angleOf(const rook::Node* node) const override;
    void setAngleOf(rook::Node* node, float angle) const override;
};

class RKBRotateXTo : public RKBRotateAction {
public:
    static RKBRotateXTo* create(float duration, float angle);
    RKBRotateXTo* clone() const override { return create(_duration, _destinationAngle); }

protected:
    float angleOf(const rook::Node* node) const override;
    void setAngleOf(rook::Node* node, float angle) const override;
};

class RKBRotateYTo : public RKBRotateAction {
public:
    static RKBRotateYTo* create(float duration, float angle);
    RKBRotateYTo* clone() const override { return create(_duration, _destinationAngle); }

protected:
    float angleOf(const rook::Node* node) const override;
    void setAngleOf(rook::Node* node, float angle) const override;
};

} // namespace rookbuilder
