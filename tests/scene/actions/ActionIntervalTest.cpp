/*
 * Checks the timing, ordering and completion rules of interval, composite and instant actions.
 * Tests drive actions in two ways: run and step take them through the action manager, while
 * startWithTarget and update hand them a fraction from 0 to 1 directly, with no clock involved.
 * Probe actions write their starts, updates and stops to an event log, which the tests compare or
 * search and clear between phases. The first step after a start counts as almost no time, so step
 * counts here are one higher than duration divided by frame length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;
using rooktest::EventLog;
using rooktest::ProbeInterval;

namespace {

using ActionRun = rooktest::ActionManagerFixture;

} // namespace

TEST(ActionInterval, DurationsNearZeroBecomeTheEpsilon)
{
    // Only values within the epsilon of zero are replaced, on either side: -1e-7 becomes 1e-6, yet
    // -2 is stored as given. NegativeDurationIsDoneAtOnce relies on that.
    struct Case {
        float given, stored;
    } cases[] = {{0.f, 1e-6f}, {1e-7f, 1e-6f}, {-1e-7f, 1e-6f}, {-2.f, -2.f}, {0.5f, 0.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DelayTime::create(c.given)->getDuration(), c.stored) << c.given;
}

TEST_F(ActionRun, OneSecondAtQuarterSecondFramesIgnoresTheFirstFrame)
{
    ProbeInterval* p = ProbeInterval::create("p", 1.f, &log);
    run(p);
    std::vector<float> ts;
    // Elapsed time runs about 0, 0.25, 0.5, 0.75, 1, so isDone must still be false before the
    // fifth step.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(p->isDone());
        step(0.25f);
        ts.push_back(p->lastT);
    }
    // The first update gets about 1e-6 instead of 0.25, because the frame in which an action
    // starts does not count towards its time.
    EXPECT_NEAR(ts[0], 1e-6f, 1e-7f);
    EXPECT_NEAR(ts[1], 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(ts[4], 1.f);
    EXPECT_EQ(log.back(), "p stop"); // done on the fifth step, stopped by the manager
}

TEST_F(ActionRun, NegativeDurationIsDoneAtOnce)
{
    DelayTime* d = DelayTime::create(-2.f);
    // The manager lets go of a finished action, so the test holds its own reference for the isDone
    // check that follows.
    d->retain();
    run(d);
    step(0.1f);
    EXPECT_TRUE(d->isDone());
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    d->release();
}

TEST(Sequence, ListsPairToTheLeftAndASingleActionGetsAFiller)
{
    EventLog log;
    // The trailing nullptr ends the argument list. The filler paired with a lone action adds no
    // time, so the duration stays 1.
    Sequence* one = Sequence::create(ProbeInterval::create("a", 1.f, &log), nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getDuration(), 1.f);
    // An empty list, a null first argument and a missing half of a pair all yield null instead of
    // a partial sequence.
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Sequence::create(static_cast<FiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1), nullptr), nullptr);

    Vector<FiniteTimeAction*> three{ProbeInterval::create("a", 1.f, &log), ProbeInterval::create("b", 2.f, &log),
                                    ProbeInterval::create("c", 3.f, &log)};
    // A sequence adds its durations, 1 + 2 + 3 = 6, while the spawn below takes the longest, 3.
    // The same probes can serve in every composite because none of them is started.
    EXPECT_FLOAT_EQ(Sequence::create(three)->getDuration(), 6.f);
    Sequence* variadic = Sequence::create(three.at(0), three.at(1), three.at(2), nullptr);
    EXPECT_FLOAT_EQ(variadic->getDuration(), 6.f);
    EXPECT_FLOAT_EQ(Spawn::create(three)->getDuration(), 3.f);
}

// A jump over the split still runs the first action to its end before the second starts.
TEST_F(ActionRun, SequenceJumpOverTheSplit)
{
    // Two equal durations put the split at 0.5. Update 0.7 therefore finishes a and gives b (0.7 -
    // 0.5) / 0.5 = 0.40; going back to 0.2 rewinds b to 0 before a restarts at 0.2 / 0.5 = 0.40.
    Sequence* seq = Sequence::createWithTwoActions(ProbeInterval::create("a", 1.f, &log),
                                                   ProbeInterval::create("b", 1.f, &log));
    seq->startWithTarget(node);
    seq->update(0.7f);
    EXPECT_EQ(log, (EventLog{"a start", "a update 1.00", "a stop", "b start", "b update 0.40"}));
    log.clear();
    seq->update(0.2f); // backwards across the split
    EXPECT_EQ(log, (EventLog{"b update 0.00", "b stop", "a start", "a update 0.40"}));
    // Stopping the sequence reaches the child that is currently active, which is a after the jump
    // back.
    seq->stop();
    EXPECT_EQ(log.back(), "a stop");
}

TEST_F(ActionRun, CallAfterADelayHappensOnce)
{
    int calls = 0;
    run(Sequence::create(DelayTime::create(1.f), CallFunc::create([&] { ++calls; }), nullptr));
    // The delay ends on the fifth step; the remaining three would expose a repeated call.
    for (int i = 0; i < 8; ++i)
        step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);

    // Updates that stay past the split do not call again.
    calls = 0;
    Sequence* seq = Sequence::create(DelayTime::create(1.f), CallFunc::create([&] { ++calls; }), nullptr);
    seq->startWithTarget(node);
    seq->update(0.6f);
    seq->update(0.8f);
    seq->update(1.f);
    EXPECT_EQ(calls, 1);
}

// An instant action that reports done only once it is let go, after it has run.
class HeldInstant : public ActionInstant {
public:
    static HeldInstant* create()
    {
        auto* a = new HeldInstant();
        a->autorelease();
        return a;
    }
    // Both conditions must hold: the base class has marked the action as run, and the test has
    // cleared held.
    bool isDone() const override { return _done && !held; }
    bool held = true;
};

// A sequence is done when its time is up; when its second action is an instant one, only once
// that action reports done too. An interval second action is not asked.
TEST_F(ActionRun, SequenceDoneAsksOnlyASecondInstantAction)
{
    HeldInstant* instant = HeldInstant::create();
    ProbeInterval* interval = ProbeInterval::create("b", 0.5f, &log);
    // The sequences last 0.5 s with the instant and 1 s with the interval. Six steps cover 1.25 s
    // after the ignored first one, so time is up in both cases and only the second action's answer
    // can differ.
    struct Case {
        FiniteTimeAction* second;
        bool doneWhileHeld;
    } cases[] = {{instant, false}, {interval, true}};
    for (const Case& c : cases) {
        instant->held = true;
        Sequence* seq = Sequence::create(DelayTime::create(0.5f), c.second, nullptr);
        // Keeps the sequence readable after the manager drops it, which in the interval case
        // happens before the first isDone check.
        seq->retain();
        run(seq);
        for (int i = 0; i < 6; ++i)
            step(0.25f);
        EXPECT_EQ(seq->isDone(), c.doneWhileHeld);
        EXPECT_EQ(manager->getNumberOfRunningActions(), c.doneWhileHeld ? 0 : 1);
        // Releasing the hold lets the next step see the sequence as done, and the manager then
        // removes it.
        instant->held = false;
        step(0.25f);
        EXPECT_TRUE(seq->isDone());
        EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
        seq->release();
    }
}

TEST_F(ActionRun, SpawnPadsTheShorterActionAndReversesWithTheDelayFirst)
{
    ProbeInterval* longer = ProbeInterval::create("move", 2.f, &log);
    ProbeInterval* shorter = ProbeInterval::create("fade", 1.f, &log);
    // The 1 s fade is padded with a 1 s delay to match the 2 s move. At half time the fade is thus
    // already at 1 while the move is at 0.5.
    Spawn* spawn = Spawn::createWithTwoActions(longer, shorter);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.f);
    spawn->startWithTarget(node);
    spawn->update(0.5f);
    EXPECT_FLOAT_EQ(longer->lastT, 0.5f);
    EXPECT_FLOAT_EQ(shorter->lastT, 1.f); // finished at half time

    log.clear();
    // Reversed probes log under their name plus an apostrophe, so the loop below looks for entries
    // that begin with "fade'".
    Spawn* back = spawn->reverse();
    back->startWithTarget(node);
    back->update(0.25f);
    // The reversed fade waits behind its delay: nothing of it has started yet.
    for (const std::string& e : log)
        EXPECT_EQ(e.rfind("fade'", 0), std::string::npos) << e;
    // The delay fills the first half, so 0.75 gives the fade (0.75 - 0.5) / 0.5 = 0.50.
    back->update(0.75f);
    EXPECT_NE(std::find(log.begin(), log.end(), "fade' update 0.50"), log.end());
}

TEST_F(ActionRun, RepeatOfAnInstantRunsItOncePerRepetitionInOneStep)
{
    int calls = 0;
    Repeat* rep = Repeat::create(CallFunc::create([&] { ++calls; }), 3);
    // Three times a zero duration is still zero, which is raised to the epsilon. The tiny time
    // counted on the first step already fills it, so one step runs all three calls.
    EXPECT_FLOAT_EQ(rep->getDuration(), 1e-6f);
    run(rep);
    step(0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

TEST_F(ActionRun, RepeatZeroTimesAndRepeatJumpingToTheEnd)
{
    ProbeInterval* a = ProbeInterval::create("a", 1.f, &log);
    Repeat* zero = Repeat::create(a, 0);
    zero->retain();
    run(zero);
    step(0.1f);
    // With no repetitions to play, the inner action is still started, set to 0 and stopped, but
    // never advances.
    EXPECT_EQ(log, (EventLog{"a start", "a update 0.00", "a stop"}));
    EXPECT_TRUE(zero->isDone());
    zero->release();

    log.clear();
    Repeat* twice = Repeat::create(ProbeInterval::create("m", 1.f, &log), 2);
    twice->startWithTarget(node);
    twice->update(1.f);
    // Both repetitions are completed in full despite the single jump. The closing start and stop
    // have no update between them, so m plays through just twice.
    EXPECT_EQ(log, (EventLog{"m start", "m update 1.00", "m stop", "m start", "m update 1.00", "m stop",
                             "m start", "m stop"}));
    EXPECT_TRUE(twice->isDone());
}

TEST_F(ActionRun, RepeatForeverCarriesTheOvershootIntoTheNextRun)
{
    ProbeInterval* inner = ProbeInterval::create("a", 1.f, &log);
    RepeatForever* forever = RepeatForever::create(inner);
    run(forever);
    // A zero-length step uses up the ignored first frame, so the whole 2.5 s that follows counts.
    step(0.f);   // first tick
    step(2.5f);  // overshoots by 1.5, reduced modulo the duration
    // 2.5 - 1 leaves 1.5, and 1.5 modulo 1 is the 0.5 already elapsed in the new run. The
    // tolerance absorbs the epsilon from the first tick.
    EXPECT_NEAR(inner->getElapsed(), 0.5f, 1e-4f);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1);
}

TEST_F(ActionRun, ReverseTimePlaysACopyBackwards)
{
    ProbeInterval* forward = ProbeInterval::create("a", 1.f, &log);
    ReverseTime* back = ReverseTime::create(forward);
    back->startWithTarget(node);
    back->update(0.25f);
    // Update 0.25 reaches the copy as 1 - 0.25. The copy shares the original's name and log, so
    // its entry appears here although the original's counters stay untouched.
    EXPECT_EQ(log.back(), "a update 0.75");
    EXPECT_EQ(forward->steps, 0);
    EXPECT_EQ(forward->lastT, -1.f); // the original was copied, not used
    // Reversing a reversal gives back an action of the inner type that plays forwards: its name is
    // "a", without the mark a reversed probe carries.
    ActionInterval* again = back->reverse();
    ASSERT_NE(dynamic_cast<ProbeInterval*>(again), nullptr);
    EXPECT_EQ(static_cast<ProbeInterval*>(again)->name, "a");
    EXPECT_EQ(ReverseTime::create(nullptr), nullptr);
}

TEST_F(ActionRun, TargetedActionActsOnItsForcedTarget)
{
    Node* other = Node::create();
    ProbeInterval* inner = ProbeInterval::create("a", 1.f, &log);
    TargetedAction* targeted = TargetedAction::create(other, inner);
    run(targeted);
    // The inner action is started on the forced target, while the wrapper itself stays registered
    // on the node it was run on.
    EXPECT_EQ(inner->getTarget(), other);
    EXPECT_EQ(targeted->getTarget(), node);
    targeted->stop();
    EXPECT_EQ(log.back(), "a stop");
    EXPECT_EQ(targeted->getTarget(), node); // keeps its own target
}

TEST_F(ActionRun, ActionFloatReachesItsEndValueExactly)
{
    std::vector<float> values;
    run(ActionFloat::create(1.f, 0.f, 10.f, [&](float v) { values.push_back(v); }));
    for (int i = 0; i < 6; ++i)
        step(0.25f);
    // The five calls are the near-zero first tick and four quarter steps; the sixth step finds the
    // action gone. An assert is used because front and back need a filled vector.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_NEAR(values.front(), 0.f, 1e-4f);
    EXPECT_EQ(values.back(), 10.f);
}

TEST_F(ActionRun, SpeedScalesTheInnerClock)
{
    // Factor 2 turns each 0.25 step into 0.5, so two steps finish 1 s. Factor 0 never advances the
    // inner action, and the loop ends only at its cap of 20.
    struct Case {
        float factor;
        int stepsToFinish; // after the first tick; -1 never
    } cases[] = {{1.f, 4}, {2.f, 2}, {0.f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        ProbeInterval* inner = ProbeInterval::create("a", 1.f, &log);
        Speed* speed = Speed::create(inner, c.factor);
        run(speed);
        step(0.25f); // first tick
        int steps = 0;
        while (manager->getNumberOfRunningActionsInTarget(node) > 0 && steps < 20) {
            step(0.25f);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToFinish < 0 ? 20 : c.stepsToFinish);
        // Clears the action that factor 0 leaves running; otherwise the final count of 0 could not
        // hold.
        manager->removeAllActionsFromTarget(node);
    }
    EXPECT_EQ(Speed::create(nullptr, 1.f), nullptr);
    Speed* empty = Speed::create(DelayTime::create(1.f), 1.f);
    // Unlike create, the setter accepts null, which is how a Speed without an inner action comes
    // about.
    empty->setInnerAction(nullptr);
    EXPECT_EQ(empty->clone(), nullptr);
    run(empty); // logged, never started; done at once instead of running forever
    step(0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

TEST_F(ActionRun, InstantActions)
{
    node->setVisible(false);
    run(Show::create());
    step(0.1f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    run(ToggleVisibility::create());
    step(0.1f);
    EXPECT_FALSE(node->isVisible());
    run(Place::create(Vec2(3, 4)));
    step(0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    EXPECT_EQ(Place::create(Vec2(3, 4))->reverse()->getDuration(), 0.f);

    EXPECT_FALSE(static_cast<FlipX*>(FlipX::create(true)->reverse())->clone() == nullptr);
    // Flips act on sprites only; any other node is left alone.
    run(FlipX::create(true));
    step(0.1f);
    Sprite* sprite = Sprite::create();
    // The reverse of a flip to true is a flip to false, so the sprite must stay unflipped
    // vertically. A reverse that kept the flag would turn it over.
    manager->addAction(FlipY::create(true)->reverse(), sprite, false);
    manager->addAction(FlipX::create(true), sprite, false);
    manager->update(0.1f);
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_TRUE(sprite->isFlippedX());

    CallFunc* empty = CallFunc::create(nullptr);
    empty->retain();
    run(empty);
    step(0.1f);
    EXPECT_TRUE(empty->isDone());
    empty->release();

    CallFunc* withTarget = CallFunc::create([] {});
    withTarget->setTargetCallback(node);
    int called = 0;
    // The counter rises only if the callback receives the node the action runs on. Running a clone
    // also shows that the callback is copied along.
    CallFuncN* withNode = CallFuncN::create([&](Node* n) { called += (n == node); });
    run(withNode->clone());
    step(0.1f);
    EXPECT_EQ(called, 1);
    CallFunc* copy = withTarget->clone();
    EXPECT_EQ(copy->getTargetCallback(), node);
    copy->execute(); // no function in the copy
}

TEST_F(ActionRun, RemoveSelfAtTheEndOfASequence)
{
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        ProbeInterval* other = ProbeInterval::create("other", 10.f, &log);
        manager->addAction(other, child, false);
        // Points the child at the test's manager, so that a removal with cleanup clears the
        // actions registered there.
        child->setActionManager(manager);
        manager->addAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(cleanup), nullptr), child,
                           false);
        // The parent's reference goes during the loop, and the child is still queried afterwards.
        child->retain();
        // The 0.5 s delay ends on the third pass, where RemoveSelf takes the child out. The fourth
        // pass checks that the manager copes with the state left behind.
        for (int i = 0; i < 4; ++i)
            manager->update(0.25f);
        EXPECT_EQ(child->getParent(), nullptr);
        // Without cleanup the 10 s probe stays registered on the detached child, so it is removed
        // by hand before the child is released.
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(child), cleanup ? 0 : 1);
        manager->removeAllActionsFromTarget(child);
        child->release();
    }
}
