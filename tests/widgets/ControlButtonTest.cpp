// The extension push button: per-state titles, colours and backgrounds with their fallback to
// the normal state, sizing around the title, the zoom on press, and the touch events it sends,
// driven by injected touches and checked on the read-back frame.
#include <gtest/gtest.h>

#include "rook/scene/actions/Action.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/extension/ControlButton.h"
#include "tests/widgets/ExtensionScene.h"

using namespace rook;
using namespace rook::extension;
using rooktest::ControlRecorder;
using rooktest::FixedLabel;
using rooktest::RGBA;
using rooktest::Trace;

namespace {

using State = Control::State;

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
// Exact texels of solid images; 2 covers blending rounding.
constexpr int kTolerance = 2;

class ControlButtonTest : public rooktest::ExtensionScene {
protected:
    // Each call makes a new sprite, so every state in these tests gets a background of its own.
    ui::Scale9Sprite* solid(const char* name, RGBA colour)
    {
        return ui::Scale9Sprite::create(solidImage(name, 20, 20, colour));
    }

    // A 100 x 20 title on a red background, centred at (300, 300).
    ControlButton* placedButton()
    {
        // The button adds margins of 8 and 2 on both sides of the title: 100 + 16 by 20 + 4 gives
        // 116 x 24.
        ControlButton* button = ControlButton::create(FixedLabel::create(Size(100, 20), "OK"), solid("n.png", kRed));
        button->setPosition(Vec2(300, 300));
        recorder.listenTo(button);
        add(button);
        return button;
    }

    // The trace grows over the whole test, so a test that plays several sequences clears it before
    // each one.
    ControlRecorder recorder;
};

} // namespace

TEST_F(ControlButtonTest, TouchesBecomeTheButtonEvents)
{
    ControlButton* button = placedButton(); // 116 x 24: 242..358 x 288..312
    ASSERT_EQ(button->getContentSize(), Size(116, 24));

    // A step is a letter and a point: b begins the touch, m moves it, e ends it and c cancels it.
    struct Case {
        const char* what;
        std::vector<rooktest::TouchStep> touches;
        Trace events;
    };
    // Two points on each side of the edge are needed, because a move that stays on one side
    // reports a drag, while a move across the edge reports only "enter" or "exit". In "out and
    // back", in to in2 is "drag-inside", in2 to out is "exit", and out to out2 is "drag-outside".
    const Vec2 in(300, 300), in2(320, 305), out(500, 500), out2(520, 500);
    const Case cases[] = {
        {"tap", {{'b', in}, {'e', in}}, {"down", "up-inside"}},
        {"out and back",
         {{'b', in}, {'m', in2}, {'m', out}, {'m', out2}, {'m', in}, {'m', in2}, {'e', in2}},
         {"down", "drag-inside", "exit", "drag-outside", "enter", "drag-inside", "up-inside"}},
        {"released outside", {{'b', in}, {'m', out}, {'e', out}}, {"down", "exit", "up-outside"}},
        {"cancelled", {{'b', in}, {'c', in}}, {"down", "cancel"}},
        {"began outside", {{'b', out}, {'m', in}, {'e', in}}, {}},
    };
    for (const Case& c : cases) {
        recorder.trace.clear();
        play(c.touches);
        EXPECT_EQ(recorder.trace, c.events) << c.what;
        // This holds for the touch that began outside as well: moving onto the button later
        // neither pushes nor highlights it.
        EXPECT_FALSE(button->isPushed()) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        // A button still zoomed to 1.1 would meet the next case with a box of about 127.6 x 26.4
        // instead of 116 x 24.
        for (int i = 0; i < 5; ++i)
            frame(); // let the zoom settle
    }
}

TEST_F(ControlButtonTest, ButtonsThatTakeNoTouchAndSelectedButtonsThatSendNoDrags)
{
    ControlButton* button = placedButton();
    listenBehind();
    struct Case {
        const char* what;
        std::function<void()> set, reset;
    };
    // Each reset undoes its set, so one reason at a time keeps the touch away. In the last case
    // the button's own visible flag stays true and only root is hidden, which makes the button
    // look further up the tree.
    const Case cases[] = {
        {"disabled", [&] { button->setEnabled(false); }, [&] { button->setEnabled(true); }},
        {"hidden", [&] { button->setVisible(false); }, [&] { button->setVisible(true); }},
        {"under a hidden ancestor", [&] { root->setVisible(false); }, [&] { root->setVisible(true); }},
    };
    for (const Case& c : cases) {
        c.set();
        behindBegan = 0;
        recorder.trace.clear();
        tap(300, 300);
        EXPECT_TRUE(recorder.trace.empty()) << c.what;
        EXPECT_EQ(behindBegan, 1) << c.what << ": the touch goes on";
        c.reset();
    }

    behindBegan = 0;
    recorder.trace.clear();
    // A selected button stays silent while the finger moves, both for the drag inside and for
    // leaving the box, yet the release still tells inside from outside.
    button->setSelected(true);
    began(300, 300);
    moved(310, 300);
    moved(500, 500);
    ended(500, 500);
    EXPECT_EQ(recorder.trace, (Trace{"down", "up-outside"}));
    EXPECT_EQ(behindBegan, 0) << "an accepted touch is swallowed";
}

TEST_F(ControlButtonTest, StateTablesFallBackToTheNormalEntryAndPickTheShownBackground)
{
    ControlButton* button = placedButton();
    EXPECT_EQ(button->getTitleForState(State::NORMAL), "OK");
    // The cast 77 asks for a state without an entry of its own; it gets the normal entry just like
    // the named states.
    for (State s : {State::HIGHLIGHTED, State::DISABLED, State::SELECTED, static_cast<State>(77)}) {
        EXPECT_EQ(button->getTitleForState(s), "OK");
        EXPECT_EQ(button->getTitleColorForState(s), Color3B::WHITE);
        EXPECT_EQ(button->getBackgroundSpriteForState(s), button->getBackgroundSpriteForState(State::NORMAL));
        EXPECT_EQ(button->getTitleTTFForState(s), "") << "not a rook::Label";
        EXPECT_EQ(button->getTitleTTFSizeForState(s), 0);
    }

    // These entries are stored while the button is in the normal state, so nothing changes on
    // screen until it is pressed or disabled.
    button->setTitleForState("Pressed", State::HIGHLIGHTED);
    button->setTitleColorForState(Color3B(10, 20, 30), State::HIGHLIGHTED);
    ui::Scale9Sprite* green = solid("h.png", kGreen);
    button->setBackgroundSpriteForState(green, State::HIGHLIGHTED);
    button->setBackgroundSpriteForState(solid("d.png", kBlue), State::DISABLED);
    frame();
    EXPECT_EQ(button->getCurrentTitle(), "OK");
    EXPECT_TRUE(rooktest::near(pixel(300, 300), kRed, kTolerance)) << pixel(300, 300);
    EXPECT_FALSE(green->isVisible()) << "only the current state's background shows";

    // The press also starts the zoom, but the button grows around its centre, so the pixel at
    // (300, 300) stays on the background.
    began(300, 300);
    frame();
    EXPECT_EQ(button->getState(), State::HIGHLIGHTED);
    EXPECT_EQ(button->getCurrentTitle(), "Pressed");
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B(10, 20, 30));
    EXPECT_EQ(button->getBackgroundSprite(), green);
    // No label was set for the highlighted state, so the normal label is shown and the state's
    // title is written into it.
    EXPECT_EQ(static_cast<FixedLabel*>(button->getTitleLabel())->getString(), "Pressed");
    EXPECT_TRUE(rooktest::near(pixel(300, 300), kGreen, kTolerance)) << pixel(300, 300);
    ended(300, 300);

    // An empty title removes the entry: the highlighted button shows the normal title again.
    button->setTitleForState("", State::HIGHLIGHTED);
    began(300, 300);
    EXPECT_EQ(button->getCurrentTitle(), "OK");
    ended(300, 300);

    button->setEnabled(false);
    frame();
    EXPECT_EQ(button->getState(), State::DISABLED);
    // Each table falls back on its own: the disabled state has a background but no title, so it
    // shows blue with the normal "OK".
    EXPECT_EQ(button->getCurrentTitle(), "OK");
    EXPECT_TRUE(rooktest::near(pixel(300, 300), kBlue, kTolerance)) << pixel(300, 300);

    // Labels per state: a state's own label replaces the normal one while that state is shown.
    FixedLabel* disabledLabel = FixedLabel::create(Size(200, 40), "off");
    // The button is disabled at this point, so the new label is shown at once and the size follows
    // it: 200 + 16 by 40 + 4 is 216 x 44. The label was created with "off" but shows "OK", the
    // title the disabled state falls back to.
    button->setTitleLabelForState(disabledLabel, State::DISABLED);
    EXPECT_EQ(button->getTitleLabel(), disabledLabel);
    EXPECT_EQ(disabledLabel->getString(), "OK") << "the state's title is written into its label";
    EXPECT_EQ(button->getContentSize(), Size(216, 44));
    button->setEnabled(true);
    EXPECT_FALSE(disabledLabel->isVisible());
    EXPECT_EQ(button->getContentSize(), Size(116, 24));
}

TEST_F(ControlButtonTest, BackgroundFollowsTheTitleOrThePreferredSize)
{
    ControlButton* button = placedButton();
    ui::Scale9Sprite* background = button->getBackgroundSprite();
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(background->getContentSize(), Size(116, 24)) << "title plus margins 8 and 2";

    // Margins count on both sides: 100 + 2 * 10 by 20 + 2 * 5 is 120 x 30.
    button->setMargins(10, 5);
    EXPECT_EQ(button->getContentSize(), Size(120, 30));

    // A preferred size switches the fitting around the title off, and the margins with it: the
    // zero width becomes 100, the bare title, not 120.
    button->setPreferredSize(Size(0, 50));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(background->getContentSize(), Size(100, 50)) << "a zero width takes the title's";
    EXPECT_EQ(button->getContentSize(), Size(100, 50));

    button->setPreferredSize(Size(150, 60));
    EXPECT_EQ(button->getContentSize(), Size(150, 60));
    ui::Scale9Sprite* later = solid("l.png", kGreen);
    button->setBackgroundSpriteForState(later, State::HIGHLIGHTED);
    EXPECT_EQ(later->getContentSize(), Size(150, 60)) << "a new background takes the preferred size";

    // A zero size in both directions switches the fitting on again. The margins 10 and 5 set
    // earlier were kept, hence 120 x 30 and not 116 x 24.
    button->setPreferredSize(Size::ZERO);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(button->getContentSize(), Size(120, 30));
    frame();
    // Drawn: the red background covers exactly the button's box.
    const Rect box = button->getBoundingBox();
    auto red = [](const RGBA& c) { return c.r > 200 && c.g < 50; };
    // The area read is 10 pixels wider than the box on every side, so red drawn beyond the edge
    // would raise the count. The box spans 240..360 by 285..315, whole pixels, which allows an
    // exact count of 3600.
    const rooktest::Ink seen = ink(Rect(box.origin.x - 10, box.origin.y - 10, box.size.width + 20, box.size.height + 20), red);
    EXPECT_EQ(seen.count, 120 * 30);
}

TEST_F(ControlButtonTest, PressZoomsToTheScaleRatioAndReleaseZoomsBack)
{
    ControlButton* button = placedButton();
    EXPECT_TRUE(button->getZoomOnTouchDown());
    EXPECT_FLOAT_EQ(button->getScaleRatio(), 1.1f);

    began(300, 300);
    ASSERT_NE(button->getActionByTag(ControlButton::kZoomActionTag), nullptr);
    // Only a range is checked: after this short step the scale has left 1.0 and has not yet
    // reached 1.1.
    frame(0.025);
    const float halfway = button->getScale();
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.1f);
    ended(300, 300); // stops the running zoom and zooms back from where it was
    // The press and the release use the same tag. A count of one shows that the old zoom was
    // stopped; two running at once would both set the scale.
    EXPECT_EQ(button->getNumberOfRunningActionsByTag(ControlButton::kZoomActionTag), 1u);
    frame(0.06);
    frame(0.06);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    began(300, 300);
    frame(0.06);
    frame(0.06);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    ended(300, 300);

    button->setZoomOnTouchDown(false);
    // The zoom back from the last release has to finish first, since a leftover action with this
    // tag would fail the check after the next press.
    frame(0.1);
    began(300, 300);
    EXPECT_EQ(button->getActionByTag(ControlButton::kZoomActionTag), nullptr);
    ended(300, 300);
}

TEST_F(ControlButtonTest, CreatedFromATitleGetsASystemFontLabel)
{
    ControlButton* button = ControlButton::create("Play", "DejaVu Sans", 20);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(State::NORMAL), "Play");
    // Only the normal state has a label here, so the highlighted state reports that label's font.
    EXPECT_EQ(button->getTitleTTFForState(State::HIGHLIGHTED), "DejaVu Sans");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(State::NORMAL), 20);
    // The size of real text depends on the font, so it is measured, and the button is checked
    // against it: twice the margins 8 and 2 makes 16 and 4.
    const Size title = button->getTitleLabel()->getContentSize();
    EXPECT_GT(title.width, 0);
    EXPECT_EQ(button->getContentSize(), Size(title.width + 16, title.height + 4));

    // Setting a font gives the highlighted state a label of its own. Its size is then 12, no
    // longer the 20 it took from the normal state.
    button->setTitleTTFForState("DejaVu Serif", State::HIGHLIGHTED);
    EXPECT_EQ(button->getTitleTTFForState(State::HIGHLIGHTED), "DejaVu Serif");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(State::HIGHLIGHTED), 12);
    button->setTitleTTFSizeForState(30, State::HIGHLIGHTED);
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(State::HIGHLIGHTED), 30);

    ControlButton* empty = ControlButton::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTitleTTFForState(State::NORMAL), "Helvetica");
    // Made from a background alone, the button does not fit that background to its title, and its
    // title size is 30.
    ControlButton* fixed = ControlButton::create(ui::Scale9Sprite::create());
    EXPECT_FALSE(fixed->doesAdjustBackgroundImage());
    EXPECT_EQ(fixed->getTitleTTFSizeForState(State::NORMAL), 30);
}
