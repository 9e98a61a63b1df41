// rook::extension::ControlStepper: a minus and a plus button side by side that step a value
// between a minimum and a maximum (optionally wrapping around). Holding a side repeats the step
// on the scheduler: first after 0.45 s, then on every third 0.15 s tick, from the twelfth tick
// on every tick.
#pragma once

#include "rook/widgets/extension/Control.h"

namespace rook {

class Label;
class Sprite;

namespace extension {

class ControlStepper : public Control {
public:
    enum class Part { MINUS = 0, PLUS = 1, NONE = 2 };

    static constexpr float kAutorepeatDelay = 0.45f;
    static constexpr float kAutorepeatInterval = 0.15f;

    // Public for the scripts' "new", which constructs without running init.
    ControlStepper() = default;
    // Null when init fails.
    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);

    ~ControlStepper() override;

    // One auto-repeat tick.
    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Stops the auto-repeat of the lost touch (no step is taken).
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Re-applies the value, so it fires VALUE_CHANGED.
    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimum);
    virtual void setMaximumValue(double maximum);
    virtual void setValue(double value);
    virtual double getValue() const { return _value; }
    virtual void setStepValue(double step) { _stepValue = step; }
    // Values past the limits become the other limit when wrapping, else the nearer one.
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return _continuous; }
    virtual Sprite* getMinusSprite() const { return _minusSprite; }
    virtual void setMinusSprite(Sprite* sprite);
    virtual Sprite* getPlusSprite() const { return _plusSprite; }
    virtual void setPlusSprite(Sprite* sprite);
    virtual Label* getMinusLabel() const { return _minusLabel; }
    virtual void setMinusLabel(Label* label);
    virtual Label* getPlusLabel() const { return _plusLabel; }
    virtual void setPlusLabel(Label* label);

    // ---- not virtual ----
    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);
    void startAutorepeat();
    void stopAutorepeat();
    // Picks the touched part from a location of the stepper's space and greys it.
    void updateLayoutUsingTouchLocation(const Vec2& location);
    Part getTouchedPart() const { return _touchedPart; }
    bool getWraps() const { return _wraps; }
    double getMinimumValue() const { return _minimumValue; }
    double getMaximumValue() const { return _maximumValue; }
    double getStepValue() const { return _stepValue; }
    bool isAutorepeat() const { return _autorepeat; }
    void setAutorepeat(bool autorepeat) { _autorepeat = autorepeat; }
    void setContinuous(bool continuous) { _continuous = continuous; }

protected:
    void whitenSprites();

    double _value = 0;
    bool _continuous = false;
    bool _autorepeat = false;
    bool _wraps = false;
    double _minimumValue = 0;
    double _maximumValue = 0;
    double _stepValue = 0;
    bool _touchInsideFlag = false;
    Part _touchedPart = Part::NONE;
    int _autorepeatCount = 0;
    Sprite* _minusSprite = nullptr;
    Sprite* _plusSprite = nullptr;
    Label* _minusLabel = nullptr;
    Label* _plusLabel = nullptr;
};

} // namespace extension
} // namespace rook
