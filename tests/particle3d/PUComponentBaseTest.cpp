// What every affector and every observer inherits: the affector's per-particle entry with its
// excluded emitters, specialisation factor and world position; the observer's interval gate,
// its observe-until-event rule, its handlers and its copies.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::Journal;
using rooktest::RecordingAffector;
using rooktest::TestEmitter;

namespace {

// Counts its calls and remembers the system passed to it, so a test can tell both how often an
// observer fired and for which technique.
class CountingHandler : public PUEventHandler {
public:
    // The new object goes straight to the autorelease pool, so the tests hold plain pointers and
    // must not delete them. The cast restores the type that autorelease() returns as a base
    // pointer.
    static CountingHandler* create() { return static_cast<CountingHandler*>((new CountingHandler())->autorelease()); }
    void handle(PUParticleSystem3D* system, PUParticle3D* particle, float) override
    {
        ++handled;
        lastSystem = system;
    }
    int handled = 0;
    PUParticleSystem3D* lastSystem = nullptr;
};

// Observes whenever its condition flag is set.
class SwitchObserver : public PUObserver {
public:
    static SwitchObserver* create() { return static_cast<SwitchObserver*>((new SwitchObserver())->autorelease()); }
    // Counts before answering, so asked rises even when condition is false. It therefore measures
    // how often the observer's gates let a question through, not how often an event occurred.
    bool observe(PUParticle3D*, float) override
    {
        ++asked;
        return condition;
    }
    bool condition = true;
    int asked = 0;
};

// Each test gets a new fixture, so changes to particle such as its type or parent emitter do not
// carry over to the next test.
class ComponentBaseTest : public ::testing::Test {
protected:
    // Releases what the create() calls put in the pool. Pointers from one test must not be kept
    // beyond this point.
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
    PUParticle3D particle;
};

} // namespace

TEST_F(ComponentBaseTest, AffectorSkipsParticlesOfExcludedEmittersButStillSeesTheFirst)
{
    RecordingAffector* affector = RecordingAffector::create("a");
    affector->addEmitterToExclude("A");
    affector->addEmitterToExclude("B");
    // The repeated name must be ignored: the list stays at two entries, in the order of first
    // insertion.
    affector->addEmitterToExclude("A");
    EXPECT_EQ(affector->getExcludedEmitters(), (std::vector<std::string>{"A", "B"}));

    TestEmitter* a = TestEmitter::create();
    a->setName("A");
    TestEmitter* c = TestEmitter::create();
    c->setName("C");

    particle.parentEmitter = a;
    // The last argument marks the first particle of the update. The exclusion blocks only the
    // per-particle work: updates stays 0, yet the first-particle hook still writes "a first" to
    // the journal.
    affector->process(&particle, 0.1f, true);
    EXPECT_EQ(affector->updates, 0);
    EXPECT_EQ(Journal::lines().back(), "a first");
    // Emitter C is not on the list, so this call brings updates to 1, and the call without an
    // emitter brings it to 2.
    particle.parentEmitter = c;
    affector->process(&particle, 0.1f, false);
    particle.parentEmitter = nullptr;   // no emitter: always affected
    affector->process(&particle, 0.1f, false);
    EXPECT_EQ(affector->updates, 2);
}

TEST_F(ComponentBaseTest, AffectorSpecialisationFactorFollowsTheParticlesAge)
{
    RecordingAffector* affector = RecordingAffector::create("a");
    struct Case {
        PUAffector::AffectSpecialisation specialisation;
        float fraction;
        float factor;
    };
    // Increase returns the life fraction itself and decrease returns one minus it, so 0.25 gives
    // 0.75. The default ignores the fraction, and a value outside the enum, here 9, must also give
    // a neutral 1.
    const Case cases[] = {
        {PUAffector::AFSP_DEFAULT, 0.3f, 1},
        {PUAffector::AFSP_TTL_INCREASE, 0, 0},
        {PUAffector::AFSP_TTL_INCREASE, 1, 1},
        {PUAffector::AFSP_TTL_DECREASE, 0, 1},
        {PUAffector::AFSP_TTL_DECREASE, 0.25f, 0.75f},
        {static_cast<PUAffector::AffectSpecialisation>(9), 0.5f, 1},
    };
    for (const Case& c : cases) {
        affector->setAffectSpecialisation(c.specialisation);
        particle.timeFraction = c.fraction;
        EXPECT_FLOAT_EQ(affector->calculateAffectSpecialisationFactor(&particle), c.factor) << c.specialisation;
        // Without a particle there is no age to read, so the factor must be 1 under every
        // specialisation in the table.
        EXPECT_EQ(affector->calculateAffectSpecialisationFactor(nullptr), 1);
    }
}

TEST_F(ComponentBaseTest, AffectorWorldPositionAndCopies)
{
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setPosition3D(Vec3(10, 0, 0));
    // A quarter turn about Y carries +X onto -Z.
    technique->setRotationQuat(Quaternion(Vec3(0, 1, 0), float(M_PI / 2)));
    RecordingAffector* affector = RecordingAffector::create("a");
    affector->setLocalPosition(Vec3(1, 0, 0));
    // With no technique to supply a position or rotation, the local position comes back unchanged.
    EXPECT_EQ(affector->getDerivedPosition(), Vec3(1, 0, 0));   // not in a technique yet
    technique->addAffector(affector);
    affector->notifyRescaled(Vec3(2, 2, 2));
    // The local offset is scaled, rotated, then moved by the technique: (1, 0, 0) becomes (2, 0,
    // 0), then (0, 0, -2), then (10, 0, -2). The rotation uses rounded trigonometry, hence the
    // tolerance.
    const Vec3 p = affector->getDerivedPosition();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_NEAR(p.z, -2, 1e-4f);

    affector->setAffectorType("Recording");
    affector->setMass(5);
    affector->setEnabled(false);
    affector->setAffectSpecialisation(PUAffector::AFSP_TTL_DECREASE);
    affector->addEmitterToExclude("X");
    // Created under a different name, so that finding "a" afterwards proves the copy overwrote it.
    RecordingAffector* copy = RecordingAffector::create("other");
    affector->copyAttributesTo(copy);
    EXPECT_EQ(copy->getName(), "a");
    EXPECT_EQ(copy->getAffectorType(), "Recording");
    EXPECT_EQ(copy->getLocalPosition(), Vec3(1, 0, 0));
    EXPECT_FALSE(copy->isEnabled());
    // The copy refers to the same technique although it was never added to one.
    EXPECT_EQ(copy->getParticleSystem(), technique);
    EXPECT_EQ(copy->getAffectorScale(), Vec3(2, 2, 2));
    EXPECT_EQ(copy->getAffectSpecialisation(), PUAffector::AFSP_TTL_DECREASE);
    EXPECT_EQ(copy->getExcludedEmitters(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(copy->getMass(), 1);   // the mass is not copied
}

TEST_F(ComponentBaseTest, ObserverIntervalGateObservesOncePerInterval)
{
    SwitchObserver* observer = SwitchObserver::create();
    observer->setObserverInterval(0.1f);
    particle.particleType = PUParticle3D::VISUAL;
    std::vector<int> observed;
    // Plays one update for a single particle: the countdown advances first, then the gate is
    // tested. The difference in asked tells whether this step observed.
    auto step = [&](float dt) {
        const int before = observer->asked;
        observer->preUpdateObserver(dt);
        observer->updateObserver(&particle, dt, false);
        observed.push_back(observer->asked - before);
    };
    for (int i = 0; i < 6; ++i)
        step(0.05f);
    // Two steps of 0.05 make up one interval of 0.1, so every second step observes, beginning with
    // the first.
    EXPECT_EQ(observed, (std::vector<int>{1, 0, 1, 0, 1, 0}));

    // long updates: every one observes and the countdown falls behind; short ones then keep
    // observing until the lost intervals are made up
    observed.clear();
    for (int i = 0; i < 3; ++i)
        step(0.25f);
    EXPECT_EQ(observed, (std::vector<int>{1, 1, 1}));
    // Each long step uses 0.25 but regains only one interval of 0.1, so the countdown slips by
    // about 0.15 a step, or 0.45 over three.
    EXPECT_LT(observer->getObserverIntervalRemainder(), -0.2f);
    observed.clear();
    // Each short step regains about 0.09, so three recover about 0.27 of that debt and the gate is
    // still open at the last one.
    for (int i = 0; i < 3; ++i)
        step(0.01f);
    EXPECT_EQ(observed, (std::vector<int>{1, 1, 1}));
}

TEST_F(ComponentBaseTest, ObserverHandlersRunInOrderAndUntilEventSpendsTheObserver)
{
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    SwitchObserver* observer = SwitchObserver::create();
    technique->addObserver(observer);
    // no handlers: a true condition changes nothing and never spends the observer
    observer->setObserveUntilEvent(true);
    observer->handleObserve(&particle, 0.1f);
    observer->handleObserve(&particle, 0.1f);
    EXPECT_FALSE(observer->getEventHandlersExecuted());
    // Both calls reached observe(), so the observer was still armed after the first.
    EXPECT_EQ(observer->asked, 2);

    CountingHandler* first = CountingHandler::create();
    CountingHandler* second = CountingHandler::create();
    // Rescaling comes before the handlers are added, which checks that addEventHandler passes on
    // the scale the observer already has.
    observer->notifyRescaled(Vec3(3, 3, 3));
    observer->addEventHandler(first);
    observer->addEventHandler(second);
    EXPECT_EQ(first->getParentObserver(), observer);
    EXPECT_EQ(first->getEventHandlerScale(), Vec3(3, 3, 3));
    observer->handleObserve(&particle, 0.1f);
    observer->handleObserve(&particle, 0.1f);   // spent
    EXPECT_EQ(first->handled, 1);
    EXPECT_EQ(second->handled, 1);
    EXPECT_EQ(first->lastSystem, technique);
    EXPECT_TRUE(observer->getEventHandlersExecuted());

    // Starting again clears the spent state while the handlers stay attached, so the next true
    // condition raises the count to 2.
    observer->notifyStart();   // re-armed
    observer->handleObserve(&particle, 0.1f);
    EXPECT_EQ(first->handled, 2);
}

TEST_F(ComponentBaseTest, ObserverTypeFilterAndFirstParticleHook)
{
    SwitchObserver* observer = SwitchObserver::create();
    observer->setParticleTypeToObserve(PUParticle3D::EMITTER);
    particle.particleType = PUParticle3D::VISUAL;
    // A particle of the wrong type is never put to the condition, not even as the first particle.
    observer->updateObserver(&particle, 0.1f, true);
    EXPECT_EQ(observer->asked, 0);
    particle.particleType = PUParticle3D::EMITTER;
    observer->updateObserver(&particle, 0.1f, false);
    EXPECT_EQ(observer->asked, 1);

    // disabled by the script stays disabled at every start; a run-time change lasts one run
    SwitchObserver* off = SwitchObserver::create();
    off->setEnabled(false);
    off->notifyStart();
    EXPECT_FALSE(off->isEnabled());
    SwitchObserver* on = SwitchObserver::create();
    // The first setEnabled call fixes the state that each start restores; the second changes only
    // the current run. notifyStart therefore brings this observer back to enabled.
    on->setEnabled(true);
    on->setEnabled(false);
    on->notifyStart();
    EXPECT_TRUE(on->isEnabled());
    on->setEnabled(false);
    on->updateObserver(&particle, 0.1f, true);
    EXPECT_EQ(on->asked, 0);
}

TEST_F(ComponentBaseTest, ObserverCopyTakesTheCommonFields)
{
    SwitchObserver* observer = SwitchObserver::create();
    observer->setName("watch");
    observer->setObserverType("Switch");
    observer->setParticleTypeToObserve(PUParticle3D::TECHNIQUE);
    observer->setObserverInterval(0.5f);
    // Moves the countdown on before copying, so the remainder compared below is one in progress.
    observer->preUpdateObserver(0.2f);
    observer->setObserveUntilEvent(true);
    observer->setEnabled(false);
    SwitchObserver* copy = SwitchObserver::create();
    observer->copyAttributesTo(copy);
    EXPECT_EQ(copy->getName(), "watch");
    EXPECT_EQ(copy->getObserverType(), "Switch");
    EXPECT_EQ(copy->getParticleTypeToObserve(), PUParticle3D::TECHNIQUE);
    EXPECT_TRUE(copy->isParticleTypeToObserveSet());
    EXPECT_EQ(copy->getObserverInterval(), 0.5f);
    EXPECT_EQ(copy->getObserverIntervalRemainder(), observer->getObserverIntervalRemainder());
    EXPECT_TRUE(copy->getObserveUntilEvent());
    EXPECT_FALSE(copy->isEnabled());
    // The copy must also take over the remembered starting state; with only the current flag
    // copied, this start could enable it again.
    copy->notifyStart();
    EXPECT_FALSE(copy->isEnabled());
}
