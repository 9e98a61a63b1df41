// The base 3D particle system: its run states and the scheduled update, the components it holds,
// the walk of the emitter and affectors over its particles, and when it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/particle3d/Particle3D.h"
#include "rook/particle3d/Particle3DAffector.h"
#include "rook/particle3d/Particle3DEmitter.h"
#include "rook/particle3d/Particle3DRender.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/scene/Scene.h"

using namespace rook;

namespace {

// The calls made to emitters and affectors, in order, each as a name and the record's number, such
// as "a 0". It outlives a single test, so SetUp empties it.
std::vector<std::string> calls;

class System : public ParticleSystem3D {
public:
    static System* create()
    {
        auto* s = new System();
        s->init();
        s->autorelease();
        return s;
    }
    void update(float delta) override
    {
        // Counted before the base class looks at the state, so an update that does nothing to the
        // particles, as while paused, still counts.
        ++updates;
        ParticleSystem3D::update(delta);
    }
    // Answers with a number set by hand, so the draw test needs no particles in the pool.
    int getAliveParticleCount() const override { return alive; }
    // Tests add records made with new; deleteAll frees them whether they are active or free.
    ~System() override { _particlePool.deleteAll(); }

    int updates = 0;
    int alive = 0;
};

class Emitter : public Particle3DEmitter {
public:
    static Emitter* create() { return static_cast<Emitter*>((new Emitter())->autorelease()); }
    void updateEmitter(Particle3D* p, float) override { calls.push_back("emitter " + std::to_string(int(p->width))); }
    // Shows the protected back pointer, so that a test can check which system the emitter was
    // given.
    ParticleSystem3D* system() const { return _particleSystem; }
};

class Affector : public Particle3DAffector {
public:
    static Affector* create(const char* name)
    {
        auto* a = new Affector();
        a->name = name;
        return static_cast<Affector*>(a->autorelease());
    }
    void updateAffector(Particle3D* p, float) override
    {
        calls.push_back(name + " " + std::to_string(int(p->width)));
    }
    std::string name;
};

class Render : public Particle3DRender {
public:
    static Render* create() { return static_cast<Render*>((new Render())->autorelease()); }
    void render(Renderer*, const Mat4&, ParticleSystem3D*) override { ++renders; }
    void notifyStart() override
    {
        // Counts first and then runs the base handling, so the render still behaves as a plain
        // one.
        ++starts;
        Particle3DRender::notifyStart();
    }
    void notifyStop() override
    {
        ++stops;
        Particle3DRender::notifyStop();
    }
    int renders = 0, starts = 0, stops = 0;
};

class ParticleSystem3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        scene = Scene::create();
        // The test holds its own reference, so the scene does not depend on the autorelease pool
        // until TearDown releases it.
        scene->retain();
        scene->onEnter();
        system = System::create();
        scene->addChild(system);
    }
    void TearDown() override
    {
        // The scene is left before it is released, and the pool is cleared last. After that
        // neither scene nor system may be used.
        scene->onExit();
        scene->release();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Goes through the shared scheduler, so it reaches the system only if an update is scheduled.
    // Calling system->update() directly needs no schedule.
    void tick(float dt = 0.1f) { Director::getInstance()->getScheduler()->update(dt); }

    Scene* scene = nullptr;
    System* system = nullptr;
};

} // namespace

// The update count follows the schedule, not the state: three ticks, made while running, paused
// and stopped, leave it at 1, 2 and 2.
TEST_F(ParticleSystem3DTest, StatesFollowTheTransitionTableAndTheUpdateIsScheduledOnce)
{
    auto* render = Render::create();
    system->setRender(render);
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::STOP);

    system->pauseParticleSystem();     // not running: stays stopped
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::STOP);
    system->stopParticleSystem();      // already stopped: the render hears nothing
    EXPECT_EQ(render->stops, 0);

    system->startParticleSystem();
    system->startParticleSystem();     // running: nothing more
    EXPECT_EQ(render->starts, 1);
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::RUNNING);
    tick();
    EXPECT_EQ(system->updates, 1);     // scheduled once

    system->resumeParticleSystem();    // running: nothing
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::RUNNING);
    system->pauseParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::PAUSE);
    tick();
    EXPECT_EQ(system->updates, 2);     // still scheduled while paused
    system->resumeParticleSystem();
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::RUNNING);

    system->stopParticleSystem();
    EXPECT_EQ(render->stops, 1);
    // Stopping also hides the render, besides notifying it.
    EXPECT_FALSE(render->isVisible());
    tick();
    EXPECT_EQ(system->updates, 2);     // unscheduled
}

TEST_F(ParticleSystem3DTest, UpdateGivesEveryParticleToTheEmitterThenEachAffectorWhileRunning)
{
    for (int i = 0; i < 2; ++i) {
        auto* p = new Particle3D();
        // The width carries the record's number, which the recorded calls print.
        p->width = static_cast<float>(i);
        system->getParticlePool().addFree(p);
        // The record just added is the one free record, so taking it at once makes the active
        // order 0, 1.
        system->getParticlePool().takeFree();
    }
    system->setEmitter(Emitter::create());
    system->addAffector(Affector::create("a"));
    system->addAffector(Affector::create("b"));
    system->getEmitter()->setEnabled(false);   // the walk does not consult the enabled flags

    // Called directly rather than through tick(), so the state check inside update is what is
    // tested.
    system->update(0.1f);   // stopped: nothing
    EXPECT_TRUE(calls.empty());
    system->startParticleSystem();
    system->update(0.1f);
    // The walk goes particle by particle: record 0 passes through the emitter and both affectors
    // before record 1 is touched. Two records and three components make six calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"emitter 0", "a 0", "b 0", "emitter 1", "a 1", "b 1"}));
    calls.clear();
    system->pauseParticleSystem();
    system->update(0.1f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ParticleSystem3DTest, ComponentsAreRetainedOnceAndOwnedBySystem)
{
    auto* emitter = Emitter::create();
    system->setEmitter(emitter);
    EXPECT_EQ(emitter->system(), system);
    // Taken while the system holds the emitter, so the count includes the system's reference; it
    // must stay the same on a repeated set and fall by one on removal.
    const unsigned held = emitter->getReferenceCount();
    system->setEmitter(emitter);   // the current emitter: no change
    EXPECT_EQ(emitter->getReferenceCount(), held);
    system->setEmitter(nullptr);
    EXPECT_EQ(system->getEmitter(), nullptr);
    // Reading the emitter after its removal is valid because the reference from create() stays
    // with the autorelease pool until TearDown.
    EXPECT_EQ(emitter->getReferenceCount(), held - 1);

    auto* a = Affector::create("a");
    system->addAffector(a);
    system->addAffector(a);        // already there
    system->addAffector(nullptr);  // ignored
    ASSERT_EQ(system->getAffectors().size(), 1u);
    system->removeAffector(5);     // outside the list: ignored
    system->removeAffector(-1);
    EXPECT_EQ(system->getAffectors().size(), 1u);
    const unsigned heldA = a->getReferenceCount();
    system->removeAffector(0);
    EXPECT_TRUE(system->getAffectors().empty());
    EXPECT_EQ(a->getReferenceCount(), heldA - 1);
}

// The system is never started here: the live count alone, first 0 and then 3, decides whether the
// render is called. The null renderer is harmless since the test's render ignores its arguments.
TEST_F(ParticleSystem3DTest, DrawsOnlyWhenParticlesAreAlive)
{
    auto* render = Render::create();
    system->setRender(render);
    system->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(render->renders, 0);   // the base system reports no live particles
    system->alive = 3;
    system->draw(nullptr, Mat4(), 0);
    EXPECT_EQ(render->renders, 1);
}

TEST_F(ParticleSystem3DTest, QuotaIsCutToTheLargestPool)
{
    // The largest 32-bit value is cut to the limit, neither refused nor wrapped round. The second
    // call shows that a quota within the limit is kept exactly and may be lower than the one
    // before.
    system->setParticleQuota(4294967295u);
    EXPECT_EQ(system->getParticleQuota(), ParticleSystem3D::MAX_PARTICLE_QUOTA);
    system->setParticleQuota(100);
    EXPECT_EQ(system->getParticleQuota(), 100u);
}

TEST(Particle3DRender, CopiesShareOneStateBlock)
{
    auto* source = Render::create();
    auto* copy = Render::create();
    source->setDepthTest(false);
    source->setDepthWrite(true);
    source->setVisible(false);
    source->copyAttributesTo(copy);
    // The pointers are equal: copying attributes shares the block instead of duplicating it, while
    // the depth and visibility flags are copied.
    EXPECT_EQ(copy->getStateBlock(), source->getStateBlock());
    EXPECT_FALSE(copy->isDepthTest());
    EXPECT_TRUE(copy->isDepthWrite());
    EXPECT_FALSE(copy->isVisible());

    // Set through the copy and read through the source, so a change to either render's blending
    // affects both.
    copy->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    EXPECT_EQ(source->getStateBlock()->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    // This test has no fixture to clear the pool for it.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Particle3DRender, StartsWithItsOwnStateBlockDifferingFromItsFlags)
{
    auto* render = Render::create();
    RenderState::StateBlock* block = render->getStateBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->getDepthTest());
    EXPECT_FALSE(block->getDepthWrite());
    EXPECT_FALSE(block->getCullFace());
    EXPECT_EQ(block->getCullFaceSide(), static_cast<GLenum>(GL_BACK));
    EXPECT_TRUE(block->getBlend());
    EXPECT_TRUE(render->isDepthTest());
    EXPECT_FALSE(render->isDepthWrite());
    // The flag is already true while the block still says false. The setter must therefore write
    // to the block even when the flag does not change.
    render->setDepthTest(true);
    EXPECT_TRUE(block->getDepthTest());
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}
