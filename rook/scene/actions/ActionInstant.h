// Actions that do all their work in one update: show, hide, toggle visibility, remove the
// target, flip a sprite, place the target, call a function.
#pragma once

#include <functional>

#include "rook/foundation/math/Vec2.h"
#include "rook/scene/actions/Action.h"

namespace rook {

// Base of the one-shot actions. A subclass overrides update and calls this one first, since that
// is what sets _done; without it isDone would stay false after the work was done.
class ActionInstant : public FiniteTimeAction {
public:
    // A subclass without its own clone gives null here, and a Sequence or Spawn holding it then
    // cannot be cloned, since their init refuses a null action.
    ActionInstant* clone() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }
    // Done depends on the flag alone, not on elapsed time.
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;

public:
    ActionInstant() = default;

protected:
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    // Returns the base type because the result is a Hide, which is no Show.
    ActionInstant* reverse() const override;
    void update(float time) override;

public:
    Show() = default;

};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

public:
    Hide() = default;

};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;

public:
    ToggleVisibility() = default;

};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;
    bool init(bool isNeedCleanUp);

public:
    RemoveSelf() = default;

protected:
    // Passed on by clone and reverse, so a copy removes the target with the same choice.
    bool _isNeedCleanUp = true;
};

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);
    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float time) override;
    bool initWithFlipX(bool x);

public:
    FlipX() = default;

protected:
    // The value to set, not a change to apply: running the action twice leaves the sprite as it
    // was after the first run.
    bool _flipX = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float time) override;
    bool initWithFlipY(bool y);

public:
    FlipY() = default;

protected:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float time) override;
    bool initWithPosition(const Vec2& pos);

public:
    Place() = default;

protected:
    Vec2 _position;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    // Separate from update so that CallFuncN can change what is called and still share the done
    // handling.
    virtual void execute();

    // The action keeps its own reference; a caller that needs the object for longer must retain
    // it.
    Ref* getTargetCallback() const { return _selectorTarget; }
    void setTargetCallback(Ref* sel);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

    bool initWithFunction(const std::function<void()>& func);
    bool initWithTarget(Ref* target);

public:
    CallFunc() = default;
    ~CallFunc() override;

protected:
    Ref* _selectorTarget = nullptr; // retained
    std::function<void()> _function;
};

// Hands the target node to its function, which a CallFunc's function does not receive.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;
    CallFuncN* clone() const override;

    // Hides the CallFunc version rather than overriding it, and fills _functionN; execute in this
    // class does not call _function.
    bool initWithFunction(const std::function<void(Node*)>& func);

public:
    CallFuncN() = default;

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace rook
