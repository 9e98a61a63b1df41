// A particle-universe technique at run time: emission bursts, motion, expiry, stopping and
// restarting, pools made once by quota, the first-particle flags, keep-local motion, emitted
// emitters and techniques, and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/SlabAllocator.h"
#include "rook/foundation/Scheduler.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"
#include "rook/scene/Scene.h"
#include "tests/particle3d/PUTestKit.h"

#if defined(ROOK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

using namespace rook;
using rooktest::Journal;
using rooktest::RecordingAffector;
using rooktest::RecordingListener;
using rooktest::RecordingObserver;
using rooktest::RecordingRender;
using rooktest::TestEmitter;

namespace {

PUDynamicAttribute* fixed(float value)
{
    return new PUDynamicAttributeFixed(value);
}

PUParticle3D* pu(Particle3D* p)
{
    return static_cast<PUParticle3D*>(p);
}

class PUSystemRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Journal::lines().clear();
        system = PUParticleSystem3D::create();
        system->retain();
        technique = PUParticleSystem3D::create();
        technique->setName("main");
        technique->setParticleQuota(10);
        system->addChild(technique);
        emitter = makeEmitter("e", 0);
        technique->addEmitter(emitter);
    }
    void TearDown() override
    {
        system->release();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // An emitter at rate particles per second, sending particles along +x at speed 100 with
    // no spread, living 10 s.
    static TestEmitter* makeEmitter(const std::string& name, float rate)
    {
        TestEmitter* e = TestEmitter::create();
        e->setName(name);
        e->setDynEmissionRate(fixed(rate));
        e->setDynAngle(fixed(0));
        e->setDynVelocity(fixed(100));
        e->setDynTotalTimeToLive(fixed(10));
        e->setParticleDirection(Vec3(1, 0, 0));
        return e;
    }

    // Starts the system and makes the technique's records (an update of no time).
    void start()
    {
        system->startParticleSystem();
        technique->update(0);
    }

    std::vector<float> activeX() const
    {
        std::vector<float> xs;
        for (Particle3D* p : technique->getParticlePool().activeList())
            xs.push_back(p->position.x);
        return xs;
    }

    PUParticleSystem3D* system = nullptr;
    PUParticleSystem3D* technique = nullptr;
    TestEmitter* emitter = nullptr;
};

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "particle " << i;
}

} // namespace

TEST_F(PUSystemRunTest, BurstIsSpreadAlongThePathsAsIfEmittedOverTheFrame)
{
    start();
    technique->executeEmitParticles(emitter, 5, 0.1f);
    expectNear(activeX(), {0, 2, 4, 6, 8});
    // beyond the free records the burst is cut
    technique->executeEmitParticles(emitter, 50, 0.1f);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 10u);
    EXPECT_TRUE(technique->getParticlePool().freeList().empty());
}

TEST_F(PUSystemRunTest, ParticlesMoveFromTheFrameAfterTheirEmission)
{
    emitter->setDynEmissionRate(fixed(10));   // one particle per 0.1 s
    start();
    technique->update(0.1f);
    expectNear(activeX(), {0});
    technique->update(0.1f);
    expectNear(activeX(), {10, 0});
    technique->update(0.1f);
    expectNear(activeX(), {20, 10, 0});
    EXPECT_EQ(system->getAliveParticleCount(), 0);   // the system node counts its own pools only
    EXPECT_EQ(technique->getAliveParticleCount(), 3);
}

TEST_F(PUSystemRunTest, ExpiryIsStrictlyAfterTheLifetime)
{
    RecordingListener listener;
    technique->addListener(&listener);
    technique->addListener(&listener);   // once only
    auto* observer = RecordingObserver::create();
    technique->addObserver(observer);
    emitter->setDynTotalTimeToLive(fixed(0.5f));
    start();
    technique->executeEmitParticles(emitter, 1, 0);
    ASSERT_EQ(listener.emitted.size(), 1u);
    PUParticle3D* particle = listener.emitted[0];

    technique->update(0.25f);   // 0.5 -> 0.25 left
    technique->update(0.25f);   // 0.25 is not less than 0.25: still alive, 0 left
    EXPECT_EQ(technique->getParticlePool().activeCount(), 1u);
    EXPECT_TRUE(listener.expired.empty());
    technique->update(0.25f);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    ASSERT_EQ(listener.expired.size(), 1u);
    EXPECT_EQ(listener.expired[0], particle);
    EXPECT_EQ(technique->getParticlePool().freeList().back(), particle);
    // the observers saw the flags of each update: emitted, nothing, expired
    EXPECT_EQ(observer->flagsSeen, (std::vector<uint32_t>{PUParticle3D::EMITTED, 0, PUParticle3D::EXPIRED}));

    technique->removeListener(&listener);
    EXPECT_TRUE(technique->getListeners().empty());
}

TEST_F(PUSystemRunTest, FirstParticleFlagsMarkTheFirstParticleAndTheFirstLiveOne)
{
    auto* observer = RecordingObserver::create();
    auto* render = RecordingRender::create();
    auto* affector = RecordingAffector::create("a");
    technique->addObserver(observer);
    technique->setRender(render);
    technique->addAffector(affector);
    emitter->setDynTotalTimeToLive(fixed(0.25f));
    start();
    technique->executeEmitParticles(emitter, 1, 0);   // A: expires in the second update
    technique->update(0.25f);
    emitter->setDynTotalTimeToLive(fixed(10));
    technique->executeEmitParticles(emitter, 2, 0);   // B and C
    observer->firstFlags.clear();
    render->firstFlags.clear();
    Journal::lines().clear();
    technique->update(0.25f);
    EXPECT_EQ(observer->firstFlags, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(render->firstFlags, (std::vector<bool>{true, false}));
    // the affector's first-particle hook runs once, for B
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "a first"), 1);
    EXPECT_EQ(affector->updates, 3);   // A once in the first update, B and C in the second
}

TEST_F(PUSystemRunTest, StoppingLetsLiveParticlesFinishBeforeTheSystemWindsDown)
{
    Scene* scene = Scene::create();
    scene->addChild(system);
    scene->onEnter();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto* affector = RecordingAffector::create("a");
    technique->addAffector(affector);
    emitter->setDynEmissionRate(fixed(10));
    emitter->setDynTotalTimeToLive(fixed(0.5f));
    system->startParticleSystem();
    for (int i = 0; i < 3; ++i)
        scheduler->update(0.25f);
    const size_t alive = technique->getParticlePool().activeCount();
    ASSERT_GT(alive, 0u);

    Journal::lines().clear();
    system->stopParticleSystem();
    EXPECT_EQ(technique->getState(), ParticleSystem3D::State::STOP);
    scheduler->update(0.25f);   // nothing new; the components are not told yet
    EXPECT_LE(technique->getParticlePool().activeCount(), alive);
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "a stop"), 0);
    for (int i = 0; i < 4; ++i)
        scheduler->update(0.25f);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "a stop"), 1);
    EXPECT_FALSE(technique->isPrepared());
    EXPECT_FALSE(scheduler->isScheduled("", technique));
    const size_t journal = Journal::lines().size();
    scheduler->update(0.25f);   // wound down: no more updates
    EXPECT_EQ(Journal::lines().size(), journal);
    scene->onExit();
}

TEST_F(PUSystemRunTest, StartingARunningSystemRestartsIt)
{
    auto* affector = RecordingAffector::create("a");
    technique->addAffector(affector);
    emitter->setDynEmissionRate(fixed(10));
    start();
    technique->update(0.5f);
    ASSERT_GT(technique->getParticlePool().activeCount(), 0u);
    Journal::lines().clear();
    system->startParticleSystem();
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    EXPECT_EQ(technique->getParticlePool().freeList().size(), 10u);
    EXPECT_EQ(Journal::lines(), (std::vector<std::string>{"a stop", "a unprepare", "a start"}));
}

TEST_F(PUSystemRunTest, RecordsAreMadeOnceByTheQuotaOfTheFirstPrepare)
{
    start();
    technique->setParticleQuota(20);
    system->startParticleSystem();
    technique->update(0);
    EXPECT_EQ(technique->getParticlePool().freeList().size(), 10u);
}

// The active records that sit right after the one before them in memory, or with ascending
// false right before or after it.
static int recordsNextToTheOneBefore(const ParticlePool& pool, bool ascending)
{
    const auto stride = static_cast<std::ptrdiff_t>((sizeof(PUParticle3D) + 15) & ~size_t(15));
    int adjacent = 0;
    const char* previous = nullptr;
    for (Particle3D* record : pool.activeList()) {
        const char* at = reinterpret_cast<const char*>(record);
        if (previous && (ascending ? at - previous : std::abs(at - previous)) == stride)
            ++adjacent;
        previous = at;
    }
    return adjacent;
}

// The records a technique makes sit next to each other (bar the seams between slabs and blocks
// freed by earlier techniques), so that the technique walks them in the order they lie; the
// general allocator under the address sanitizer gives no such order.
TEST_F(PUSystemRunTest, RecordsSitNextToEachOtherInTheOrderTheyAreEmitted)
{
#if defined(ROOK_ADDRESS_SANITIZER)
    GTEST_SKIP() << "records come from the general allocator under the address sanitizer";
#endif
    constexpr int kRecords = 1000;
    technique->setParticleQuota(kRecords);
    start();
    technique->forceEmission(emitter, kRecords);
    ASSERT_EQ(technique->getParticlePool().activeCount(), size_t(kRecords));
    EXPECT_GT(recordsNextToTheOneBefore(technique->getParticlePool(), false), kRecords * 9 / 10);
}

// A technique whose particles lived for different times holds its records in an order far from
// the one they lie in; when it goes, the records it gives back come back to the next technique
// in the order they lie in.
TEST_F(PUSystemRunTest, RecordsOfAGoneTechniqueComeBackInTheOrderTheyLie)
{
#if defined(ROOK_ADDRESS_SANITIZER)
    GTEST_SKIP() << "records come from the general allocator under the address sanitizer";
#endif
    constexpr int kRecords = 1000;
    PUParticleSystem3D* gone = PUParticleSystem3D::create();
    gone->retain();
    PUParticleSystem3D* mixed = PUParticleSystem3D::create();
    mixed->setParticleQuota(kRecords);
    gone->addChild(mixed);
    TestEmitter* e = makeEmitter("mixed", 2000);
    auto* lives = new PUDynamicAttributeRandom();
    lives->setMin(0.01f);
    lives->setMax(0.5f);
    e->setDynTotalTimeToLive(lives);
    mixed->addEmitter(e);
    gone->startParticleSystem();
    for (int frame = 0; frame < 60; ++frame)
        mixed->update(1.0f / 60.0f);
    ASSERT_GT(mixed->getAliveParticleCount(), 0u);
    gone->release();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    technique->setParticleQuota(kRecords);
    start();
    technique->forceEmission(emitter, kRecords);
    ASSERT_EQ(technique->getParticlePool().activeCount(), size_t(kRecords));
    EXPECT_GT(recordsNextToTheOneBefore(technique->getParticlePool(), true), kRecords * 9 / 10);
}

// Under the address sanitizer a record deleted is held back poisoned, so that a use of it after
// it went is caught, as with any block of the general allocator.
TEST_F(PUSystemRunTest, DeletedRecordsArePoisonedUnderTheAddressSanitizer)
{
#if defined(ROOK_ADDRESS_SANITIZER)
    technique->setParticleQuota(100);
    start();
    technique->forceEmission(emitter, 100);
    std::vector<const void*> records(technique->getParticlePool().activeList().begin(),
                                     technique->getParticlePool().activeList().end());
    ASSERT_EQ(records.size(), 100u);
    for (const void* record : records)
        EXPECT_FALSE(__asan_address_is_poisoned(record));
    technique->getParticlePool().deleteAll();
    for (const void* record : records)
        EXPECT_TRUE(__asan_address_is_poisoned(record));
#else
    GTEST_SKIP() << "for the address sanitizer's run";
#endif
}

TEST_F(PUSystemRunTest, TechniqueWithoutEmittersPreparesButEmitsAndDrawsNothing)
{
    technique->removeAllEmitter();
    auto* render = RecordingRender::create();
    technique->setRender(render);
    start();
    EXPECT_TRUE(technique->isPrepared());
    EXPECT_EQ(technique->getParticlePool().freeList().size(), 10u);
    technique->update(1);
    technique->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
    EXPECT_EQ(render->renders, 0);
}

TEST_F(PUSystemRunTest, DrawsThroughItsRenderWhileParticlesLive)
{
    auto* render = RecordingRender::create();
    technique->setRender(render);
    start();
    technique->executeEmitParticles(emitter, 2, 0);
    technique->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(render->renders, 1);
    technique->setEnabled(false);
    technique->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(render->renders, 1);
}

TEST_F(PUSystemRunTest, ForcedEmissionNeedsAnEnabledStartedSystem)
{
    technique->forceEmission(emitter, 3);
    technique->update(0);   // prepares nothing: stopped
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    start();
    technique->setEnabled(false);
    technique->forceEmission(emitter, 3);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    technique->setEnabled(true);
    technique->forceEmission(emitter, 3);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 3u);
    system->stopParticleSystem();
    technique->forceEmission(emitter, 3);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 3u);
}

TEST_F(PUSystemRunTest, MaximumVelocityLimitsMotion)
{
    technique->setMaxVelocity(50);
    start();
    technique->executeEmitParticles(emitter, 1, 0);
    technique->update(0.1f);   // still counts as just emitted: does not move
    technique->update(0.1f);
    expectNear(activeX(), {5});
}

TEST_F(PUSystemRunTest, KeepLocalParticlesFollowTheMovingSystem)
{
    technique->setKeepLocal(true);
    emitter->setDynVelocity(fixed(0));
    start();
    technique->executeEmitParticles(emitter, 1, 0);
    technique->update(0.1f);
    system->setPosition3D(Vec3(5, 0, 0));
    technique->update(0.1f);
    expectNear(activeX(), {5});

    technique->setKeepLocal(false);
    system->setPosition3D(Vec3(9, 0, 0));
    technique->update(0.1f);
    expectNear(activeX(), {5});
}

// A particle whose emitter keeps it local follows the emitter's moves, whether the emitter came
// to keep particles local after it emitted the particle or is held by another technique.
TEST_F(PUSystemRunTest, ParticlesFollowTheEmitterThatKeepsThemLocal)
{
    for (bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "an emitter of another technique" : "the technique's own emitter");
        emitter->setDynVelocity(fixed(0));
        emitter->setKeepLocal(false);
        emitter->setLocalPosition(Vec3());
        PUParticleSystem3D* other = PUParticleSystem3D::create();
        other->setParticleQuota(1);
        system->addChild(other);
        TestEmitter* theirs = makeEmitter("theirs", 0);
        theirs->setDynVelocity(fixed(0));
        theirs->setKeepLocal(true);
        other->addEmitter(theirs);
        start();
        other->update(0);
        PUEmitter* source = foreign ? static_cast<PUEmitter*>(theirs) : emitter;
        technique->forceEmission(source, 1);
        if (!foreign)
            emitter->setKeepLocal(true);
        // The emitter moves; its movement is taken at the end of its technique's next update,
        // and the particle (no longer just emitted) follows it in the update after.
        source->setLocalPosition(Vec3(0, 3, 0));
        technique->update(0.1f);
        other->update(0.1f);
        expectNear(activeX(), {0});
        technique->update(0.1f);
        ASSERT_EQ(technique->getParticlePool().activeCount(), 1u);
        EXPECT_NEAR(technique->getParticlePool().activeList().front()->position.y, 3, 1e-5f);
        system->removeChild(other);
    }
}

// Particles can outlive the emitter that emitted them: one taken from its technique, or the
// technique of an emitter forced to emit into another one. They name their emitter, which must
// then be held or forgotten, never read once freed.
TEST_F(PUSystemRunTest, ParticlesOutliveTheEmittersTheyCameFrom)
{
    {
        SCOPED_TRACE("the technique's emitters are taken away");
        auto* affector = RecordingAffector::create("a");
        affector->addEmitterToExclude("e");   // asks each particle's emitter its name
        technique->addAffector(affector);
        emitter->setDynEmissionRate(fixed(10));
        start();
        technique->update(0.1f);
        technique->update(0.1f);
        ASSERT_EQ(technique->getParticlePool().activeCount(), 2u);
        EXPECT_EQ(affector->updates, 0);
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();   // the technique alone holds it
        technique->removeAllEmitter();
        for (Particle3D* p : technique->getParticlePool().activeList())
            EXPECT_EQ(pu(p)->parentEmitter, nullptr);
        // A technique without emitters stands still; with one again, its particles go on.
        technique->addEmitter(makeEmitter("f", 0));
        technique->update(0.1f);
        expectNear(activeX(), {20, 10});
        EXPECT_EQ(affector->updates, 2);   // no longer of the excluded emitter
    }
    {
        SCOPED_TRACE("the technique of a foreign emitter goes");
        PUParticleSystem3D* other = PUParticleSystem3D::create();
        other->setParticleQuota(1);
        system->addChild(other);
        TestEmitter* theirs = makeEmitter("theirs", 0);
        theirs->setKeepLocal(true);   // its particles ask it to move them
        other->addEmitter(theirs);
        theirs->retain();
        start();
        other->update(0);
        technique->forceEmission(theirs, 1);
        system->removeChild(other);
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(theirs->getReferenceCount(), 2u);   // the test's and the technique's
        EXPECT_EQ(theirs->getParticleSystem(), nullptr);
        theirs->release();
        ASSERT_EQ(technique->getParticlePool().activeCount(), 1u);
        EXPECT_EQ(pu(technique->getParticlePool().activeList().front())->parentEmitter, theirs);
        technique->update(0.1f);
        technique->update(0.1f);
        EXPECT_EQ(technique->getParticlePool().activeCount(), 1u);
    }
}

TEST_F(PUSystemRunTest, PauseAndResumeReachEmittersAffectorsAndChildren)
{
    auto* affector = RecordingAffector::create("a");
    technique->addAffector(affector);
    emitter->setDynEmissionRate(fixed(10));
    start();
    Journal::lines().clear();
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::PAUSE);
    EXPECT_EQ(technique->getState(), ParticleSystem3D::State::PAUSE);
    technique->update(1);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    system->resumeParticleSystem();
    EXPECT_EQ(technique->getState(), ParticleSystem3D::State::RUNNING);
    EXPECT_EQ(Journal::lines(), (std::vector<std::string>{"a pause", "a resume"}));
    technique->update(1);
    EXPECT_EQ(technique->getParticlePool().activeCount(), 10u);
}

TEST_F(PUSystemRunTest, DisabledComponentsAreSkippedEachUpdate)
{
    auto* on = RecordingAffector::create("on");
    auto* off = RecordingAffector::create("off");
    off->setEnabled(false);
    technique->addAffector(on);
    technique->addAffector(off);
    start();
    technique->executeEmitParticles(emitter, 2, 0);
    technique->update(0.1f);
    EXPECT_EQ(on->emissions, 2);
    EXPECT_EQ(off->emissions, 0);
    EXPECT_EQ(on->updates, 2);
    EXPECT_EQ(off->updates, 0);
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "off pre"), 0);
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "on pre"), 2);   // the start's update too
    // prepare reaches every affector, enabled or not
    EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "off prepare"), 1);
}

TEST_F(PUSystemRunTest, EmittedEmittersCarryClonesThatEmitIntoTheTechnique)
{
    technique->setEmittedEmitterQuota(3);
    TestEmitter* carrier = makeEmitter("B", 10);   // emitted by A; emits visual particles
    TestEmitter* launcher = makeEmitter("A", 0);
    launcher->setEmitsType(PUParticle3D::EMITTER);
    launcher->setEmitsName("B");
    technique->addEmitter(launcher);
    technique->addEmitter(carrier);
    start();

    EXPECT_TRUE(carrier->isMarkedForEmission());
    EXPECT_EQ(launcher->getEmitsEntity(), carrier);
    auto& pools = technique->getEmittedEmitterParticlePool();
    ASSERT_EQ(pools.count("B"), 1u);
    ParticlePool& pool = pools["B"];
    ASSERT_EQ(pool.freeList().size(), 3u);
    for (Particle3D* p : pool.freeList()) {
        EXPECT_EQ(pu(p)->particleType, PUParticle3D::EMITTER);
        auto* clone = dynamic_cast<PUEmitter*>(pu(p)->entity);
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone, carrier);
        EXPECT_TRUE(clone->isMarkedForEmission());
    }

    technique->update(0.1f);   // the marked carrier itself emits nothing
    EXPECT_EQ(technique->getParticlePool().activeCount(), 0u);
    technique->executeEmitParticles(launcher, 2, 0);
    EXPECT_EQ(pool.activeCount(), 2u);
    technique->update(0.1f);   // each carried clone emits one visual particle where it is
    EXPECT_EQ(technique->getParticlePool().activeCount(), 2u);
    EXPECT_EQ(technique->getAliveParticleCount(), 4);
}

TEST_F(PUSystemRunTest, EmittedTechniquesArePreparedClonesMarkedForEmission)
{
    PUParticleSystem3D* child = PUParticleSystem3D::create();
    child->setName("sparks");
    child->setParticleQuota(4);
    system->addChild(child);
    technique->setEmittedSystemQuota(2);
    emitter->setEmitsType(PUParticle3D::TECHNIQUE);
    emitter->setEmitsName("sparks");
    start();

    EXPECT_TRUE(child->isMarkedForEmission());
    child->update(1);   // marked: it does not run by itself
    EXPECT_FALSE(child->isPrepared());
    ParticlePool& pool = technique->getEmittedSystemParticlePool()["sparks"];
    ASSERT_EQ(pool.freeList().size(), 2u);
    for (Particle3D* p : pool.freeList()) {
        auto* clone = dynamic_cast<PUParticleSystem3D*>(pu(p)->entity);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(pu(p)->particleType, PUParticle3D::TECHNIQUE);
        EXPECT_TRUE(clone->isMarkedForEmission());
        EXPECT_TRUE(clone->isPrepared());
        EXPECT_EQ(clone->getParticlePool().freeList().size(), 4u);
        EXPECT_EQ(clone->getParentParticleSystem(), system);
    }
    technique->executeEmitParticles(emitter, 1, 0);
    EXPECT_EQ(technique->getAliveParticleCount(), 1);
    // a carried technique is moved to its particle before the particle moves on
    technique->update(0.1f);
    technique->update(0.1f);
    auto* carried = static_cast<PUParticleSystem3D*>(pu(pool.activeList().front())->entity);
    EXPECT_NEAR(carried->getPosition3D().x, pool.activeList().front()->position.x - 10, 1e-4f);
}

TEST_F(PUSystemRunTest, EmittingAnUnknownNameEmitsNothing)
{
    emitter->setEmitsType(PUParticle3D::EMITTER);
    emitter->setEmitsName("nobody");
    start();
    EXPECT_EQ(emitter->getEmitsEntity(), nullptr);
    technique->executeEmitParticles(emitter, 3, 0);
    EXPECT_EQ(technique->getAliveParticleCount(), 0);
}

TEST_F(PUSystemRunTest, DerivedTransformsComeFromTheWorldOrFromTheNodeWhenCarried)
{
    system->setPosition3D(Vec3(10, 0, 0));
    system->setRotationQuat(Quaternion(Vec3(0, 1, 0), float(M_PI / 2)));
    system->setScaleX(2);
    system->setScaleY(2);
    system->setScaleZ(2);
    technique->setPosition3D(Vec3(1, 0, 0));

    const Vec3 p = technique->getDerivedPosition();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, -2, 1e-4f);
    const Vec3 s = technique->getDerivedScale();
    EXPECT_NEAR(s.x, 2, 1e-4f);
    EXPECT_NEAR(s.z, 2, 1e-4f);
    const Quaternion q = technique->getDerivedOrientation();
    EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-4f);

    // the emitter's world position: the technique's plus its scaled offset turned with it
    emitter->setLocalPosition(Vec3(1, 0, 0));
    emitter->notifyRescaled(Vec3(2, 2, 2));
    const Vec3 e = emitter->getDerivedPosition();
    EXPECT_NEAR(e.x, 10, 1e-4f);
    EXPECT_NEAR(e.z, -4, 1e-4f);

    technique->setMarkedForEmission(true);
    EXPECT_EQ(technique->getDerivedPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(technique->getDerivedScale(), Vec3(1, 1, 1));
}

TEST_F(PUSystemRunTest, RotationOffsetTurnsPointsByThisUpdatesChangeOfOrientation)
{
    start();
    technique->update(0.1f);   // remembers the orientation
    system->setRotationQuat(Quaternion(Vec3(0, 0, 1), float(M_PI / 2)));
    technique->calulateRotationOffset();
    Vec3 point(1, 0, 0);
    technique->rotationOffset(point);
    EXPECT_NEAR(point.x, 0, 1e-5f);
    EXPECT_NEAR(point.y, 1, 1e-5f);
}

TEST_F(PUSystemRunTest, CloneCopiesSettingsRenderBehavioursAndChildTechniques)
{
    technique->setParticleQuota(33);
    technique->setEmittedEmitterQuota(4);
    technique->setEmittedSystemQuota(5);
    technique->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    technique->setKeepLocal(true);
    technique->setDefaultWidth(3);
    technique->setMaxVelocity(7);
    technique->setMaterialName("Fire");
    technique->setParticleSystemScaleVelocity(2);
    auto* render = RecordingRender::create();
    render->setRenderType("Test");
    technique->setRender(render);
    technique->addBehaviourTemplate(PUSlaveBehaviour::create());

    PUParticleSystem3D* copy = system->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    auto* t = dynamic_cast<PUParticleSystem3D*>(copy->getChildren()[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t, technique);
    EXPECT_EQ(t->getName(), "main");
    EXPECT_EQ(t->getParticleQuota(), 33u);
    EXPECT_EQ(t->getEmittedEmitterQuota(), 4u);
    EXPECT_EQ(t->getEmittedSystemQuota(), 5u);
    EXPECT_EQ(t->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_TRUE(t->isKeepLocal());
    EXPECT_EQ(t->getDefaultWidth(), 3);
    EXPECT_EQ(t->getMaxVelocity(), 7);
    EXPECT_EQ(t->getMaterialName(), "Fire");
    EXPECT_EQ(t->getParticleSystemScaleVelocity(), 2);
    ASSERT_NE(t->getRender(), nullptr);
    EXPECT_NE(t->getRender(), render);
    EXPECT_EQ(t->getPURender()->getRenderType(), "Test");
    EXPECT_EQ(t->getRender()->getStateBlock(), render->getStateBlock());
    ASSERT_EQ(t->getBehaviourTemplates().size(), 1u);
    EXPECT_NE(t->getBehaviourTemplates()[0], technique->getBehaviourTemplates()[0]);
    EXPECT_EQ(t->getBehaviourTemplates()[0]->getParticleSystem(), t);
    EXPECT_FALSE(t->isPrepared());
}
