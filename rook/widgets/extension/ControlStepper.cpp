/*
 * Steps a number up or down from touches on two adjoining sprites, once on release and repeatedly
 * while held. A touch picks the active part by its x, and the scheduler's calls to update step in
 * that direction until the finger leaves, lifts or is cancelled. Steps and limit changes pass
 * through setValueWithSendingEvent, which clamps or wraps the value, recolours the signs and can
 * fire VALUE_CHANGED. Start and stop of the repeat must stay paired across the touch handlers.
 */
#include "rook/widgets/extension/ControlStepper.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/extension/ControlUtils.h"

namespace rook {
namespace extension {

namespace {

const Color3B kDimmed(147, 147, 147);   // a sign that cannot step further
const Color3B kSign(55, 55, 55);
const Color3B kPressed(166, 166, 166);  // the touched side
const Color3B kWhite(255, 255, 255);

// Centres the sign on the sprite and adds it as a child, so it moves with its button. The sprite
// must not be null.
Label* signLabel(const char* sign, const Color3B& colour, Sprite* on)
{
    Label* label = Label::createWithSystemFont(sign, "CourierNewPSMT", 40, Size::ZERO, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    label->setColor(colour);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(on->getContentSize().width / 2, on->getContentSize().height / 2));
    on->addChild(label);
    return label;
}

// A stepper made without its sprites has none to colour or measure.
void tint(Sprite* sprite, const Color3B& colour)
{
    if (sprite)
        sprite->setColor(colour);
}

float widthOf(const Sprite* sprite) { return sprite ? sprite->getContentSize().width : 0.0f; }

} // namespace

ControlStepper::~ControlStepper()
{
    // Without this the scheduler could still call update on a destroyed stepper.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    RK_SAFE_RELEASE(_minusSprite);
    RK_SAFE_RELEASE(_plusSprite);
    RK_SAFE_RELEASE(_minusLabel);
    RK_SAFE_RELEASE(_plusLabel);
}

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite)
{
    return makeAutoreleased(new (std::nothrow) ControlStepper(), [&](ControlStepper* s) {
        return s->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite);
    });
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite)
{
    if (!Control::init() || !minusSprite || !plusSprite)
        return false;
    _continuous = true;
    _autorepeat = true;
    _wraps = false;
    _minimumValue = 0;
    _maximumValue = 100;
    // Written directly instead of through setValue, so init fires no event. The sign colours below
    // are therefore chosen by hand to match a value at its minimum: minus dimmed, plus normal.
    _value = 0;
    _stepValue = 1;
    setIgnoreAnchorPointForPosition(false);

    const Size minus = minusSprite->getContentSize();
    const Size plus = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(Vec2(minus.width / 2, minus.height / 2));
    addChild(minusSprite);
    setMinusLabel(signLabel("-", kDimmed, minusSprite));

    setPlusSprite(plusSprite);
    // The plus side starts where the minus side ends: widths of 40 and 60 put the centres at 20
    // and 70 and make the control 100 wide. Touch handling uses that same border at the minus
    // sprite's width.
    plusSprite->setPosition(Vec2(minus.width + plus.width / 2, minus.height / 2));
    addChild(plusSprite);
    setPlusLabel(signLabel("+", kSign, plusSprite));

    const Rect box = ControlUtils::rectUnion(minusSprite->getBoundingBox(), plusSprite->getBoundingBox());
    setContentSize(Size(minus.width + plus.width, box.size.height));
    return true;
}

void ControlStepper::setMinusSprite(Sprite* sprite) { setRetained(_minusSprite, sprite); }
void ControlStepper::setPlusSprite(Sprite* sprite) { setRetained(_plusSprite, sprite); }
void ControlStepper::setMinusLabel(Label* label) { setRetained(_minusLabel, label); }
void ControlStepper::setPlusLabel(Label* label) { setRetained(_plusLabel, label); }

void ControlStepper::setWraps(bool wraps)
{
    _wraps = wraps;
    // While wrapping, setValueWithSendingEvent leaves the signs alone, so a sign dimmed earlier
    // has to be restored here. When wrapping is turned off, the setValue below dims again as
    // needed.
    if (wraps) {
        if (_minusLabel)
            _minusLabel->setColor(kSign);
        if (_plusLabel)
            _plusLabel->setColor(kSign);
    }
    setValue(_value);
}

void ControlStepper::setMinimumValue(double minimum)
{
    _minimumValue = minimum;
    setValue(_value);
}

void ControlStepper::setMaximumValue(double maximum)
{
    _maximumValue = maximum;
    setValue(_value);
}

void ControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

void ControlStepper::setValueWithSendingEvent(double value, bool send)
{
    // Wrapping lands exactly on the other limit and carries no remainder: with 0 to 100, a value
    // of 103 becomes 0, and -1 becomes 100. Without wrapping they become 100 and 0.
    if (value < _minimumValue)
        value = _wraps ? _maximumValue : _minimumValue;
    else if (value > _maximumValue)
        value = _wraps ? _minimumValue : _maximumValue;
    _value = value;

    if (!_wraps) {
        if (_minusLabel)
            _minusLabel->setColor(_value == _minimumValue ? kDimmed : kSign);
        if (_plusLabel)
            _plusLabel->setColor(_value == _maximumValue ? kDimmed : kSign);
    }
    if (send)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlStepper::startAutorepeat()
{
    // update increments before it tests, so -1 makes the first tick count as 0, which steps.
    _autorepeatCount = -1;
    schedule(RK_SCHEDULE_SELECTOR(ControlStepper::update), kAutorepeatInterval, RK_REPEAT_FOREVER, kAutorepeatDelay);
}

void ControlStepper::stopAutorepeat()
{
    unschedule(RK_SCHEDULE_SELECTOR(ControlStepper::update));
}

void ControlStepper::update(float)
{
    ++_autorepeatCount;
    // Counts 0, 3, 6 and 9 step, then 12 and every later one. With the 0.45 s delay and 0.15 s
    // interval that is at about 0.45, 0.90, 1.35, 1.80 and 2.25 s, then on each tick.
    if (_autorepeatCount < 12 && _autorepeatCount % 3 != 0)
        return;
    // When not continuous, these steps change the value without an event; a release inside the
    // control then reports through setValue.
    if (_touchedPart == Part::MINUS)
        setValueWithSendingEvent(_value - _stepValue, _continuous);
    else if (_touchedPart == Part::PLUS)
        setValueWithSendingEvent(_value + _stepValue, _continuous);
}

void ControlStepper::whitenSprites()
{
    tint(_minusSprite, kWhite);
    tint(_plusSprite, kWhite);
}

void ControlStepper::updateLayoutUsingTouchLocation(const Vec2& location)
{
    const float minusWidth = widthOf(_minusSprite);
    // A side whose limit is already reached yields NONE, so the repeat ticks take no step there. A
    // touch exactly on the border belongs to plus.
    if (location.x < minusWidth && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
        tint(_minusSprite, kPressed);
        tint(_plusSprite, kWhite);
    } else if (location.x >= minusWidth && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
        tint(_minusSprite, kWhite);
        tint(_plusSprite, kPressed);
    } else {
        _touchedPart = Part::NONE;
        whitenSprites();
    }
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // Only marks the part; no step is taken yet. With a step of 1, a quick tap adds 1 on release,
    // while holding plus for 1 s adds 2 by ticks and 1 on release.
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInsideFlag = true;
    if (_autorepeat)
        startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*)
{
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Restarts the repeat just on re-entry. Doing so on each move would reset the tick count
        // and keep the repeat from speeding up.
        if (!_touchInsideFlag) {
            _touchInsideFlag = true;
            if (_autorepeat)
                startAutorepeat();
        }
    } else {
        _touchInsideFlag = false;
        _touchedPart = Part::NONE;
        whitenSprites();
        if (_autorepeat)
            stopAutorepeat();
    }
}

void ControlStepper::onTouchEnded(Touch* touch, Event*)
{
    whitenSprites();
    if (_autorepeat)
        stopAutorepeat();
    if (isTouchInside(touch)) {
        const Vec2 location = getTouchLocation(touch);
        // The side is judged by x alone, not by _touchedPart, so a release at a limit still steps
        // past it and setValue clamps or wraps the result.
        setValue(_value + (location.x < widthOf(_minusSprite) ? -_stepValue : _stepValue));
    }
}

void ControlStepper::onTouchCancelled(Touch*, Event*)
{
    // Without a finger nothing may keep stepping.
    _touchInsideFlag = false;
    _touchedPart = Part::NONE;
    whitenSprites();
    // Called whatever _autorepeat says, so a repeat started before the flag was turned off ends as
    // well.
    stopAutorepeat();
}

} // namespace extension
} // namespace rook
