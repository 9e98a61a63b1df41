// The observer kinds from scripts: each condition on test particles, the comparison keywords,
// counting emitted particles, and whole techniques running with observers that watch them
// (emptied, full, past a time); the event handlers with their keywords and their effects on
// particles, components, techniques and systems.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/emitters/PUEmitterManager.h"
#include "rook/particle3d/pu/handlers/PUDoAffectorEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoEnableComponentEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoPlacementParticleEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoScaleEventHandler.h"
#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/observers/PUComparison.h"
#include "rook/particle3d/pu/observers/PUOnCountObserver.h"
#include "rook/particle3d/pu/observers/PUOnPositionObserver.h"
#include "rook/particle3d/pu/observers/PUOnTimeObserver.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::ScriptObject;
using Flags = PUParticle3D::ReservedFlags;

namespace {

// Counts the events it is given and the particles they came with.
class CountingHandler : public PUEventHandler {
public:
    // The creation reference is handed to the autorelease pool, so once the pool is cleared the
    // handler lives just as long as something else retains it.
    static CountingHandler* create()
    {
        auto* handler = new CountingHandler();
        handler->autorelease();
        return handler;
    }
    // The particle is stored as it comes, null included, because some events have no particle. The
    // pointers are kept for comparing with null or counting; they keep nothing alive.
    void handle(PUParticleSystem3D*, PUParticle3D* particle, float) override
    {
        ++events;
        particles.push_back(particle);
    }
    int events = 0;
    std::vector<PUParticle3D*> particles;
};

// Two ways to get an observer under test. observerOf() builds a technique and does not start it,
// so a test can call observe() or handleObserve() with particles of its own. running() builds and
// starts an emitting technique, so that the observer is consulted by update() and its events are
// read from the counter. Both leave the technique in current, replacing the one before, and both
// return null when the script yields no observer, which callers must assert before going on.
class ObserverKindTest : public rooktest::ScriptFixture {
protected:
    // The observer of a technique made from one observer object of the kind with the lines.
    PUObserver* observerOf(const std::string& kind, const Lines& lines, const std::vector<ScriptObject>& handlers = {})
    {
        current = techniqueWith("observer", {kind}, lines, handlers);
        if (!current || current->getObservers().empty())
            return nullptr;
        return current->getObservers()[0];
    }
    // A started technique that emits rate particles a second, each living life seconds, holding
    // the observer object; the observer gets a counting handler.
    PUObserver* running(const ScriptObject& observer, float rate, float life, uint32_t quota = 100)
    {
        // The observer object is nested beside a point emitter in technique t of system s. Numbers
        // go through std::to_string, so a life of 0.25 reaches the script as 0.250000.
        PUParticleSystem3D* system =
            make({ScriptObject("system", {"s"}).object(ScriptObject("technique", {"t"})
                                                           .property("visual_particle_quota", std::to_string(quota))
                                                           .object(ScriptObject("emitter", {"Point"})
                                                                       .property("emission_rate", std::to_string(rate))
                                                                       .property("time_to_live", std::to_string(life)))
                                                           .object(observer))});
        current = technique(system);
        if (!current || current->getObservers().empty())
            return nullptr;
        // A new counter is made for each technique, so events start at 0 again, and it is attached
        // before the start so that the first update is already counted.
        counter = CountingHandler::create();
        current->getObservers()[0]->addEventHandler(counter);
        current->startParticleSystem();
        return current->getObservers()[0];
    }

    // Both pointers belong to the latest call: after a second running() in the same test, the
    // earlier technique and its counter can no longer be reached through them.
    PUParticleSystem3D* current = nullptr;
    CountingHandler* counter = nullptr;
};

} // namespace

TEST_F(ObserverKindTest, EachKindHasItsCondition)
{
    // One row is a script observer and a particle state. The setter also receives the observer,
    // because some conditions depend on its scale or on its technique.
    struct Case {
        const char* name;
        const char* kind;
        Lines lines;
        std::function<void(PUParticle3D&, PUObserver*)> set;
        bool expected;
    };
    // These helpers return setters that run later, inside the loop, so they capture their
    // arguments by value; a reference would dangle by then.
    const auto flags = [](uint32_t f) { return [f](PUParticle3D& p, PUObserver*) { p.eventFlags = f; }; };
    const auto at = [](Vec3 position) { return [position](PUParticle3D& p, PUObserver*) { p.position = position; }; };
    // Age is the total life less the life left: aged(1.985) leaves 1.015 of 3. Against a time of
    // 2, with 1 % or 0.02 allowed, 1.985 counts as equal and 1.97 does not.
    const auto aged = [](float age) {
        return [age](PUParticle3D& p, PUObserver*) {
            p.totalTimeToLive = 3;
            p.timeToLive = 3 - age;
        };
    };
    // The technique's velocity scale of 2 turns a threshold of 10 into 20. So 21 is faster, 19 is
    // not, and 20.1 is about equal, being within 1 % or 0.2 of it.
    const auto speed = [](float v) {
        return [v](PUParticle3D& p, PUObserver* o) {
            p.emissionVelocity = v;
            p.direction = Vec3(0, 1, 0);
            o->getParticleSystem()->setParticleSystemScaleVelocity(2);
        };
    };
    // Event flags match when they share a bit with the mask: 6 has a bit in common with COLLIDED
    // and none with EXPIRED, while an observer without the keyword matches nothing, even with the
    // flags 7. For positions one axis that holds is enough, and an axis without a keyword takes no
    // part, so an observer with no axis set never fires.
    const Case cases[] = {
        {"collided", "OnCollision", {}, flags(Flags::COLLIDED), true},
        {"not collided", "OnCollision", {}, flags(Flags::EMITTED | Flags::EXPIRED), false},
        {"emitted", "OnEmission", {}, flags(Flags::EMITTED), true},
        {"not emitted", "OnEmission", {}, flags(0), false},
        {"expired", "OnExpire", {}, flags(Flags::EXPIRED | Flags::COLLIDED), true},
        {"not expired", "OnExpire", {}, flags(Flags::EMITTED), false},
        {"a common flag", "OnEventFlag", {{"event_flag", "6"}}, flags(Flags::COLLIDED), true},
        {"no common flag", "OnEventFlag", {{"event_flag", "6"}}, flags(Flags::EXPIRED), false},
        {"no flags to look for", "OnEventFlag", {}, flags(7), false},
        {"above on y, threshold scaled", "OnPosition", {{"position_y", "greater_than 2"}},
         [](PUParticle3D& p, PUObserver* o) {
             // Halving y brings the threshold from 2 down to 1, which the height of 1.5 exceeds.
             // The next row has the same height without the rescale and fails against 2.
             o->notifyRescaled(Vec3(1, 0.5f, 1));
             p.position = Vec3(0, 1.5f, 0);
         },
         true},
        {"below on y, unscaled", "OnPosition", {{"position_y", "greater_than 2"}}, at({0, 1.5f, 0}), false},
        {"equal exactly", "OnPosition", {{"position_x", "equals 1"}}, at({1, 0, 0}), true},
        {"equal within a rounding: no", "OnPosition", {{"position_x", "equals 1"}}, at({1.0000001f, 0, 0}), false},
        {"any axis", "OnPosition", {{"position_x", "greater_than 5"}, {"position_z", "less_than 0"}}, at({0, 0, -1}), true},
        {"no axis set", "OnPosition", {}, at({-100, -100, -100}), false},
        {"faster than the scaled threshold", "OnVelocity", {{"velocity_threshold", "greater_than 10"}}, speed(21), true},
        {"slower than it", "OnVelocity", {{"velocity_threshold", "greater_than 10"}}, speed(19), false},
        {"about equal to it", "OnVelocity", {{"velocity_threshold", "equals 10"}}, speed(20.1f), true},
        {"slower by default", "OnVelocity", {{"velocity_threshold", "5"}}, speed(3), false},
        {"age about the time", "OnTime", {{"on_time", "equals 2"}}, aged(1.985f), true},
        {"age not about it", "OnTime", {{"on_time", "equals 2"}}, aged(1.97f), false},
        {"older", "OnTime", {{"on_time", "greater_than 1"}}, aged(1.5f), true},
        {"younger", "OnTime", {{"on_time", "less_than 1"}}, aged(1.5f), false},
        {"the technique's time", "OnTime", {{"on_time", "greater_than 3"}, {"since_start_system", "true"}},
         [](PUParticle3D& p, PUObserver* o) {
             // With its whole life left the particle has age 0, so just the technique's clock,
             // moved on by 3.5, can exceed 3.
             p.timeToLive = p.totalTimeToLive = 3;
             o->getParticleSystem()->forceUpdate(3.5f);
         },
         true},
        {"random never above 1", "OnRandom", {{"random_threshold", "1"}}, flags(0), false},
        {"random always above -1", "OnRandom", {{"random_threshold", "-1"}}, flags(0), true},
    };
    for (const Case& c : cases) {
        PUObserver* observer = observerOf(c.kind, c.lines);
        ASSERT_NE(observer, nullptr) << c.name;
        EXPECT_EQ(observer->getObserverType(), c.kind);
        PUParticle3D particle;
        // The setter runs once the observer is in its technique, since some setters reach that
        // technique through getParticleSystem(). Each row has a new technique, so a scale or clock
        // changed by one row does not carry over to the next.
        c.set(particle, observer);
        for (int i = 0; i < 20; ++i)   // the random kinds over many draws
            ASSERT_EQ(observer->observe(&particle, 0.1f), c.expected) << c.name;
        // Without a particle only the technique's time can hold.
        if (std::string(c.kind) != "OnRandom" && std::string(c.kind) != "OnCollision" &&
            std::string(c.name) != "the technique's time") {
            EXPECT_FALSE(observer->observe(nullptr, 0.1f)) << c.name << ": no particle";
        }
    }
}

// The two comparisons agree on less and greater; equality is exact or within 1 %, and a value
// that names no comparison holds nothing exactly and approximate equality otherwise.
TEST(PUComparison, ExactAndApproximateDifferInEqualityAndOtherValues)
{
    // The comparison is held as an int so that the table can include 7 and -1, which name no
    // comparison; the loop casts it to the enumeration.
    struct Case {
        int compare;
        float value;
        float threshold;
        bool exactly;
        bool approximately;
    };
    // Less and greater are strict in both functions: 2 against 2 holds for neither. For equality
    // the margin at 2 is 0.02, so 2.01 passes approximately and 2.1 does not. With 7 or -1 the
    // approximate function falls back to that same equality test, hence true at 2.01 and false at
    // 1 and 3.
    const Case cases[] = {
        {CO_LESS_THAN, 1.0f, 2.0f, true, true},
        {CO_LESS_THAN, 2.0f, 2.0f, false, false},
        {CO_LESS_THAN, 3.0f, 2.0f, false, false},
        {CO_GREATER_THAN, 3.0f, 2.0f, true, true},
        {CO_GREATER_THAN, 2.0f, 2.0f, false, false},
        {CO_GREATER_THAN, -3.0f, 2.0f, false, false},
        {CO_EQUALS, 2.0f, 2.0f, true, true},
        {CO_EQUALS, 2.01f, 2.0f, false, true},
        {CO_EQUALS, 2.1f, 2.0f, false, false},
        {7, 2.0f, 2.0f, false, true},
        {7, 2.01f, 2.0f, false, true},
        {-1, 1.0f, 2.0f, false, false},
        {-1, 3.0f, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace puts the comparison and both numbers into a failure
        // message.
        SCOPED_TRACE(std::to_string(c.compare) + ": " + std::to_string(c.value) + " against " + std::to_string(c.threshold));
        const auto compare = static_cast<PUComparisonOperator>(c.compare);
        EXPECT_EQ(c.exactly, puCompareExactly(compare, c.value, c.threshold));
        EXPECT_EQ(c.approximately, puCompareApproximately(compare, c.value, c.threshold));
    }
}

TEST_F(ObserverKindTest, ComparisonKeywordsSetTheWordAndTheThreshold)
{
    // The threshold is what remains after the lines are read in order, so a row with two lines
    // shows what the second changes and what it leaves from the first.
    struct Case {
        Lines lines;
        PUComparisonOperator compare;
        float threshold;
    };
    const Case cases[] = {
        {{}, CO_GREATER_THAN, 0},
        {{{"on_time", "equals 2"}}, CO_EQUALS, 2},
        {{{"on_time", "less_than 0.5"}}, CO_LESS_THAN, 0.5f},
        {{{"on_time", "more_than 3"}}, CO_GREATER_THAN, 3},       // an unknown word keeps the comparison
        {{{"on_time", "less_than soon"}}, CO_LESS_THAN, 0},       // the word counts even when the number fails
        {{{"on_time", "less_than 2 3"}}, CO_GREATER_THAN, 0},     // too many values
        {{{"on_time", "equals 2"}, {"on_time", "4"}}, CO_EQUALS, 0},   // one value: the word read fails the number
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        auto* observer = dynamic_cast<PUOnTimeObserver*>(observerOf("OnTime", cases[i].lines));
        ASSERT_NE(observer, nullptr) << i;
        EXPECT_EQ(observer->getCompare(), cases[i].compare) << "case " << i;
        // The last row is checked for its comparison alone; the 0 in its threshold column is a
        // filler. The index is tied to the order of the table, so a row inserted before it means
        // changing this number as well.
        if (i != 6) {
            EXPECT_FLOAT_EQ(observer->getThreshold(), cases[i].threshold) << "case " << i;
        }
    }
    // The count observer takes the same pair of word and number, but its threshold is a whole
    // number.
    auto* count = dynamic_cast<PUOnCountObserver*>(observerOf("OnCount", {{"count_threshold", "greater_than 7"}}));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getCompare(), CO_GREATER_THAN);
    EXPECT_EQ(count->getThreshold(), 7u);
    // Each axis gets a different word and a different number, so a value stored under the wrong
    // axis shows up.
    auto* position = dynamic_cast<PUOnPositionObserver*>(
        observerOf("OnPosition", {{"position_x", "less_than 1"}, {"position_y", "greater_than 2"}, {"position_z", "equals 3"}}));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getPositionThreshold(), Vec3(1, 2, 3));
    EXPECT_EQ(position->getComparePositionX(), CO_LESS_THAN);
    EXPECT_EQ(position->getComparePositionY(), CO_GREATER_THAN);
    EXPECT_EQ(position->getComparePositionZ(), CO_EQUALS);
}

TEST_F(ObserverKindTest, CountingFiresForTheEmittedParticlesAroundTheThreshold)
{
    // The expected list has one entry for each emitted particle shown to the observer, so its
    // length also sets how many are shown.
    struct Case {
        const char* words;
        std::vector<bool> fires;   // for emitted particles 1, 2, ...
    };
    const Case cases[] = {
        {"less_than 5", {true, true, true, true, false, false, false}},
        {"equals 5", {false, false, false, false, true, false, false}},
        {"greater_than 5", {false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        PUObserver* observer = observerOf("OnCount", {{"count_threshold", c.words}});
        ASSERT_NE(observer, nullptr) << c.words;
        // The observer is not run by a started technique here, so the test gives the start notice
        // itself; it puts the count at 1.
        observer->notifyStart();
        PUParticle3D quiet;   // particles not emitted in the update are not counted
        std::vector<bool> fires;
        for (bool expected : c.fires) {
            (void)expected;
            // A quiet particle goes before each emitted one. If it were counted, the emitted ones
            // would be numbers 2, 4, 6 and so on, and less_than 5 would fire for two of them
            // instead of four.
            EXPECT_FALSE(observer->observe(&quiet, 0.1f));
            PUParticle3D emitted;
            emitted.eventFlags = Flags::EMITTED;
            // The answers are gathered and compared as a whole, so a failure prints the full
            // sequence and shows where it shifted.
            fires.push_back(observer->observe(&emitted, 0.1f));
        }
        EXPECT_EQ(fires, c.fires) << c.words;
        // A start counts from the beginning again.
        observer->notifyStart();
        // After a start the count is 1, not 0: it is the number the next emitted particle will
        // have, not how many have been seen. With equals 5 it takes four emitted particles to
        // bring it to 5, and the fifth fires.
        EXPECT_EQ(static_cast<PUOnCountObserver*>(observer)->getCount(), 1u);
    }
}

TEST_F(ObserverKindTest, RunningTechniquesFireWhenEmptiedFullOrLate)
{
    // An emptied technique: once, in the update in which the last particle goes.
    PUObserver* clear = running(ScriptObject("observer", {"OnClear"}), 20, 0.25f);
    ASSERT_NE(clear, nullptr);
    for (int i = 0; i < 3; ++i)
        current->update(0.1f);
    EXPECT_GT(current->getAliveParticleCount(), 0);
    // Stopping ends the emission, so the particles left, each with a life of 0.25, die off within
    // a few updates of 0.1 and the technique empties.
    current->stopParticleSystem();
    int updates = 0;
    // The check for no events runs before each update while particles are still alive, so the one
    // event can come only from the update that takes the last of them. The limit of 20 updates
    // keeps a technique that never empties from hanging the test.
    while (current->getAliveParticleCount() > 0 && updates++ < 20) {
        EXPECT_EQ(counter->events, 0);
        current->update(0.1f);
    }
    EXPECT_EQ(counter->events, 1);
    // Emptying concerns the technique and not a particle, so the event comes with null, and
    // handlers under this observer must accept that.
    EXPECT_EQ(counter->particles, (std::vector<PUParticle3D*>{nullptr}));
    // The event marks the change from some particles to none; staying empty does not raise it
    // again.
    current->update(0.1f);
    EXPECT_EQ(counter->events, 1);

    // A technique that never had a particle is never emptied.
    ASSERT_NE(running(ScriptObject("observer", {"OnClear"}), 0, 1), nullptr);
    for (int i = 0; i < 5; ++i)
        current->update(0.1f);
    EXPECT_EQ(counter->events, 0);

    // Full: the quota counted is the three quotas together unless a particle type is given.
    for (bool filtered : {false, true}) {
        ScriptObject quota("observer", {"OnQuota"});
        if (filtered)
            quota.property("observe_particle_type", "visual_particle");
        // A rate of 1000 asks for 100 particles in 0.1 s, so the visual quota of 10 is filled in
        // the first update, and a life of 10 s keeps it full through all three.
        ASSERT_NE(running(quota, 1000, 10, 10), nullptr);
        for (int i = 0; i < 3; ++i)
            current->update(0.1f);
        EXPECT_EQ(current->getAliveParticleCount(), 10);
        // Ten live particles reach the visual quota but not the sum of the three quotas, so the
        // observer without a particle type stays silent.
        EXPECT_EQ(counter->events > 0, filtered) << filtered;
        if (filtered) {
            EXPECT_NE(counter->particles.back(), nullptr);
        }
    }

    // Past a time since the start: in an update without particles the condition is tested once,
    // before the update adds its time (0.3 s is reached in the fourth update).
    PUObserver* late = running(ScriptObject("observer", {"OnTime"})
                                   .property("on_time", "greater_than 0.25")
                                   .property("since_start_system", "true"),
                               0, 1);
    ASSERT_NE(late, nullptr);
    // The totals are running ones: 1 and then 2 means one event in each of the last two updates.
    // Unlike emptying, this condition goes on firing for as long as it holds.
    std::vector<int> events;
    for (int i = 0; i < 5; ++i) {
        current->update(0.1f);
        events.push_back(counter->events);
    }
    EXPECT_EQ(events, (std::vector<int>{0, 0, 0, 1, 2}));

    // Counting three particles emitted in one update: the third only.
    PUObserver* third = running(ScriptObject("observer", {"OnCount"}).property("count_threshold", "equals 3"), 30, 10);
    ASSERT_NE(third, nullptr);
    current->update(0.1f);
    EXPECT_EQ(current->getAliveParticleCount(), 3);
    ASSERT_EQ(counter->events, 1);
    ASSERT_NE(counter->particles[0], nullptr);
}

// ---- event handlers ----

TEST_F(ObserverKindTest, HandlersAreBuiltUnderTheirObserverWithTheirKeywords)
{
    // The check gets the handler as its base class and answers true or false, so the loop can
    // report the row's name for any kind.
    struct Case {
        const char* name;
        ScriptObject handler;
        std::function<bool(PUEventHandler*)> check;
    };
    // These wrappers cast to the concrete handler before calling the typed check. A handler of
    // another class gives null from the cast and so a plain failure instead of a crash.
    const auto scale = [](std::function<bool(PUDoScaleEventHandler*)> f) {
        return [f](PUEventHandler* h) { auto* s = dynamic_cast<PUDoScaleEventHandler*>(h); return s && f(s); };
    };
    const auto enable = [](std::function<bool(PUDoEnableComponentEventHandler*)> f) {
        return [f](PUEventHandler* h) { auto* e = dynamic_cast<PUDoEnableComponentEventHandler*>(h); return e && f(e); };
    };
    using Enable = PUDoEnableComponentEventHandler;
    // Rows with odd input show what a keyword leaves behind. The scale type st_velocity is
    // accepted as velocity, and the unknown word size after it changes nothing. A line of four
    // values for enable_component is dropped whole, leaving an emitter with an empty name, whereas
    // a line of two still sets the kind and the name and leaves the component to be enabled.
    const Case cases[] = {
        {"a named scale", ScriptObject("handler", {"DoScale", "shrink"}),
         [](PUEventHandler* h) { return h->getName() == "shrink" && h->getEventHandlerType() == "DoScale"; }},
        {"scale defaults", ScriptObject("handler", {"DoScale"}), scale([](PUDoScaleEventHandler* s) {
             // With no keywords the handler shortens life, by a fraction of 0.2; the effect tests
             // further down build on both defaults.
             return s->getScaleFraction() == 0.2f && s->getScaleType() == PUDoScaleEventHandler::ST_TIME_TO_LIVE;
         })},
        {"scale by velocity", ScriptObject("handler", {"DoScale"}).property("scale_type", "velocity").property("scale_fraction", "0.5"),
         scale([](PUDoScaleEventHandler* s) {
             return s->getScaleFraction() == 0.5f && s->getScaleType() == PUDoScaleEventHandler::ST_VELOCITY;
         })},
        {"scale type words", ScriptObject("handler", {"DoScale"}).property("scale_type", "st_velocity").property("scale_type", "size"),
         scale([](PUDoScaleEventHandler* s) { return s->getScaleType() == PUDoScaleEventHandler::ST_VELOCITY; })},
        {"enable a technique", ScriptObject("handler", {"DoEnableComponent"}).property("enable_component", "technique_component other false"),
         enable([](Enable* e) {
             return e->getComponentType() == Enable::CT_TECHNIQUE && e->getComponentName() == "other" && !e->isComponentEnabled();
         })},
        {"four values: not read", ScriptObject("handler", {"DoEnableComponent"}).property("enable_component", "observer_component a true x"),
         enable([](Enable* e) { return e->getComponentType() == Enable::CT_EMITTER && e->getComponentName().empty(); })},
        {"a failing third value keeps the name", ScriptObject("handler", {"DoEnableComponent"}).property("enable_component", "affector_component a"),
         enable([](Enable* e) { return e->getComponentType() == Enable::CT_AFFECTOR && e->getComponentName() == "a" && e->isComponentEnabled(); })},
        {"affector keywords", ScriptObject("handler", {"DoAffector"}).property("force_affector", "push").property("pre_post", "true"),
         [](PUEventHandler* h) {
             auto* a = dynamic_cast<PUDoAffectorEventHandler*>(h);
             return a && a->getAffectorName() == "push" && a->getPrePost();
         }},
        {"placement keywords", ScriptObject("handler", {"DoPlacementParticle"}).property("force_emitter", "sparks").property("number_of_particles", "3"),
         [](PUEventHandler* h) {
             auto* p = dynamic_cast<PUDoPlacementParticleEventHandler*>(h);
             return p && p->getForceEmitterName() == "sparks" && p->getNumberOfParticles() == 3;
         }},
    };
    for (const Case& c : cases) {
        PUObserver* observer = observerOf("OnEmission", {}, {c.handler});
        ASSERT_NE(observer, nullptr) << c.name;
        // Asserted before the first handler is taken from the list, which would be out of range if
        // the kind had built nothing.
        ASSERT_EQ(observer->getEventHandlers().size(), 1u) << c.name;
        PUEventHandler* handler = observer->getEventHandlers()[0];
        // The link back to the observer is set while the script is built, with no start or update
        // needed.
        EXPECT_EQ(handler->getParentObserver(), observer);
        EXPECT_TRUE(c.check(handler)) << c.name;
    }
    // A named top-level object of any class word configures the system; a handler inside a
    // top-level "observer" finds the system there, not an observer, and joins nothing.
    PUParticleSystem3D* topLevel = make({ScriptObject("observer", {"OnExpire"}).object(ScriptObject("handler", {"DoExpire"}))});
    ASSERT_NE(topLevel, nullptr);
    EXPECT_EQ(topLevel->getName(), "OnExpire");
    EXPECT_TRUE(topLevel->getObservers().empty());

    // Unknown kinds and handlers without a type build nothing.
    PUObserver* observer = observerOf("OnEmission", {}, {ScriptObject("handler", {"DoExplode"}), ScriptObject("handler")});
    ASSERT_NE(observer, nullptr);
    EXPECT_TRUE(observer->getEventHandlers().empty());
}

TEST_F(ObserverKindTest, ParticleHandlersExpireFreezeAndScale)
{
    // The check sees the particle after one pass through the observer and compares it with the
    // values the loop gives it: a life of 10 and the direction (1, 2, 0).
    struct Case {
        const char* name;
        ScriptObject handler;
        std::function<void(const PUParticle3D&)> check;
    };
    const Case cases[] = {
        {"expire", ScriptObject("handler", {"DoExpire"}), [](const PUParticle3D& p) { EXPECT_EQ(p.timeToLive, 0); }},
        {"freeze", ScriptObject("handler", {"DoFreeze"}), [](const PUParticle3D& p) { EXPECT_TRUE(p.frozen); }},
        // 0.2 of the life left per second: 10 - 10 x 0.2 x 0.5.
        {"shorter life", ScriptObject("handler", {"DoScale"}), [](const PUParticle3D& p) { EXPECT_FLOAT_EQ(p.timeToLive, 9); }},
        {"faster", ScriptObject("handler", {"DoScale"}).property("scale_type", "velocity"),
         [](const PUParticle3D& p) {
             // The fraction is the default 0.2 and the frame 0.5 s long, so each component grows
             // by a tenth: 1 becomes 1.1 and 2 becomes 2.2. The life stays at 10, since one
             // handler scales one thing.
             EXPECT_FLOAT_EQ(p.direction.x, 1.1f);
             EXPECT_FLOAT_EQ(p.direction.y, 2.2f);
             EXPECT_FLOAT_EQ(p.timeToLive, 10);
         }},
    };
    for (const Case& c : cases) {
        PUObserver* observer = observerOf("OnEmission", {}, {c.handler});
        ASSERT_NE(observer, nullptr) << c.name;
        PUParticle3D particle;
        particle.timeToLive = 10;
        particle.direction = Vec3(1, 2, 0);
        // handleObserve() runs the handlers only when the observer's condition holds, so without
        // this flag OnEmission would leave the particle as it was.
        particle.eventFlags = Flags::EMITTED;
        observer->handleObserve(&particle, 0.5f);
        c.check(particle);
        // Calling the handler directly goes round the observer's condition, so null really reaches
        // it. The check is simply that the call returns.
        observer->getEventHandlers()[0]->handle(current, nullptr, 0.5f);   // no particle: nothing
    }
}

// A placement handler does not hold the technique whose emitter it found (its own technique, or a
// sibling), so that a technique holding it through its observer can go; when that technique
// goes while the handler lives on, the handler forgets it.
TEST_F(ObserverKindTest, APlacementHandlerLetsTheTechniqueItFoundGo)
{
    // The handler sits in the first technique in both rounds. The name own makes it find an
    // emitter beside it, and sibling makes it look in the second technique.
    for (const char* emitter : {"own", "sibling"}) {
        ScriptObject handler("handler", {"DoPlacementParticle"});
        handler.property("force_emitter", emitter);
        PUParticleSystem3D* system =
            make({ScriptObject("system", {"s"})
                      .object(ScriptObject("technique", {"first"})
                                  .object(ScriptObject("emitter", {"Point", "own"}).property("emission_rate", "0"))
                                  .object(ScriptObject("observer", {"OnEmission"}).object(handler)))
                      .object(ScriptObject("technique", {"second"})
                                  .object(ScriptObject("emitter", {"Point", "sibling"}).property("emission_rate", "0")))});
        ASSERT_NE(system, nullptr) << emitter;
        system->startParticleSystem();
        PUParticleSystem3D* first = technique(system, 0);
        PUParticleSystem3D* second = technique(system, 1);
        first->update(0.01f);
        second->update(0.01f);
        // The baseline is read after the start and one update of each technique, so references
        // taken in starting up are not blamed on the handler.
        const unsigned firstHeld = first->getReferenceCount(), secondHeld = second->getReferenceCount();
        PUParticle3D particle;
        particle.eventFlags = Flags::EMITTED;
        // This is the first time the handler needs its emitter, so the search by name happens
        // within this call.
        first->getObservers()[0]->handleObserve(&particle, 0.1f);
        const bool own = std::string(emitter) == "own";
        PUParticleSystem3D* found = own ? first : second;
        auto* placement = static_cast<PUDoPlacementParticleEventHandler*>(first->getObservers()[0]->getEventHandlers()[0]);
        EXPECT_EQ(placement->getSystem(), found) << emitter;
        // Both emitters have a rate of 0, so the one live particle can only be the placed one, and
        // it lives in the technique that owns the emitter.
        EXPECT_EQ(found->getAliveParticleCount(), 1) << emitter;
        EXPECT_EQ(first->getReferenceCount(), firstHeld) << emitter;
        EXPECT_EQ(second->getReferenceCount(), secondHeld) << emitter;

        // The handler outlives the technique it found.
        placement->retain();
        if (own)
            system->removeChild(first);
        else
            system->removeChild(second);
        // Clearing the pool drops references still waiting there, so the removed technique is
        // destroyed now and not at some later time. From here on the pointer to it must not be
        // used, and the lines below touch just the handler.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(placement->getSystem(), nullptr) << emitter;
        placement->release();
    }
}

// The emitter a placement handler found can be taken from its technique: the handler then finds
// the one of that name again rather than keeping the one taken (gone, unless something holds it).
TEST_F(ObserverKindTest, APlacementHandlerFindsItsEmitterAgainOnceItIsTaken)
{
    ScriptObject handler("handler", {"DoPlacementParticle"});
    handler.property("force_emitter", "placer");
    PUParticleSystem3D* system =
        make({ScriptObject("system", {"s"})
                  .object(ScriptObject("technique", {"t"})
                              .object(ScriptObject("emitter", {"Point", "placer"}).property("emission_rate", "0"))
                              .object(ScriptObject("observer", {"OnEmission"}).object(handler)))});
    ASSERT_NE(system, nullptr);
    system->startParticleSystem();
    PUParticleSystem3D* t = technique(system);
    t->update(0.01f);
    PUParticle3D particle;
    particle.eventFlags = Flags::EMITTED;
    // The first event makes the handler find the emitter by name and place one particle; this is
    // the state that the removal below has to undo.
    t->getObservers()[0]->handleObserve(&particle, 0.1f);
    PUEmitter* taken = t->getEmitter("placer");
    ASSERT_NE(taken, nullptr);
    ASSERT_EQ(t->getAliveParticleCount(), 1);

    taken->retain();   // kept alive, so that using it again would show
    // This count includes the test's own reference, so the final comparison can tell one lost
    // reference from two.
    const unsigned held = taken->getReferenceCount();
    t->removeAllEmitter();
    // Removal cuts the links in both directions: the emitter forgets its technique, and the
    // particle it already placed forgets the emitter, although the particle itself stays alive.
    EXPECT_EQ(taken->getParticleSystem(), nullptr);
    EXPECT_EQ(static_cast<PUParticle3D*>(t->getParticlePool().activeList().front())->parentEmitter, nullptr);
    // The new emitter gets the same name, since the name is all the handler has to search by. Its
    // rate of 0 means that it adds no particles of its own to the count.
    PUEmitter* replacement = PUEmitterManager::Instance()->createEmitter("Point");
    ASSERT_NE(replacement, nullptr);
    replacement->setName("placer");
    replacement->setDynEmissionRate(new PUDynamicAttributeFixed(0));
    t->addEmitter(replacement);
    t->getObservers()[0]->handleObserve(&particle, 0.1f);
    // No update has run between the two events, so the second particle was placed by the handler.
    // It is at the back of the active list, behind the one from the first event.
    ASSERT_EQ(t->getAliveParticleCount(), 2);
    EXPECT_EQ(static_cast<PUParticle3D*>(t->getParticlePool().activeList().back())->parentEmitter, replacement);
    EXPECT_EQ(taken->getReferenceCount(), held - 1);   // the technique's reference alone went
    taken->release();
}

TEST_F(ObserverKindTest, StoppingAndEnablingReachTheWholeSystem)
{
    // Builds two sibling techniques whose components have different names, so that a handler in
    // the first can be aimed at its own technique or at the other. The observer holding the
    // handler is the first one of the first technique, which is where fire() looks for it.
    const auto system = [this](const ScriptObject& handler, const ScriptObject& extra = ScriptObject("dummy")) {
        return make({ScriptObject("system", {"s"})
                         .object(ScriptObject("technique", {"first"})
                                     .object(ScriptObject("emitter", {"Point", "own"}).property("emission_rate", "10"))
                                     .object(ScriptObject("affector", {"LinearForce", "push"}))
                                     .object(ScriptObject("observer", {"OnEmission", "watch"}).object(handler)))
                         .object(ScriptObject("technique", {"second"})
                                     .object(ScriptObject("emitter", {"Point", "sibling"}).property("emission_rate", "10"))
                                     .object(ScriptObject("observer", {"OnExpire", "other"}))
                                     .object(extra))});
    };
    // Passes one emitted particle straight to that observer. No update runs, so what changes in
    // the system is the handler's doing.
    const auto fire = [](PUParticleSystem3D* s) {
        PUParticle3D particle;
        particle.eventFlags = Flags::EMITTED;
        technique(s, 0)->getObservers()[0]->handleObserve(&particle, 0.1f);
    };

    // Stopping from one technique stops the system and so both techniques.
    PUParticleSystem3D* stopping = system(ScriptObject("handler", {"DoStopSystem"}));
    ASSERT_NE(stopping, nullptr);
    stopping->startParticleSystem();
    fire(stopping);
    // The state is read from the system and from the second technique, neither of which holds the
    // handler, to show that the stop goes up to the system and down again.
    EXPECT_EQ(stopping->getState(), ParticleSystem3D::State::STOP);
    EXPECT_EQ(technique(stopping, 1)->getState(), ParticleSystem3D::State::STOP);

    // disabled looks the component up anew each time it is called, and backAfterRestart says
    // whether a start enables it again.
    struct Case {
        const char* words;
        std::function<bool(PUParticleSystem3D*)> disabled;
        bool backAfterRestart;
    };
    // A restart brings back emitters and observers, while affectors and techniques stay off until
    // something enables them. The last row has a technique turning itself off through its own
    // observer.
    const Case cases[] = {
        {"emitter_component own false", [](PUParticleSystem3D* s) { return !technique(s, 0)->getEmitter("own")->isEnabled(); }, true},
        {"emitter_component sibling false",
         [](PUParticleSystem3D* s) { return !technique(s, 1)->getEmitter("sibling")->isEnabled(); }, true},
        {"observer_component other false",
         [](PUParticleSystem3D* s) { return !technique(s, 1)->getObserver("other")->isEnabled(); }, true},
        {"affector_component push false", [](PUParticleSystem3D* s) { return !technique(s, 0)->getAffector("push")->isEnabled(); }, false},
        {"technique_component second false", [](PUParticleSystem3D* s) { return !technique(s, 1)->isEnabled(); }, false},
        {"technique_component first false", [](PUParticleSystem3D* s) { return !technique(s, 0)->isEnabled(); }, false},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* s = system(ScriptObject("handler", {"DoEnableComponent"}).property("enable_component", c.words));
        ASSERT_NE(s, nullptr) << c.words;
        s->startParticleSystem();
        // Checked before the event as well, so that a component that was off from the beginning
        // cannot pass for one the handler disabled.
        EXPECT_FALSE(c.disabled(s)) << c.words;
        fire(s);
        EXPECT_TRUE(c.disabled(s)) << c.words;
        // The system is started again without a stop in between; that alone decides which
        // components come back.
        s->startParticleSystem();
        EXPECT_EQ(c.disabled(s), !c.backAfterRestart) << c.words << ": after a restart";
    }
}

TEST_F(ObserverKindTest, AffectorHandlersRunANamedAffectorOfTheTechniqueOrASibling)
{
    for (bool prePost : {false, true}) {
        PUParticleSystem3D* system = make({ScriptObject("system", {"s"})
                                               .object(ScriptObject("technique", {"first"}).object(
                                                   ScriptObject("observer", {"OnEmission"})
                                                       .object(ScriptObject("handler", {"DoAffector"})
                                                                   .property("force_affector", "recorder")
                                                                   .property("pre_post", prePost ? "true" : "false"))))
                                               .object(ScriptObject("technique", {"second"}))});
        ASSERT_NE(system, nullptr);
        // The affector is added to the second technique while the handler is in the first, so it
        // can be found only by looking among the siblings.
        auto* recorder = rooktest::RecordingAffector::create("recorder");
        recorder->setEnabled(false);   // not consulted
        technique(system, 1)->addAffector(recorder);
        system->startParticleSystem();   // the techniques learn their system
        // The journal is shared by both rounds and may already hold lines from the start, so it is
        // emptied just before the event.
        rooktest::Journal::lines().clear();
        PUParticle3D particle;
        particle.eventFlags = Flags::EMITTED;
        technique(system, 0)->getObservers()[0]->handleObserve(&particle, 0.1f);
        EXPECT_EQ(recorder->updates, 1) << prePost;
        // The affector gets the observed particle itself, not a copy; the pointer is compared
        // while the particle is still in scope.
        EXPECT_EQ(recorder->last, &particle);
        // With pre_post the handler puts the preparing and closing calls around the update, in
        // that order. Without it the affector is updated alone and the journal stays empty; the
        // update shows in the counter and not in the journal.
        const std::vector<std::string> expected =
            prePost ? std::vector<std::string>{"recorder pre", "recorder post"} : std::vector<std::string>{};
        EXPECT_EQ(rooktest::Journal::lines(), expected);
    }
}

TEST_F(ObserverKindTest, PlacementHandlersEmitAtTheObservedParticle)
{
    // emits is empty when the emitter makes ordinary visual particles; otherwise it is the value
    // of the emits keyword. The check compares the observed particle with each one made.
    struct Case {
        const char* name;
        Lines lines;
        const char* emits;   // what the forced emitter emits
        std::function<void(const PUParticle3D& base, const PUParticle3D& made)> check;
    };
    const Case cases[] = {
        {"position only", {{"inherit_position", "true"}}, "",
         [](const PUParticle3D& base, const PUParticle3D& made) {
             EXPECT_EQ(made.position, base.position);
             EXPECT_EQ(made.emissionPosition, base.position);
             // The emitter makes green particles with a life of 5, while the base is red with 0.5
             // left, so a difference here shows that the colour and life were not inherited.
             EXPECT_NE(made.color, base.color);
             EXPECT_NE(made.timeToLive, base.timeToLive);
         }},
        {"everything", {{"inherit_direction", "true"}, {"inherit_orientation", "true"}, {"inherit_time_to_live", "true"},
                        {"inherit_mass", "true"}, {"inherit_texture_coord", "true"}, {"inherit_colour", "true"},
                        {"inherit_width", "true"}, {"inherit_height", "true"}, {"inherit_depth", "true"}},
         "",
         [](const PUParticle3D& base, const PUParticle3D& made) {
             EXPECT_EQ(made.position, base.position);   // inherited by default
             EXPECT_EQ(made.direction, base.direction);
             EXPECT_EQ(made.orientation, base.orientation);
             EXPECT_EQ(made.timeToLive, base.timeToLive);
             EXPECT_EQ(made.mass, base.mass);
             EXPECT_EQ(made.textureCoordsCurrent, base.textureCoordsCurrent);
             EXPECT_EQ(made.color, base.color);
             EXPECT_EQ(made.width, base.width);
             EXPECT_EQ(made.height, base.height);
             EXPECT_EQ(made.depth, base.depth);
         }},
        // Emitter particles are not visual: only what any particle has is copied.
        {"into emitter particles", {{"inherit_colour", "true"}, {"inherit_mass", "true"}}, "emitter_particle spare",
         [](const PUParticle3D& base, const PUParticle3D& made) {
             // The colour is asked for in this row too, but an emitter particle does not take it,
             // while position and mass are copied as usual.
             EXPECT_EQ(made.position, base.position);
             EXPECT_EQ(made.mass, base.mass);
             EXPECT_NE(made.color, base.color);
         }},
    };
    for (const Case& c : cases) {
        ScriptObject handler("handler", {"DoPlacementParticle"});
        handler.property("force_emitter", "placer").property("number_of_particles", "3");
        for (const auto& line : c.lines)
            handler.property(line.first, line.second);
        ScriptObject placer("emitter", {"Point", "placer"});
        // With a rate of 0 the particles found later are the placed ones alone. The life and
        // colour differ from those of the base particle, so an inherited value can be told from
        // the emitter's own.
        placer.property("emission_rate", "0").property("time_to_live", "5").property("colour", "0 1 0 1");
        if (*c.emits)
            placer.property("emits", c.emits);
        PUParticleSystem3D* system = make(
            {ScriptObject("system", {"s"}).object(ScriptObject("technique", {"t"})
                                                      .object(placer)
                                                      .object(ScriptObject("emitter", {"Point", "spare"}).property("emission_rate", "0"))
                                                      .object(ScriptObject("observer", {"OnEmission"}).object(handler)))});
        PUParticleSystem3D* t = technique(system);
        ASSERT_NE(t, nullptr) << c.name;
        t->startParticleSystem();
        t->update(0.01f);

        // The base has unlike values in its fields, such as 3, 4 and 5 for width, height and
        // depth, so that a copy into the wrong field fails the check. The flag is what lets it
        // through OnEmission.
        PUParticle3D base;
        base.position = Vec3(7, 8, 9);
        base.direction = Vec3(0, 0, -3);
        base.orientation = Quaternion(Vec3(0, 1, 0), 1);
        base.timeToLive = base.totalTimeToLive = 0.5f;
        base.mass = 4;
        base.textureCoordsCurrent = 6;
        base.color = Vec4(1, 0, 0, 1);
        base.setOwnDimensions(3, 4, 5);
        base.eventFlags = Flags::EMITTED;
        t->getObservers()[0]->handleObserve(&base, 0.1f);

        std::vector<PUParticle3D*> made;
        // Particles that are emitters live in pools of their own, kept in a map apart from the
        // visual pool. One emitter is emitted here, so the first entry is the one wanted.
        const ParticlePool& pool = *c.emits ? t->getEmittedEmitterParticlePool().begin()->second : t->getParticlePool();
        for (Particle3D* p : pool.activeList())
            made.push_back(static_cast<PUParticle3D*>(p));
        // One event makes as many particles as number_of_particles says, and each of the three
        // must pass the check, not just the first.
        ASSERT_EQ(made.size(), 3u) << c.name;
        for (PUParticle3D* p : made) {
            // The parent is the forced emitter in both pools, even when the particle made is
            // itself an emitter made from spare.
            EXPECT_EQ(p->parentEmitter, t->getEmitter("placer")) << c.name;
            c.check(base, *p);
        }
        auto* placement = static_cast<PUDoPlacementParticleEventHandler*>(t->getObservers()[0]->getEventHandlers()[0]);
        // The forced emitter is in the handler's own technique, so that is the technique it
        // remembers.
        EXPECT_EQ(placement->getSystem(), t);
    }
}
