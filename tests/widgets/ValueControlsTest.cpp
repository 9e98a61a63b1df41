// The value controls of the extension: slider, stepper (with its auto-repeat on the fixed-step
// clock), switch and potentiometer, driven by injected touches; values, limits, the events they
// fire and what they draw.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/scene/ProgressTimer.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/extension/ControlPotentiometer.h"
#include "rook/widgets/extension/ControlSlider.h"
#include "rook/widgets/extension/ControlStepper.h"
#include "rook/widgets/extension/ControlSwitch.h"
#include "tests/widgets/ExtensionScene.h"

using namespace rook;
using namespace rook::extension;
using rooktest::ControlRecorder;
using rooktest::RGBA;
using rooktest::Trace;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
// Solid images sampled away from their edges: 2 covers blending rounding.
constexpr int kTolerance = 2;

class ValueControlsTest : public rooktest::WidgetScene {
protected:
    Sprite* sprite(const char* name, int width, int height, RGBA colour)
    {
        return Sprite::create(solidImage(name, width, height, colour));
    }

    bool looks(int x, int y, RGBA colour)
    {
        const RGBA seen = pixel(x, y);
        if (rooktest::near(seen, colour, kTolerance))
            return true;
        ADD_FAILURE() << "at " << x << "," << y << " saw " << seen;
        return false;
    }

    // A 200 x 20 red track with a green progress bar and a 20 x 30 blue thumb, centred at
    // (400, 300): the track covers x 300..500.
    ControlSlider* placedSlider()
    {
        ControlSlider* slider = ControlSlider::create(sprite("track.png", 200, 20, kRed),
                                                      sprite("progress.png", 200, 20, kGreen),
                                                      sprite("thumb.png", 20, 30, kBlue));
        slider->setPosition(Vec2(400, 300));
        recorder.listenTo(slider);
        add(slider);
        recorder.trace.clear();
        return slider;
    }

    ControlRecorder recorder;
};

} // namespace

// ---- slider ----

TEST_F(ValueControlsTest, SliderFollowsTheFingerAndDrawsItsProgress)
{
    ControlSlider* slider = placedSlider();
    EXPECT_EQ(slider->getContentSize(), Size(200, 30));
    EXPECT_FLOAT_EQ(slider->getValue(), 0);

    began(350, 300);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_FALSE(slider->getThumbSprite()->isVisible());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
    EXPECT_EQ(slider->getSelectedThumbSprite()->getColor(), Color3B(166, 166, 166));
    EXPECT_NEAR(slider->getValue(), 0.25f, 1e-5);
    moved(450, 380); // vertical distance does not matter
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-5);
    frame();
    // Progress left of the thumb (x 300..450), the track right of it; the thumb at 450.
    looks(320, 300, kGreen);
    looks(440 - 10, 300, kGreen);
    looks(480, 300, kRed);
    looks(450, 312, RGBA{0, 0, 166, 255}); // the selected thumb: blue tinted grey
    moved(700, 300);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f) << "held at the track's end";
    moved(100, 300);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.0f) << "a location left of the track reads as 0";
    moved(400, 300);
    ended(400, 300);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_TRUE(slider->getThumbSprite()->isVisible());
    EXPECT_EQ(recorder.trace, Trace(6, "value")) << "began, four moves and the release";

    // The thumb's half width on either side counts as the slider.
    recorder.trace.clear();
    tap(300 - 9, 300);
    EXPECT_EQ(recorder.trace, Trace(2, "value"));
    tap(300 - 11, 300);
    EXPECT_EQ(recorder.trace.size(), 2u);

    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    tap(400, 300);
    EXPECT_EQ(recorder.trace.size(), 2u);
}

TEST_F(ValueControlsTest, SliderLimitsAndTheAllowedRange)
{
    ControlSlider* slider = placedSlider();
    struct Case {
        const char* what;
        std::function<void()> change;
        float minimum, maximum, value;
    };
    const Case cases[] = {
        {"set value clamps", [&] { slider->setValue(3); }, 0, 1, 1},
        {"a minimum past the maximum moves it", [&] { slider->setMinimumValue(5); }, 5, 6, 5},
        {"a maximum below the minimum moves it", [&] { slider->setMaximumValue(2); }, 1, 2, 2},
        {"a wider range keeps the value", [&] { slider->setMinimumValue(-10); }, -10, 2, 2},
    };
    for (const Case& c : cases) {
        recorder.trace.clear();
        c.change();
        EXPECT_FLOAT_EQ(slider->getMinimumValue(), c.minimum) << c.what;
        EXPECT_FLOAT_EQ(slider->getMaximumValue(), c.maximum) << c.what;
        EXPECT_FLOAT_EQ(slider->getValue(), c.value) << c.what;
        EXPECT_EQ(recorder.trace, Trace{"value"}) << c.what;
    }
    // The allowed range follows the last minimum and maximum set.
    EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), -10);
    EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 2);

    // Narrowing it limits what touches reach, not what setValue accepts.
    slider->setMinimumAllowedValue(-4);
    slider->setMaximumAllowedValue(0);
    tap(300, 300);
    EXPECT_FLOAT_EQ(slider->getValue(), -4);
    tap(500, 300);
    EXPECT_NEAR(slider->getValue(), 0, 1e-5);
    slider->setValue(-9);
    EXPECT_FLOAT_EQ(slider->getValue(), -9);

    // A fresh slider's touches reach its whole range.
    ControlSlider* fresh = ControlSlider::create(sprite("a.png", 100, 10, kRed), sprite("b.png", 100, 10, kGreen),
                                                 sprite("c.png", 10, 10, kBlue));
    fresh->setPosition(Vec2(400, 100));
    add(fresh);
    tap(425, 100); // the track covers 350..450
    EXPECT_NEAR(fresh->getValue(), 0.75f, 1e-4);
}

// ---- stepper ----

TEST_F(ValueControlsTest, StepperTapsStepWithinTheLimitsOrWrap)
{
    ControlStepper* stepper =
        ControlStepper::create(sprite("minus.png", 50, 40, kWhite), sprite("plus.png", 50, 40, kWhite));
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(stepper->getContentSize(), Size(100, 40));
    stepper->setPosition(Vec2(400, 300)); // minus 350..400, plus 400..450
    recorder.listenTo(stepper);
    add(stepper);
    const Color3B dimmed(147, 147, 147), sign(55, 55, 55);
    EXPECT_EQ(stepper->getMinusLabel()->getColor(), dimmed) << "at the minimum";
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), sign);

    struct Case {
        const char* what;
        bool wraps;
        double before;
        float x;
        double after;
    };
    const Case cases[] = {
        {"plus", false, 5, 425, 6},
        {"minus", false, 5, 375, 4},
        {"plus at the maximum stays", false, 100, 425, 100},
        {"minus at the minimum stays", false, 0, 375, 0},
        {"plus at the maximum wraps", true, 100, 425, 0},
        {"minus at the minimum wraps", true, 0, 375, 100},
    };
    for (const Case& c : cases) {
        stepper->setWraps(c.wraps);
        stepper->setValue(c.before);
        recorder.trace.clear();
        tap(c.x, 300);
        EXPECT_EQ(stepper->getValue(), c.after) << c.what;
        EXPECT_EQ(recorder.trace, Trace{"value"}) << c.what << ": fired even when unchanged";
    }

    stepper->setWraps(false);
    stepper->setValue(100);
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), dimmed);
    EXPECT_EQ(stepper->getMinusLabel()->getColor(), sign);
    recorder.trace.clear();
    stepper->setWraps(true);
    EXPECT_EQ(recorder.trace, Trace{"value"});
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), sign) << "wrapping: both signs live";
    EXPECT_EQ(stepper->getValue(), 100);
    stepper->setMaximumValue(50);
    EXPECT_EQ(stepper->getValue(), 0) << "past the new maximum, wrapped";
}

TEST_F(ValueControlsTest, HoldingPlusRepeatsOnTheSchedulerClock)
{
    ControlStepper* stepper =
        ControlStepper::create(sprite("minus.png", 50, 40, kWhite), sprite("plus.png", 50, 40, kWhite));
    stepper->setPosition(Vec2(400, 300));
    recorder.listenTo(stepper);
    add(stepper);

    for (bool continuous : {true, false}) {
        stepper->setContinuous(continuous);
        stepper->setValue(0);
        recorder.trace.clear();
        began(425, 300);
        EXPECT_EQ(stepper->getTouchedPart(), ControlStepper::Part::PLUS);
        EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B(166, 166, 166));
        // Frames of one repeat interval; the first one only starts the timer's clock.
        std::vector<double> values;
        for (int i = 0; i < 20; ++i) {
            frame(ControlStepper::kAutorepeatInterval);
            values.push_back(stepper->getValue());
        }
        // 0.45 s after the press, then on ticks 3, 6 and 9, then on every tick from 12 on.
        const std::vector<double> expected{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 7, 8, 9};
        EXPECT_EQ(values, expected) << (continuous ? "continuous" : "not continuous");
        EXPECT_EQ(recorder.trace.size(), continuous ? 9u : 0u);

        ended(425, 300);
        EXPECT_EQ(stepper->getValue(), 10) << "the release steps once more";
        EXPECT_EQ(recorder.trace.back(), "value");
        EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::WHITE);
        frame(1.0);
        EXPECT_EQ(stepper->getValue(), 10) << "the repeat ended with the touch";
    }

    // Leaving the stepper stops the repeat; coming back starts it again from the long delay.
    stepper->setContinuous(true);
    stepper->setValue(50);
    began(375, 300);
    EXPECT_EQ(stepper->getTouchedPart(), ControlStepper::Part::MINUS);
    moved(375, 500);
    EXPECT_EQ(stepper->getTouchedPart(), ControlStepper::Part::NONE);
    for (int i = 0; i < 6; ++i)
        frame(ControlStepper::kAutorepeatInterval);
    EXPECT_EQ(stepper->getValue(), 50);
    moved(375, 300);
    for (int i = 0; i < 4; ++i)
        frame(ControlStepper::kAutorepeatInterval);
    EXPECT_EQ(stepper->getValue(), 49);
    // A cancelled touch takes no step and leaves nothing repeating.
    cancelled(375, 300);
    for (int i = 0; i < 10; ++i)
        frame(ControlStepper::kAutorepeatInterval);
    EXPECT_EQ(stepper->getValue(), 49);
    EXPECT_EQ(stepper->getMinusSprite()->getColor(), Color3B::WHITE);
}

// ---- switch ----

TEST_F(ValueControlsTest, SwitchFlipsOnTapAndFollowsADrag)
{
    // A 60 x 30 mask; green on side, red off side, a 30 x 30 blue thumb.
    ControlSwitch* control = ControlSwitch::create(sprite("mask.png", 60, 30, kWhite), sprite("on.png", 60, 30, kGreen),
                                                   sprite("off.png", 60, 30, kRed), sprite("thumb.png", 30, 30, kBlue));
    ASSERT_NE(control, nullptr);
    control->setPosition(Vec2(400, 300)); // covers 370..430 x 285..315
    recorder.listenTo(control);
    add(control);
    ControlSwitchSprite* strip = control->getSwitchSprite();
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(control->getContentSize(), Size(60, 30));
    EXPECT_FLOAT_EQ(strip->getOffPosition(), -45);
    // On: the on side fills the mask, the thumb's left half shows at its right end.
    looks(380, 300, kGreen);
    looks(425, 300, kBlue);
    looks(340, 300, RGBA{0, 0, 0, 255}); // clipped: nothing outside the mask

    tap(380, 300);
    EXPECT_FALSE(control->isOn());
    EXPECT_EQ(recorder.trace, Trace{"value"});
    frame(0.1);
    EXPECT_LT(strip->getSliderXPosition(), 0);
    EXPECT_GT(strip->getSliderXPosition(), -45) << "sliding";
    frame(0.2);
    frame(0.2);
    EXPECT_FLOAT_EQ(strip->getSliderXPosition(), -45);
    // Off: the thumb's right half at the left end, the off side after it.
    looks(375, 300, kBlue);
    looks(420, 300, kRed);

    // A drag released right of the middle turns it on, whatever it was.
    for (bool startOn : {false, true}) {
        control->setOn(startOn);
        recorder.trace.clear();
        began(380, 300);
        EXPECT_EQ(strip->getThumbSprite()->getColor(), Color3B(166, 166, 166));
        moved(390, 300);
        const float dragged = strip->getSliderXPosition();
        moved(405, 300);
        EXPECT_NEAR(strip->getSliderXPosition(), std::min(0.0f, dragged + 15), 1e-3) << "the strip follows";
        ended(405, 300);
        EXPECT_TRUE(control->isOn());
        EXPECT_TRUE(control->hasMoved());
        EXPECT_EQ(strip->getThumbSprite()->getColor(), Color3B::WHITE);
        EXPECT_EQ(recorder.trace, Trace{"value"});
        frame(0.2);
        frame(0.2);
    }
    began(420, 300);
    moved(380, 300);
    ended(390, 300);
    EXPECT_FALSE(control->isOn()) << "left of the middle";

    // setOn reports even when nothing changes; a disabled switch keeps its state and takes no touch.
    control->setOn(false);
    control->setOn(false, true);
    recorder.trace.clear();
    control->setOn(true);
    control->setOn(true);
    EXPECT_EQ(recorder.trace, (Trace{"value", "value"}));
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    EXPECT_EQ(strip->getOpacity(), 128);
    tap(400, 300);
    EXPECT_TRUE(control->isOn());
}

// ---- potentiometer ----

TEST_F(ValueControlsTest, PotentiometerTurnsWithTheSweptAngle)
{
    ControlPotentiometer* knob = ControlPotentiometer::create(solidImage("track.png", 100, 100, kRed).c_str(),
                                                              solidImage("progress.png", 100, 100, kGreen).c_str(),
                                                              solidImage("thumb.png", 20, 20, kBlue).c_str());
    ASSERT_NE(knob, nullptr);
    knob->setPosition(Vec2(400, 300)); // the knob's centre
    recorder.listenTo(knob);
    add(knob);
    EXPECT_FLOAT_EQ(knob->getValue(), 0);

    auto at = [](float degrees, float radius) { // clockwise from 12 o'clock, around (400, 300)
        const float r = degrees * static_cast<float>(M_PI) / 180.0f;
        return Vec2(400 + radius * std::sin(r), 300 + radius * std::cos(r));
    };
    Vec2 p = at(-10, 40);
    began(p.x, p.y);
    EXPECT_TRUE(knob->isSelected());
    EXPECT_EQ(knob->getThumbSprite()->getColor(), Color3B(166, 166, 166));
    p = at(80, 40);
    moved(p.x, p.y); // a quarter turn across 12 o'clock
    EXPECT_NEAR(knob->getValue(), 0.25f, 1e-4);
    EXPECT_NEAR(knob->getProgressTimer()->getPercentage(), 25.0f, 1e-2);
    EXPECT_NEAR(knob->getThumbSprite()->getRotation(), 90.0f, 1e-2);
    for (float degrees : {170.0f, -170.0f, -100.0f}) { // across 6 o'clock: no jump by a whole turn
        p = at(degrees, 40);
        moved(p.x, p.y);
    }
    EXPECT_NEAR(knob->getValue(), 0.75f, 1e-4);
    p = at(-60, 40);
    moved(p.x, p.y);
    EXPECT_NEAR(knob->getValue(), 0.75f + 40.0f / 360.0f, 1e-4);
    for (float degrees : {40.0f, 140.0f}) {
        p = at(degrees, 40);
        moved(p.x, p.y);
    }
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f) << "held at the maximum";
    p = at(100, 40);
    moved(p.x, p.y);
    EXPECT_NEAR(knob->getValue(), 1.0f - 40.0f / 360.0f, 1e-4) << "turning back moves from the maximum at once";
    ended(p.x, p.y);
    EXPECT_FALSE(knob->isSelected());
    EXPECT_EQ(knob->getThumbSprite()->getColor(), Color3B::WHITE);
    EXPECT_GE(recorder.trace.size(), 8u);

    // Touches beyond half the knob's size are not taken.
    recorder.trace.clear();
    p = at(0, 51);
    began(p.x, p.y);
    ended(p.x, p.y);
    EXPECT_TRUE(recorder.trace.empty());

    // New limits move the value to the far end.
    knob->setValue(0.5f);
    knob->setMaximumValue(10);
    EXPECT_FLOAT_EQ(knob->getValue(), 0);
    knob->setMinimumValue(0);
    EXPECT_FLOAT_EQ(knob->getValue(), 10);
    knob->setMinimumValue(20);
    EXPECT_FLOAT_EQ(knob->getMaximumValue(), 21);
    EXPECT_FLOAT_EQ(knob->getValue(), 21);
    EXPECT_FLOAT_EQ(ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
                        Vec2(0, 0), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)),
                    90.0f)
        << "clockwise from +y";
}
