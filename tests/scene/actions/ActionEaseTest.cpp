// Ease actions around a recording inner action: the eased time each class hands on, the class
// its reverse is made of, and what clone and reverse keep; eases run by the action manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/actions/TweenFunction.h"
#include "tests/scene/actions/ActionProbe.h"
#include "tests/support/LogCapture.h"

using namespace rook;
using rooktest::ProbeInterval;
namespace tf = rook::tweenfunc;

namespace {

using Ease = rooktest::ActionManagerFixture;

// One row per ease class. The class is held as a type_index because the type_info that typeid
// yields cannot be copied into a vector. A type_index has no default constructor either, so a row
// must always name its reverse class.
struct EaseCase {
    std::string name;
    std::function<ActionEase*(ActionInterval*)> make;
    std::function<float(float)> curve;
    std::type_index reverseClass;
};

// Serves the classes whose create takes the inner action alone. Classes with a rate or an optional
// period get a lambda of their own in the table.
template <class E>
std::function<ActionEase*(ActionInterval*)> plain()
{
    return [](ActionInterval* inner) { return E::create(inner); };
}

// The reverse class is written out per row since no single rule covers it: exponential, sine,
// elastic, bounce and back eases swap In and Out, while the rate eases and the quadratic, quartic,
// quintic, circle and cubic ones come back as their own class. The Bézier row expects t unchanged,
// as no control values are set on it.
std::vector<EaseCase> allEases()
{
    // Binds the period to 0.3, the default that an elastic ease made without a period reports, so
    // that the two-argument curve fits the table. The inner lambda copies the function pointer,
    // because it outlives the call that made it.
    auto elastic = [](float (*curve)(float, float)) { return [curve](float t) { return curve(t, 0.3f); }; };
    return {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); },
         [](float t) { return tf::rateEaseIn(t, 2.f); }, typeid(EaseIn)},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); },
         [](float t) { return tf::rateEaseOut(t, 2.f); }, typeid(EaseOut)},
        {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); },
         [](float t) { return tf::rateEaseInOut(t, 2.f); }, typeid(EaseInOut)},
        {"EaseExponentialIn", plain<EaseExponentialIn>(), tf::expoEaseIn, typeid(EaseExponentialOut)},
        {"EaseExponentialOut", plain<EaseExponentialOut>(), tf::expoEaseOut, typeid(EaseExponentialIn)},
        {"EaseExponentialInOut", plain<EaseExponentialInOut>(), tf::expoEaseInOut, typeid(EaseExponentialInOut)},
        {"EaseSineIn", plain<EaseSineIn>(), tf::sineEaseIn, typeid(EaseSineOut)},
        {"EaseSineOut", plain<EaseSineOut>(), tf::sineEaseOut, typeid(EaseSineIn)},
        {"EaseSineInOut", plain<EaseSineInOut>(), tf::sineEaseInOut, typeid(EaseSineInOut)},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, elastic(tf::elasticEaseIn),
         typeid(EaseElasticOut)},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, elastic(tf::elasticEaseOut),
         typeid(EaseElasticIn)},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         elastic(tf::elasticEaseInOut), typeid(EaseElasticInOut)},
        {"EaseBounceIn", plain<EaseBounceIn>(), tf::bounceEaseIn, typeid(EaseBounceOut)},
        {"EaseBounceOut", plain<EaseBounceOut>(), tf::bounceEaseOut, typeid(EaseBounceIn)},
        {"EaseBounceInOut", plain<EaseBounceInOut>(), tf::bounceEaseInOut, typeid(EaseBounceInOut)},
        {"EaseBackIn", plain<EaseBackIn>(), tf::backEaseIn, typeid(EaseBackOut)},
        {"EaseBackOut", plain<EaseBackOut>(), tf::backEaseOut, typeid(EaseBackIn)},
        {"EaseBackInOut", plain<EaseBackInOut>(), tf::backEaseInOut, typeid(EaseBackInOut)},
        {"EaseBezierAction", plain<EaseBezierAction>(), [](float t) { return t; }, typeid(EaseBezierAction)},
        {"EaseQuadraticActionIn", plain<EaseQuadraticActionIn>(), tf::quadEaseIn, typeid(EaseQuadraticActionIn)},
        {"EaseQuadraticActionOut", plain<EaseQuadraticActionOut>(), tf::quadEaseOut, typeid(EaseQuadraticActionOut)},
        {"EaseQuadraticActionInOut", plain<EaseQuadraticActionInOut>(), tf::quadEaseInOut,
         typeid(EaseQuadraticActionInOut)},
        {"EaseQuarticActionIn", plain<EaseQuarticActionIn>(), tf::quartEaseIn, typeid(EaseQuarticActionIn)},
        {"EaseQuarticActionOut", plain<EaseQuarticActionOut>(), tf::quartEaseOut, typeid(EaseQuarticActionOut)},
        {"EaseQuarticActionInOut", plain<EaseQuarticActionInOut>(), tf::quartEaseInOut,
         typeid(EaseQuarticActionInOut)},
        {"EaseQuinticActionIn", plain<EaseQuinticActionIn>(), tf::quintEaseIn, typeid(EaseQuinticActionIn)},
        {"EaseQuinticActionOut", plain<EaseQuinticActionOut>(), tf::quintEaseOut, typeid(EaseQuinticActionOut)},
        {"EaseQuinticActionInOut", plain<EaseQuinticActionInOut>(), tf::quintEaseInOut,
         typeid(EaseQuinticActionInOut)},
        {"EaseCircleActionIn", plain<EaseCircleActionIn>(), tf::circEaseIn, typeid(EaseCircleActionIn)},
        {"EaseCircleActionOut", plain<EaseCircleActionOut>(), tf::circEaseOut, typeid(EaseCircleActionOut)},
        {"EaseCircleActionInOut", plain<EaseCircleActionInOut>(), tf::circEaseInOut, typeid(EaseCircleActionInOut)},
        {"EaseCubicActionIn", plain<EaseCubicActionIn>(), tf::cubicEaseIn, typeid(EaseCubicActionIn)},
        {"EaseCubicActionOut", plain<EaseCubicActionOut>(), tf::cubicEaseOut, typeid(EaseCubicActionOut)},
        {"EaseCubicActionInOut", plain<EaseCubicActionInOut>(), tf::cubicEaseInOut, typeid(EaseCubicActionInOut)},
    };
}

// Gives null when the inner action is missing or is no ProbeInterval. The ease itself must not be
// null, so callers assert that first where it could be.
ProbeInterval* innerOf(const ActionEase* ease)
{
    return dynamic_cast<ProbeInterval*>(ease->getInnerAction());
}

} // namespace

// Each class hands its curve's value on, unclamped; its clone is of its own class around a
// copy of the inner action, its reverse of the partner class around the reversed inner action.
TEST_F(Ease, EveryClassEasesClonesAndReversesAsItsFamily)
{
    const std::vector<EaseCase> cases = allEases();
    // A row added or dropped must be matched here, so a class cannot fall out of the table
    // unnoticed.
    ASSERT_EQ(cases.size(), 34u);
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe per row keeps the last time and the target of one class from passing for
        // those of the next.
        ProbeInterval* probe = ProbeInterval::create("p", 2.f, &log);
        ActionEase* ease = c.make(probe);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.f);
        // The ease holds this very probe, not a copy, which is what lets the checks below read the
        // results straight from it.
        EXPECT_EQ(ease->getInnerAction(), probe);

        ease->startWithTarget(node);
        EXPECT_EQ(probe->getTarget(), node);
        // Both ends are included because a curve need not end on 1: the exponential-in ease stops
        // at 0.999.
        for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.75f, 1.f}) {
            ease->update(t);
            EXPECT_FLOAT_EQ(probe->lastT, c.curve(t)) << "t = " << t;
        }
        // Stopping has to reach the inner action too; otherwise the probe would still point at the
        // node.
        ease->stop();
        EXPECT_EQ(probe->getTarget(), nullptr);
        EXPECT_EQ(ease->getTarget(), nullptr);

        ActionEase* copy = ease->clone();
        ASSERT_NE(copy, nullptr);
        // Dereferencing makes typeid look at the object's real class; on the bare pointers it
        // would compare ActionEase* with itself and always agree.
        EXPECT_EQ(std::type_index(typeid(*copy)), std::type_index(typeid(*ease)));
        ASSERT_NE(innerOf(copy), nullptr);
        // The copy needs an inner action of its own, or two eases would drive the same one.
        EXPECT_NE(innerOf(copy), probe);
        EXPECT_EQ(innerOf(copy)->name, "p");

        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(std::type_index(typeid(*reversed)), c.reverseClass);
        ASSERT_NE(innerOf(reversed), nullptr);
        // The apostrophe tells a reversed probe from a merely copied one, which would still be
        // called "p".
        EXPECT_EQ(innerOf(reversed)->name, "p'");
        EXPECT_EQ(reversed->getDuration(), 2.f);
    }
}

// The table test compares only the classes of clones and reverses; this one checks the numbers
// they carry.
TEST_F(Ease, RatesAndPeriodsSurviveCloneAndReverse)
{
    struct RateCase {
        EaseRateAction* ease;
    } rates[] = {{EaseIn::create(ProbeInterval::create("p", 1, &log), 2.f)},
                 {EaseOut::create(ProbeInterval::create("p", 1, &log), 2.f)},
                 {EaseInOut::create(ProbeInterval::create("p", 1, &log), 2.f)}};
    for (const RateCase& c : rates) {
        EXPECT_FLOAT_EQ(static_cast<EaseRateAction*>(c.ease->clone())->getRate(), 2.f);
        // The reverse takes the reciprocal of the rate, here 1 / 2 = 0.5, while the clone above
        // keeps 2.
        EXPECT_FLOAT_EQ(static_cast<EaseRateAction*>(c.ease->reverse())->getRate(), 0.5f);
    }

    // 0.7 differs from the default period, so a clone or reverse that lost the value would show up
    // as 0.3.
    EaseElastic* elastics[] = {EaseElasticIn::create(ProbeInterval::create("p", 1, &log), 0.7f),
                               EaseElasticOut::create(ProbeInterval::create("p", 1, &log), 0.7f),
                               EaseElasticInOut::create(ProbeInterval::create("p", 1, &log), 0.7f)};
    for (EaseElastic* e : elastics) {
        EXPECT_FLOAT_EQ(static_cast<EaseElastic*>(e->clone())->getPeriod(), 0.7f);
        EXPECT_FLOAT_EQ(static_cast<EaseElastic*>(e->reverse())->getPeriod(), 0.7f);
    }
    EXPECT_FLOAT_EQ(EaseElasticIn::create(ProbeInterval::create("p", 1, &log))->getPeriod(), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<EaseElastic*>(
                        EaseElasticIn::create(ProbeInterval::create("p", 1, &log))->reverse())->getPeriod(),
                    0.3f);

    // The Bézier ease: the copy keeps the control values, the reverse takes them backwards.
    ProbeInterval* probe = ProbeInterval::create("p", 1, &log);
    EaseBezierAction* bezier = EaseBezierAction::create(probe);
    // The values are set before the clone and the reverse are made in the table below, since both
    // take them over at that moment. They are not symmetric, so the order counts: a cubic Bézier
    // gives 0.2475 at 0.3 forwards and 0.6895 backwards.
    bezier->setBezierParamer(0.f, 0.2f, 0.7f, 1.f);
    struct BezierCase {
        ActionEase* ease;
        // The control values in the order in which the ease is expected to use them.
        float p0, p1, p2, p3;
    } beziers[] = {{bezier, 0.f, 0.2f, 0.7f, 1.f},
                   {bezier->clone(), 0.f, 0.2f, 0.7f, 1.f},
                   {bezier->reverse(), 1.f, 0.7f, 0.2f, 0.f}};
    for (const BezierCase& c : beziers) {
        c.ease->startWithTarget(node);
        c.ease->update(0.3f);
        // Each ease is read through its own inner action; only the first row's is the probe made
        // above.
        EXPECT_FLOAT_EQ(innerOf(c.ease)->lastT, tf::bezierValueAt(c.p0, c.p1, c.p2, c.p3, 0.3f));
    }
}

TEST_F(Ease, BasesAndFailures)
{
    // The bare rate base eases nothing and cannot be copied or reversed.
    ProbeInterval* probe = ProbeInterval::create("p", 1, &log);
    EaseRateAction* rate = EaseRateAction::create(probe, 3.f);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->clone(), nullptr);
    EXPECT_EQ(rate->reverse(), nullptr);
    rate->startWithTarget(node);
    // The rate of 3 plays no part here: 0.4 arrives as 0.4.
    rate->update(0.4f);
    EXPECT_FLOAT_EQ(probe->lastT, 0.4f);

    // No inner action: no ease.
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // One class from each kind of create is tried: plain, with a rate, with a period, and Bézier.
    EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseBezierAction::create(nullptr), nullptr);
    // An inner action without a reverse gives an ease without one.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1.f, Vec2(1, 1)))->reverse(), nullptr);

    // Starting without a target is refused with a line in the log, and the inner action is
    // left alone.
    rooktest::LogCapture capture;
    EaseSineIn* ease = EaseSineIn::create(ProbeInterval::create("q", 1, &log));
    // The capture has to exist before this call to catch the line. The text is compared literally,
    // so rewording the message in ActionEase means changing it here too.
    ease->startWithTarget(nullptr);
    EXPECT_TRUE(capture.contains("ActionEase::startWithTarget error: target or _inner is nullptr!"));
    EXPECT_EQ(innerOf(ease)->getTarget(), nullptr);
    // A hand-made ease without an inner action neither starts nor updates anything.
    auto* bare = new ActionEase();
    // These three calls leave nothing to compare; they pass by returning despite the null inner
    // action.
    bare->startWithTarget(node);
    bare->update(0.5f);
    bare->stop();
    EXPECT_EQ(bare->clone(), nullptr);
    // Made with new instead of create, so the test gives up the reference itself.
    bare->release();
}

// Run by the manager, eases end where their curve ends, a duration of 0 included; the back
// curve takes the inner action below its start on the way.
TEST_F(Ease, EasedMovesEndAtTheCurvesEnd)
{
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        // The share of the 100 units travelled at the end. With a tolerance of 0.001, the 99.9 of
        // exponential-in is told apart from a full 100.
        float endFactor;
    } cases[] = {
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 1.f},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.f},
        {"elastic in", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 1.f},
        {"rate in", [](ActionInterval* a) { return EaseIn::create(a, 3.f); }, 1.f},
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.999f},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 1.f},
    };
    for (float duration : {0.5f, 0.f}) {
        for (const Case& c : cases) {
            // MoveBy is relative to where the node stands, so without this reset the second case
            // would end near 200.
            node->setPosition(Vec2(0, 0));
            run(c.wrap(MoveBy::create(duration, Vec2(100, 0))));
            // Half a second takes about 30 steps of 1/60, so 40 leave some room. The bound also
            // turns an action that never finishes into a failed check below instead of an endless
            // loop.
            for (int i = 0; i < 40 && manager->getNumberOfRunningActions() > 0; ++i)
                step(1.f / 60.f);
            EXPECT_EQ(manager->getNumberOfRunningActions(), 0) << c.name;
            EXPECT_NEAR(node->getPosition().x, 100.f * c.endFactor, 1e-3) << c.name << ", duration " << duration;
        }
    }

    node->setPosition(Vec2(0, 0));
    ActionInterval* back = EaseBackIn::create(MoveBy::create(1.f, Vec2(100, 0)));
    // Driven by hand, without the manager, to stop at a time where the back curve is negative. The
    // move must pass that on as a position left of its start, so neither ease nor move may clamp
    // at 0.
    back->startWithTarget(node);
    back->update(0.3f);
    EXPECT_LT(node->getPosition().x, 0.f);
}
