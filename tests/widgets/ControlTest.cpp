// The extension control base: target-action delivery in bit order with one script event per
// bit, removal by target and action wildcards, the enabled state, and the touch test on the
// bounding box; driven through the director's event dispatcher.
#include <gtest/gtest.h>

#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "rook/widgets/extension/Control.h"
#include "tests/widgets/ExtensionScene.h"

using namespace rook;
using namespace rook::extension;
using rooktest::ControlRecorder;
using rooktest::Trace;

namespace {

using ET = Control::EventType;

class ControlTest : public rooktest::WidgetScene {
protected:
    // With the anchor in the middle and not ignored, the position is the centre of the box, which
    // the edge probes rely on. The caller has to add the control to a parent.
    Control* placed(const Vec2& position, const Size& size)
    {
        Control* control = Control::create();
        control->setIgnoreAnchorPointForPosition(false);
        control->setAnchorPoint(Vec2(0.5f, 0.5f));
        control->setContentSize(size);
        control->setPosition(position);
        return control;
    }
};

// A second kind of handler, to tell actions apart.
class OtherRecorder : public ControlRecorder {
public:
    using ControlRecorder::ControlRecorder;
    // The recorder's own prefix is left out, so an entry reads "other down" whichever recorder
    // wrote it. Only a is registered with this handler, so the entry stays unambiguous.
    void onOther(Ref*, Control::EventType event) { trace.push_back("other " + rooktest::controlEventName(event)); }
};

} // namespace

TEST_F(ControlTest, EventsRunTheirTargetsInBitOrderEachFollowedByAScriptEventCarryingTheWholeMask)
{
    auto* engine = new rooktest::ControlScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Control* control = Control::create();
    add(control);

    Trace trace;
    // Both recorders write to one trace, which makes the order between them visible. Within one
    // event, targets run in the order they were added: second was added first for VALUE_CHANGED,
    // so "second value" comes before "first value".
    ControlRecorder first("first ", &trace), second("second ", &trace);
    control->addTargetForControlEvents(&second, RK_CONTROL_SELECTOR(ControlRecorder::onEvent), ET::VALUE_CHANGED);
    control->addTargetForControlEvents(&first, RK_CONTROL_SELECTOR(ControlRecorder::onEvent),
                                       ET::TOUCH_DOWN | ET::VALUE_CHANGED);
    engine->onControlEvent = [&trace](const rooktest::ControlScriptEngine::Sent& sent) {
        // The mask is the one passed to the send call, not the bit being delivered: TOUCH_DOWN is
        // 1 and VALUE_CHANGED is 256, so both script events carry 257.
        trace.push_back("script " + std::to_string(sent.mask));
    };

    control->sendActionsForControlEvents(ET::TOUCH_DOWN | ET::VALUE_CHANGED);
    EXPECT_EQ(trace, (Trace{"first down", "script 257", "second value", "first value", "script 257"}));
    ASSERT_EQ(engine->controlEvents.size(), 2u);
    EXPECT_EQ(engine->controlEvents[0].sender, control);
    EXPECT_EQ(first.senders, (std::vector<Ref*>{control, control}));

    // Bits above the nine events are ignored by add, send and remove.
    trace.clear();
    control->addTargetForControlEvents(&first, RK_CONTROL_SELECTOR(ControlRecorder::onEvent),
                                       static_cast<ET>(1 << 9));
    // The nine events fill bits 0 to 8, so 1 << 9 is the first value outside them. Neither this
    // send nor the one with an empty mask produces even a script event.
    control->sendActionsForControlEvents(static_cast<ET>(1 << 9 | 1 << 12));
    control->sendActionsForControlEvents(static_cast<ET>(0));
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(control->invocationListForEvent(1 << 9).empty());

    // The control's targets and the engine's callback refer to locals of this test, so the control
    // leaves the scene and the engine is removed before those locals go.
    root->removeAllChildren();
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(ControlTest, RemovalMatchesTargetAndActionWithNullAsWildcard)
{
    Control* control = Control::create();
    OtherRecorder a("a "), b("b ");
    auto onEvent = RK_CONTROL_SELECTOR(ControlRecorder::onEvent);
    auto onOther = RK_CONTROL_SELECTOR(OtherRecorder::onOther);
    // The first call wipes the slate: two nulls match every target and action, and 0x1FF covers
    // all nine events. Each case therefore starts from the same five registrations, and equal ones
    // are kept as separate entries.
    auto fill = [&] {
        control->removeTargetForControlEvents(nullptr, nullptr, static_cast<ET>(0x1FF));
        control->addTargetForControlEvents(&a, onEvent, ET::TOUCH_DOWN | ET::VALUE_CHANGED);
        control->addTargetForControlEvents(&a, onEvent, ET::TOUCH_DOWN); // twice: runs twice
        control->addTargetForControlEvents(&a, onOther, ET::TOUCH_DOWN);
        control->addTargetForControlEvents(&b, onEvent, ET::TOUCH_DOWN);
    };
    // The entries of a are listed before those of b, whatever order they ran in. That is why "a
    // value" stands before "b down" although TOUCH_DOWN is delivered first.
    auto run = [&] {
        a.trace.clear();
        b.trace.clear();
        control->sendActionsForControlEvents(ET::TOUCH_DOWN | ET::VALUE_CHANGED);
        Trace all = a.trace;
        all.insert(all.end(), b.trace.begin(), b.trace.end());
        return all;
    };

    struct Case {
        const char* what;
        Ref* target;
        Control::Handler action;
        ET events;
        Trace left;
    };
    // A removal touches only the events in its mask. Any target with onEvent on TOUCH_DOWN loses
    // both entries of a and the one of b; "other down" stays because its action differs, and "a
    // value" because its event does. The last case removes nothing, as b was never added with
    // onOther.
    const Case cases[] = {
        {"nothing removed", nullptr, nullptr, static_cast<ET>(0),
         {"a down", "a down", "other down", "a value", "b down"}},
        {"one target and action: both duplicates go", &a, onEvent, ET::TOUCH_DOWN,
         {"other down", "a value", "b down"}},
        {"a target with any action", &a, nullptr, ET::TOUCH_DOWN, {"a value", "b down"}},
        {"any target with one action", nullptr, onEvent, ET::TOUCH_DOWN, {"other down", "a value"}},
        {"everything of one event, others kept", nullptr, nullptr, ET::TOUCH_DOWN, {"a value"}},
        {"no match", &b, onOther, ET::TOUCH_DOWN | ET::VALUE_CHANGED,
         {"a down", "a down", "other down", "a value", "b down"}},
    };
    for (const Case& c : cases) {
        fill();
        control->removeTargetForControlEvents(c.target, c.action, c.events);
        EXPECT_EQ(run(), c.left) << c.what;
    }
}

TEST_F(ControlTest, HandlersChangingTargetsOrDroppingTheControlDuringDelivery)
{
    Control* control = Control::create();
    // This reference is given back inside the handler, in the middle of delivery.
    control->retain();
    ControlRecorder late("late ");
    struct Remover : ControlRecorder {
        Control* control = nullptr;
        ControlRecorder* late = nullptr;
        void onDown(Ref*, Control::EventType)
        {
            trace.push_back("remover");
            // The wildcards take out the handler that is running as well as the one still waiting
            // behind it.
            control->removeTargetForControlEvents(nullptr, nullptr, ET::TOUCH_DOWN);
            control->addTargetForControlEvents(late, RK_CONTROL_SELECTOR(ControlRecorder::onEvent), ET::TOUCH_DOWN);
            control->release(); // the last outside reference
        }
    } remover;
    remover.control = control;
    remover.late = &late;
    ControlRecorder after("after ");
    // The remover has to come first: "after" is then still waiting when its entry is removed, and
    // it runs only if delivery works from a list fixed beforehand.
    control->addTargetForControlEvents(&remover, RK_CONTROL_SELECTOR(Remover::onDown), ET::TOUCH_DOWN);
    control->addTargetForControlEvents(&after, RK_CONTROL_SELECTOR(ControlRecorder::onEvent), ET::TOUCH_DOWN);
    // From here on only the recorders are read, not the control, since the handler has released
    // it.
    control->sendActionsForControlEvents(ET::TOUCH_DOWN);
    // The list as it stood when the event began ran to its end; the newly added one waits.
    EXPECT_EQ(remover.trace, Trace{"remover"});
    EXPECT_EQ(after.trace, Trace{"after down"});
    EXPECT_TRUE(late.trace.empty());
}

TEST_F(ControlTest, EnabledStateAndFlags)
{
    Control* control = Control::create();
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    // Both flags are set before the control is disabled and enabled, which shows that they survive
    // the change and that the state is taken from the enabled flag alone.
    control->setSelected(true);
    control->setHighlighted(true);
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), Control::State::NORMAL) << "selected and highlighted do not count";
    EXPECT_TRUE(control->isSelected());
    EXPECT_TRUE(control->isHighlighted());

    Node* child = Node::create();
    control->addChild(child);
    control->setOpacityModifyRGB(true);
    EXPECT_TRUE(control->isOpacityModifyRGB());
}

TEST_F(ControlTest, TouchInsideTestsTheBoxInTheParentsSpaceAndTheBaseControlLetsTouchesThrough)
{
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 50));
    // The parent's offset moves the centre to (150, 100), so the box covers 130..170 x 90..110 on
    // screen, the range that the probes below test.
    Control* control = placed(Vec2(50, 50), Size(40, 20)); // parent space 30..70 x 40..60
    parent->addChild(control);
    add(parent);
    listenBehind();

    auto inside = [](Control* c, float x, float y) {
        Touch touch;
        // Touch positions count y from the top while the probes count from the bottom, hence the
        // subtraction. The touch is not dispatched, only handed to the hit test.
        touch.setTouchInfo(0, x, kViewHeight - y);
        return c->isTouchInside(&touch);
    };
    // Under a moved parent; touch locations come through the inverse projection, which rounds,
    // so the probes stay a hundredth off the edges.
    EXPECT_TRUE(inside(control, 150, 100));
    EXPECT_TRUE(inside(control, 130.01f, 90.01f));
    EXPECT_TRUE(inside(control, 169.99f, 109.99f));
    EXPECT_FALSE(inside(control, 170.01f, 100));
    EXPECT_FALSE(inside(control, 150, 89.99f));
    Touch centre;
    centre.setTouchInfo(0, 150, kViewHeight - 100);
    // The result is measured from the control's lower left corner: 150 - 130 is 20 and 100 - 90 is
    // 10, the middle of 40 x 20.
    const Vec2 local = control->getTouchLocation(&centre);
    EXPECT_NEAR(local.x, 20, 1e-3);
    EXPECT_NEAR(local.y, 10, 1e-3);

    tap(150, 100);
    EXPECT_EQ(behindBegan, 1) << "the base control takes no touch";

    EXPECT_TRUE(control->hasVisibleParents());
    // The direct parent is still visible, so the answer is false only if the whole chain of
    // ancestors is walked.
    root->setVisible(false); // not the direct parent
    EXPECT_FALSE(control->hasVisibleParents());
    root->setVisible(true);
    EXPECT_TRUE(Control::create()->hasVisibleParents()) << "no parent";
}
