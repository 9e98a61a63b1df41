// The widget base on a running director: touches through the real dispatcher, highlight,
// click, cancel, propagation to widget ancestors, who lets a touch through, and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rook/widgets/Layout.h"
#include "rook/widgets/Widget.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

// Builds widgets whose touch and click callbacks write to one trace, so a test can compare the
// full order of events.
class WidgetTouchTest : public rooktest::WidgetScene {
protected:
    // A touchable 100 x 60 widget centred at (200, 200): it covers x 150..250, y 170..230.
    Widget* makeWidget(Node* parent = nullptr)
    {
        // Adapting to the content is switched off first; while it is on, the widget shows its
        // renderer's size instead of the one set below.
        Widget* w = Widget::create();
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(100, 60));
        w->setPosition(Vec2(200, 200));
        w->setTouchEnabled(true);
        // The event type is used as an index, so the names must stay in the order of the
        // enumeration: 0 gives "began", 3 gives "canceled".
        w->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            trace.push_back(names[static_cast<int>(type)]);
        });
        w->addClickEventListener([this](Ref*) { trace.push_back("click"); });
        // A given parent must already hang in the scene. Both branches draw a frame, so the widget
        // can be touched as soon as it is returned.
        if (parent) {
            parent->addChild(w);
            frame();
        } else {
            add(w);
        }
        return w;
    }

    // Shared by the widgets of a test; loops clear it before each case so that events do not carry
    // over.
    rooktest::Trace trace;
};

} // namespace

TEST_F(WidgetTouchTest, TouchSequencesGiveTheirEventsInOrder)
{
    struct Case {
        const char* name;
        std::vector<Vec2> path; // began, moves..., ended
        rooktest::Trace expected;
    };
    // The first point begins the touch, the last ends it and those between are moves. "Drag out
    // and back" has four points and so two moves; its release at (210, 190) is inside the widget,
    // which is why a click follows.
    const Case cases[] = {
        {"tap inside", {{200, 200}, {200, 200}}, {"began", "ended", "click"}},
        {"drag out and release outside", {{200, 200}, {400, 400}, {400, 400}}, {"began", "moved", "canceled"}},
        {"drag out and back", {{200, 200}, {400, 400}, {210, 190}, {210, 190}}, {"began", "moved", "moved", "ended", "click"}},
        {"start outside", {{400, 400}, {200, 200}}, {}},
    };
    Widget* w = makeWidget();
    for (const Case& c : cases) {
        trace.clear();
        began(c.path.front().x, c.path.front().y);
        // An empty expectation marks a touch that begins outside, where no highlight is due.
        if (!c.expected.empty()) {
            EXPECT_TRUE(w->isHighlighted()) << c.name;
        }
        // Stops before the last point, which belongs to the release; a path of two points sends no
        // move.
        for (size_t i = 1; i + 1 < c.path.size(); ++i)
            moved(c.path[i].x, c.path[i].y);
        ended(c.path.back().x, c.path.back().y);
        EXPECT_EQ(trace, c.expected) << c.name;
        EXPECT_FALSE(w->isHighlighted()) << c.name;
    }
    // The last case began at (400, 400), outside the widget, so the position is recorded even for
    // a touch the widget does not take.
    EXPECT_NEAR(w->getTouchBeganPosition().x, 400, 0.01);
    EXPECT_NEAR(w->getTouchBeganPosition().y, 400, 0.01);
}

TEST_F(WidgetTouchTest, ACancelledTouchUnhighlightsAndReportsCanceled)
{
    Widget* w = makeWidget();
    began(200, 200);
    cancelled(200, 200);
    // The release point is inside the widget, yet no click may follow a cancelled touch.
    EXPECT_EQ(trace, (rooktest::Trace{"began", "canceled"}));
    EXPECT_FALSE(w->isHighlighted());
}

TEST_F(WidgetTouchTest, DisabledInvisibleOrUnderDisabledAncestorLetsTheTouchThrough)
{
    // One listener serves all the cases, so its count is reset for each; the fixture's teardown
    // removes it.
    listenBehind();
    struct Case {
        const char* name;
        std::function<void(Widget* w, Node* plain, Widget* outer)> setUp;
        bool taken;
    };
    const Case cases[] = {
        {"plain", [](Widget*, Node*, Widget*) {}, true},
        {"disabled", [](Widget* w, Node*, Widget*) { w->setEnabled(false); }, false},
        {"invisible", [](Widget* w, Node*, Widget*) { w->setVisible(false); }, false},
        {"invisible plain ancestor", [](Widget*, Node* plain, Widget*) { plain->setVisible(false); }, false},
        {"disabled widget ancestor across a plain node", [](Widget*, Node*, Widget* outer) { outer->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        // outer widget > plain node > widget
        Widget* outer = Widget::create();
        Node* plain = Node::create();
        // The chain is joined to the root before the widget is made, so the frame drawn in
        // makeWidget covers all three nodes.
        outer->addChild(plain);
        root->addChild(outer);
        Widget* w = makeWidget(plain);
        // The state changes after that frame, so the touch has to respect the current flags of the
        // widget and its ancestors.
        c.setUp(w, plain, outer);
        trace.clear();
        behindBegan = 0;
        tap(200, 200);
        EXPECT_EQ(!trace.empty(), c.taken) << c.name;
        // A tap has one beginning, so the listener behind counts 1 when the widget lets it through
        // and 0 when the widget swallows it.
        EXPECT_EQ(behindBegan, c.taken ? 0 : 1) << c.name;
        // Takes the whole chain away; otherwise the next widget would share its place at (200,
        // 200) with this one.
        outer->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, SwallowingOffPassesTheTouchOn)
{
    listenBehind();
    Widget* w = makeWidget();
    w->setSwallowTouches(false);
    EXPECT_FALSE(w->isSwallowTouches());
    // Both sides see this tap: the widget reports its usual sequence and the listener behind still
    // counts one beginning.
    tap(200, 200);
    EXPECT_EQ(trace, (rooktest::Trace{"began", "ended", "click"}));
    EXPECT_EQ(behindBegan, 1);

    // Re-enabling touch starts with swallowing on again.
    w->setTouchEnabled(false);
    w->setTouchEnabled(true);
    EXPECT_TRUE(w->isSwallowTouches());
}

TEST_F(WidgetTouchTest, InsideAClippingLayoutOnlyThePartInsideTakesTouches)
{
    for (bool nested : {false, true}) {
        // Outer clipping layout 0..300 x 0..300; the widget spans 150..250 and is cut at x 180 by
        // the inner layout (or at 300 by the outer one only).
        Layout* outer = Layout::create();
        outer->setContentSize(Size(300, 300));
        outer->setClippingEnabled(true);
        root->addChild(outer);
        Node* holder = outer;
        if (nested) {
            Layout* inner = Layout::create();
            inner->setContentSize(Size(180, 300));
            inner->setClippingEnabled(true);
            outer->addChild(inner);
            holder = inner;
        }
        Widget* w = makeWidget(holder);
        trace.clear();
        // x 170 lies inside both layouts, so the tap gives its three events: began, ended and
        // click.
        tap(170, 200);
        EXPECT_EQ(trace.size(), 3u) << nested;
        trace.clear();
        // x 220 is within the widget and the outer layout but beyond the inner edge at 180. The
        // trace is therefore empty exactly when the layouts are nested, and the flag itself is the
        // expected value.
        tap(220, 200);
        EXPECT_EQ(trace.empty(), nested) << nested;
        (void)w;
        outer->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, ACallbackMayRemoveTheWidgetFromItsParentMidSequence)
{
    // The widget's only owner is the root: each callback drops it, the rest of the sequence
    // must still run on a live object (the sanitizer run checks the memory).
    for (int when = 0; when < 3; ++when) {
        Widget* w = makeWidget();
        int clicks = 0;
        // The number picks the event that removes the widget: 0 began, 1 moved, 2 ended. The
        // captured pointer does not own the widget, so the code sending the events has to keep it
        // alive until the sequence is over.
        w->addTouchEventListener([w, when](Ref*, Widget::TouchEventType type) {
            if (static_cast<int>(type) == when || (when == 2 && type == Widget::TouchEventType::ENDED))
                w->removeFromParent();
        });
        w->addClickEventListener([&clicks](Ref*) { ++clicks; });
        began(200, 200);
        // Only this round needs a move; without one the callback would never reach its removal.
        if (when == 1)
            moved(205, 205);
        ended(205, 205);
        // An upper bound only: a removed widget may or may not still report its click, but never
        // twice.
        EXPECT_LE(clicks, 1) << when;
        frame();
    }
}

TEST_F(WidgetTouchTest, DisabledHighlightedWidgetShowsTheDisabledLook)
{
    // Records which look is asked for, in order, without drawing anything.
    struct Looks : Widget {
        rooktest::Trace looks;
        static Looks* make()
        {
            // The pool takes over the reference made by new. The widget is never added to a
            // parent, so it is used only within this test, before the pool lets it go.
            auto* l = new Looks();
            l->init();
            l->autorelease();
            // Drops any looks requested during init, so the trace starts with the test's own
            // calls.
            l->looks.clear();
            return l;
        }
        void showNormalState() override { looks.push_back("normal"); }
        void showPressedState() override { looks.push_back("pressed"); }
        void showDisabledState() override { looks.push_back("disabled"); }
    };
    Looks* w = Looks::make();
    // Losing brightness asks for the disabled look once, and highlighting asks for it again
    // instead of the pressed one, hence two equal entries.
    w->setBright(false);
    w->setHighlighted(true);
    EXPECT_EQ(w->looks, (rooktest::Trace{"disabled", "disabled"}));
    w->setBright(true);
    // The highlight is still on from above, so it is switched off first to make the next call a
    // real change.
    w->setHighlighted(false);
    w->setHighlighted(true);
    EXPECT_EQ(w->looks.back(), "pressed");
}

TEST_F(WidgetTouchTest, SizesFollowTheRulesOfIgnoreSizeAndPercent)
{
    // Reports a fixed 40 x 30 renderer size and counts size changes, passing each one on to the
    // base so that its normal handling still runs.
    struct Counting : Widget {
        int changes = 0;
        Size renderer = Size(40, 30);
        static Counting* make()
        {
            auto* c = new Counting();
            c->init();
            c->autorelease();
            return c;
        }
        void handleSizeChanged() override
        {
            ++changes;
            Widget::handleSizeChanged();
        }
        Size getVirtualRendererSize() const override { return renderer; }
    };
    Counting* w = Counting::make();
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getContentSize(), Size(40, 30));
    // Setup may already have counted changes, so the test compares with this value and not with
    // zero.
    const int before = w->changes;
    w->setContentSize(Size(40, 30));
    EXPECT_EQ(w->changes, before) << "the same size changes nothing";

    // While the renderer size rules, the requested size is only remembered; switching the
    // adaptation off below brings the 100 x 50 into effect.
    w->setContentSize(Size(100, 50));
    EXPECT_EQ(w->getContentSize(), Size(40, 30)) << "ignore size shows the renderer size";
    EXPECT_EQ(w->getCustomSize(), Size(100, 50));
    w->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(w->getContentSize(), Size(100, 50));

    // Refused: negative and not-a-number sizes and percents.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A size is refused as a whole: the valid height of 10 is not taken either. Not-a-number needs
    // its own case because it compares false with everything, so a test for "less than zero" lets
    // it pass.
    w->setContentSize(Size(-5, 10));
    w->setContentSize(Size(nan, 10));
    EXPECT_EQ(w->getContentSize(), Size(100, 50));
    w->setSizePercent(Vec2(-0.5f, 0.5f));
    w->setSizePercent(Vec2(nan, 0.5f));
    // The percent was never set before, so zero shows that the valid 0.5 in y was dropped together
    // with the bad x.
    EXPECT_EQ(w->getSizePercent(), Vec2::ZERO);
    w->setPositionPercent(Vec2(nan, 0));
    EXPECT_EQ(w->getPositionPercent(), Vec2::ZERO);
}

TEST_F(WidgetTouchTest, PercentSizesAndPositionsFollowTheParent)
{
    Layout* parent = Layout::create();
    parent->setContentSize(Size(400, 200));
    root->addChild(parent);
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setSizeType(Widget::SizeType::PERCENT);
    w->setSizePercent(Vec2(0.5f, 0.25f));
    w->setPositionType(Widget::PositionType::PERCENT);
    w->setPositionPercent(Vec2(0.25f, 0.5f));
    // The percentages are set while there is no parent and take effect on joining one: the size is
    // 0.5 x 400 by 0.25 x 200, or 200 x 50, and the position 0.25 x 400 and 0.5 x 200, or (100,
    // 100).
    parent->addChild(w);
    EXPECT_EQ(w->getContentSize(), Size(200, 50));
    EXPECT_EQ(w->getPosition(), Vec2(100, 100));

    // Doubling the parent doubles both results at once, with no frame drawn in between.
    parent->setContentSize(Size(800, 400));
    EXPECT_EQ(w->getContentSize(), Size(400, 100));
    EXPECT_EQ(w->getPosition(), Vec2(200, 200));

    // A parent of zero size gives percentages of 0, not a division by zero.
    Layout* empty = Layout::create();
    root->addChild(empty);
    Widget* a = Widget::create();
    a->ignoreContentAdaptWithSize(false);
    a->setContentSize(Size(30, 30));
    a->setPosition(Vec2(10, 10));
    // Joining a parent derives percentages from the absolute size and position; in floating point
    // 30 / 0 would give infinity, which the comparisons with zero would catch.
    empty->addChild(a);
    EXPECT_EQ(a->getSizePercent(), Vec2::ZERO);
    EXPECT_EQ(a->getPositionPercent(), Vec2::ZERO);
}

TEST_F(WidgetTouchTest, FlippingIsANegativeNodeScale)
{
    Widget* w = Widget::create();
    w->setScale(2.0f);
    w->setFlippedX(true);
    EXPECT_FLOAT_EQ(w->getScaleX(), 2.0f);
    // The qualified call reads the node's own scale, where the flip is the sign; the widget's
    // getter above hides that sign and answers 2.
    EXPECT_FLOAT_EQ(w->Node::getScaleX(), -2.0f);
    w->setFlippedX(false);
    EXPECT_FLOAT_EQ(w->Node::getScaleX(), 2.0f);
}

TEST_F(WidgetTouchTest, CloningCopiesCallbacksParametersAndOnlyWidgetChildren)
{
    Widget* w = Widget::create();
    w->setTag(7);
    w->setName("original");
    int clicks = 0;
    w->addClickEventListener([&clicks](Ref*) { ++clicks; });
    LinearLayoutParameter* p = LinearLayoutParameter::create();
    p->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    p->setMargin(Margin(1, 2, 3, 4));
    w->setLayoutParameter(p);
    w->addChild(Widget::create());
    // A plain node next to the widget child: the clone must have one child, not two.
    w->addChild(Node::create());

    Widget* copy = w->clone();
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getName(), "original");
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    auto* cp = dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter());
    ASSERT_NE(cp, nullptr);
    // The parameter has to be a separate object with equal values, so that changing one widget's
    // margin leaves the other's alone.
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->getGravity(), LinearLayoutParameter::LinearGravity::RIGHT);
    EXPECT_EQ(cp->getMargin(), Margin(1, 2, 3, 4));

    // The clone's click callback is the original's.
    copy->setContentSize(Size(50, 50));
    copy->setPosition(Vec2(300, 300));
    copy->setTouchEnabled(true);
    // Only the clone is in the scene. Its copied callback still refers to the local counter, so
    // one tap raises clicks to 1.
    add(copy);
    tap(300, 300);
    EXPECT_EQ(clicks, 1);
}
