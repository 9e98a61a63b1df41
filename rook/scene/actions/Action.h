// Actions change one node over time. The action manager starts an action when it is added
// (startWithTarget), steps it once per frame while its target is not paused (step, which turns
// time into a progress and calls update), and stops and removes it once isDone() turns true.
//
//   Action            – the base: target bookkeeping, tag and flags; does nothing by itself
//   FiniteTimeAction  – an action with a duration
//   Speed             – runs an interval action faster or slower
//   Follow            – keeps a followed node in view by moving its own target
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class Node;
class ActionInterval;
class Sequence;
class Action;

template <class T, class Init>
T* createAutoreleased(Init&& init);

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    // "<Action | Tag = N" (no closing bracket).
    virtual std::string description() const;

    Action* clone() const override { return nullptr; }
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float time);
    // The action manager let go of this action, which ran on node: the action, and each action it
    // runs, points at node no more, as its target or original target (a script may keep the
    // action past the node). An action that keeps state under its target (Animate3D's tables)
    // drops it here first: its destructor no longer knows the target.
    virtual void forgetTarget(const Node* node);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

    // What the object's own class does each frame, known when a create function made it (an
    // object made another way knows nothing): the action manager and the composites read these
    // instead of making a virtual call whose answer they already know.
    enum StepFact : uint8_t {
        STEP_FACT_INTERVAL_DONE = 1, // isDone() answers the interval actions' done flag
        STEP_FACT_INTERVAL_STEP = 2, // step() is the interval actions' own
        STEP_FACT_SEQUENCE_DONE = 4, // isDone() is the sequences' own
    };
    uint8_t getStepFacts() const { return _stepFacts; }

public:
    Action() = default;
    ~Action() override = default;

protected:
    // forgetTarget for an action this one runs (null: nothing).
    static void forgetTargetIn(Action* inner, const Node* node)
    {
        if (inner)
            inner->forgetTarget(node);
    }
    // Records or withdraws one fact of this object, for a class whose answer depends on what
    // the object holds.
    void setStepFact(StepFact fact, bool on)
    {
        _stepFacts = static_cast<uint8_t>(on ? (_stepFacts | fact) : (_stepFacts & ~fact));
    }

    // Not retained; the original target survives stop(), both go when the action manager lets go
    // of the action (forgetTarget).
    Node* _originalTarget = nullptr;
    Node* _target = nullptr; // cleared by stop() too
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;

private:
    template <class T, class Init>
    friend T* createAutoreleased(Init&& init);

    // The facts of class T, from whether T declares its own isDone or step.
    template <class T>
    static uint8_t stepFactsOf();
    uint8_t _stepFacts = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override { return nullptr; }
    FiniteTimeAction* reverse() const override { return nullptr; }

public:
    FiniteTimeAction() = default;
    ~FiniteTimeAction() override = default;

protected:
    float _duration = 0.f;
};

class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void forgetTarget(const Node* node) override;

    bool initWithAction(ActionInterval* action, float speed);

public:
    Speed() = default;
    ~Speed() override;

protected:
    float _speed = 0.f;
    ActionInterval* _innerAction = nullptr; // retained
};

class Follow : public Action {
public:
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);
    static Follow* createWithOffset(Node* followedNode, float xOffset, float yOffset,
                                    const Rect& rect = Rect::ZERO);

    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    Follow* clone() const override;
    Follow* reverse() const override;
    void step(float dt) override;
    bool isDone() const override;

    bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);
    bool initWithTargetAndOffset(Node* followedNode, float xOffset, float yOffset,
                                 const Rect& rect = Rect::ZERO);

public:
    Follow() = default;
    ~Follow() override;

protected:
    Node* _followedNode = nullptr; // retained
    bool _boundarySet = false;
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize;
    Size _fullScreenSize;
    float _leftBoundary = 0.f;
    float _rightBoundary = 0.f;
    float _topBoundary = 0.f;
    float _bottomBoundary = 0.f;
    float _offsetX = 0.f;
    float _offsetY = 0.f;
    Rect _worldRect;
};

} // namespace rook
