// Particle systems advanced on a fixed-step clock: how many particles are alive after n steps
// for an emission rate, capacity, duration and life span; positions, sizes, colours and spins
// against their closed forms in both emitter modes; how particles follow a moving emitter for
// each position type; emission control, self-removal, the list of running systems, growing the
// particle count, and the particle record itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/RenderTypes.h"
#include "rook/scene/Scene.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "tests/scene/particles/ParticleTestKit.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;
using rooktest::quadCentre;
using rooktest::quadHalfWidth;
using rooktest::steadySystem;

namespace {

constexpr float kPi = 3.14159265358979f;

// Most tests here call update themselves, so their systems need no scene and no frame. The two
// about entering and leaving a scene go through the fixture's director instead.
class ParticleSystemTest : public rooktest::DirectorFixture {
protected:
    // Repeats one fixed step, so the emission clock and the particle ages advance together; with
    // steps 0 the system stays as it was built.
    static void run(ParticleSystem* system, int steps, float dt)
    {
        for (int i = 0; i < steps; ++i)
            system->update(dt);
    }
};

// ---------------------------------------------------------------------------
// Emission on the clock

struct EmissionCase {
    const char* name;
    // Particles per second. One falls due after 1 / rate seconds, so 8 gives one per 0.125 s,
    // which is four steps.
    float rate;
    int total;
    // Seconds. A life of 100 outlasts the longest run, 320 / 32 = 10 s, so nothing dies in those
    // rows.
    float life;
    // Seconds of emission; -1 lets it go on without end.
    float duration;
    int steps;          // of 1/32 s: binary fractions keep the clock exact
    int expectedCount;
    // Whether the system may still emit. Reaching the capacity leaves it active, passing the
    // duration does not.
    bool expectedActive;
};

TEST_F(ParticleSystemTest, CountsAfterStepsFollowRateCapacityDurationAndLife)
{
    const EmissionCase cases[] = {
        // One particle per full 1/8 s interval: floor(steps / 4).
        {"no step", 8, 100, 100, -1, 0, 0, true},
        {"just short of an interval", 8, 100, 100, -1, 3, 0, true},
        {"exactly one interval", 8, 100, 100, -1, 4, 1, true},
        {"ten seconds", 8, 100, 100, -1, 320, 80, true},
        // The total caps the count, and a full system keeps no backlog.
        {"capacity", 64, 10, 100, -1, 64, 10, true},
        // Emission ends in the step whose clock passes the duration (step 17 for 0.5 s).
        {"duration", 8, 100, 100, 0.5f, 64, 4, false},
        // Particles of a 0.5 s life die after 16 steps: at step 64 those born at 52, 56, 60 and
        // 64 are alive.
        {"life", 8, 100, 0.5f, -1, 64, 4, true},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh system per row starts its clock at zero. It comes with rate 0 and a life of 1000
        // s, so both must be set from the row.
        ParticleSystemQuad* system = steadySystem(c.total);
        ASSERT_NE(system, nullptr);
        system->setEmissionRate(c.rate);
        system->setLife(c.life);
        system->setDuration(c.duration);
        run(system, c.steps, 1.0f / 32);
        // In the capacity row 64 per second for 2 s would make 128 particles, and 10 slots keep
        // 10. In the duration row 16 steps at one per four steps give 4, and step 17 brings no
        // fifth.
        EXPECT_EQ(system->getParticleCount(), c.expectedCount);
        EXPECT_EQ(system->isActive(), c.expectedActive);
        // True for the capacity row alone, 10 of 10; the other rows end below their total.
        EXPECT_EQ(system->isFull(), c.expectedCount == c.total);
    }
}

TEST_F(ParticleSystemTest, FullSystemResumesAtTheRateWithoutABurst)
{
    // Ten particles of 1 s at 64 per second: full after 5 steps of 1/32 s; once the first ones
    // die, one particle per 1/64 s may follow, never a burst of the backlog.
    ParticleSystemQuad* system = steadySystem(10);
    system->setEmissionRate(64);
    system->setLife(1);
    // The largest net rise of the count in one step. Deaths in the same step lower it, so it
    // measures jumps in the count, not births.
    int most = 0;
    for (int step = 0; step < 200; ++step) {
        const int before = system->getParticleCount();
        system->update(1.0f / 32);
        most = std::max(most, system->getParticleCount() - before);
        ASSERT_LE(system->getParticleCount(), 10);
    }
    // 64 per second times 1/32 s allows two births a step. A backlog saved up while the system was
    // full would show as a larger jump.
    EXPECT_LE(most, 2);
    // 200 steps are 6.25 s, more than six lives, so the slots have been freed and refilled several
    // times by now.
    EXPECT_EQ(system->getParticleCount(), 10);
}

// ---------------------------------------------------------------------------
// Closed forms

TEST_F(ParticleSystemTest, GravityParticleWithoutVarianceFollowsTheClosedForm)
{
    ParticleSystemQuad* system = steadySystem(1);
    system->setSourcePosition(Vec2(5, 7));
    system->setAngle(30);
    system->setSpeed(100);
    system->setGravity(Vec2(10, -50));
    system->setLife(2);
    system->setStartSize(10);
    system->setEndSize(30);
    system->setStartColor(Color4F(1, 0, 0, 1));
    system->setEndColor(Color4F(0, 1, 0, 0.5f));
    system->setStartSpin(0);
    system->setEndSpin(90);
    // The emission rate is 0, so this call makes the one particle. It follows the setters because
    // the particle takes its start values and rates of change from them at birth.
    system->addParticles(1);
    ASSERT_EQ(system->getParticleCount(), 1);

    const float dt = 1.0f / 60;
    const float a = 30 * kPi / 180;
    // A reference to the live record, so the reads in the loop see the values after the latest
    // update.
    const ParticleData& d = system->getParticleData();
    for (int step = 1; step <= 90; ++step) {
        system->update(dt);
        // Compare every 0.25 s, six times up to t = 1.5 s, which is inside the 2 s life.
        if (step % 15 != 0)
            continue;
        const float t = step * dt;
        SCOPED_TRACE(step);
        // At t = 1 this gives x = 5 + 86.6 + 5 = 96.6 and y = 7 + 50 - 25 = 32. Moving by the
        // velocity at one end of each step would miss y by 50 * 1.5 / 60 / 2, about 0.6, at t =
        // 1.5, so the tolerance demands exact integration.
        EXPECT_NEAR(d.posx[0], 5 + std::cos(a) * 100 * t + 0.5f * 10 * t * t, 2e-3);
        EXPECT_NEAR(d.posy[0], 7 + std::sin(a) * 100 * t - 0.5f * 50 * t * t, 2e-3);
        EXPECT_NEAR(d.modeA.dirX[0], std::cos(a) * 100 + 10 * t, 1e-3);
        EXPECT_NEAR(d.modeA.dirY[0], std::sin(a) * 100 - 50 * t, 1e-3);
        // Size, colour and spin run in a straight line over the 2 s life: size gains (30 - 10) / 2
        // = 10 per second, alpha loses 0.5 / 2 = 0.25, and the spin gains 90 / 2 = 45 degrees.
        EXPECT_NEAR(d.size[0], 10 + 10 * t, 1e-3);
        EXPECT_NEAR(d.colorR[0], 1 - t / 2, 1e-4);
        EXPECT_NEAR(d.colorG[0], t / 2, 1e-4);
        EXPECT_NEAR(d.colorA[0], 1 - t / 4, 1e-4);
        EXPECT_NEAR(d.rotation[0], 45 * t, 1e-3);
        EXPECT_NEAR(d.timeToLive[0], 2 - t, 1e-4);
    }
    // Its life is over after 2 s.
    run(system, 31, dt);
    // 90 + 31 = 121 steps of 1/60 s end just past 2 s; the spare step absorbs the rounding of 1/60
    // and of the summed ages.
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmittedParticleAdvancesFromItsFirstStep)
{
    // A particle born during a step moves for the whole step: after n steps its age is n * dt.
    ParticleSystemQuad* system = steadySystem(1);
    system->setSpeed(60);
    system->setAngle(0);
    system->setEmissionRate(32);
    // At 32 per second this one step makes one particle due. The capacity of one then blocks later
    // births, so index 0 stays the same particle.
    system->update(1.0f / 32);
    ASSERT_EQ(system->getParticleCount(), 1);
    run(system, 7, 1.0f / 32);
    // Eight steps at 60 per second reach 60 * 8 / 32 = 15. A particle that stood still in its
    // birth step would be at 13.125.
    EXPECT_NEAR(system->getParticleData().posx[0], 60 * 8.0f / 32, 1e-4);
}

TEST_F(ParticleSystemTest, RadiusParticleCirclesTheSourceWhileItsRadiusRuns)
{
    ParticleSystemQuad* system = steadySystem(1);
    system->setEmitterMode(ParticleSystem::Mode::RADIUS);
    system->setSourcePosition(Vec2(-3, 4));
    system->setAngle(0);
    system->setStartRadius(50);
    system->setEndRadius(10);
    system->setRotatePerSecond(90);
    system->setLife(4);
    system->addParticles(1);
    const ParticleData& d = system->getParticleData();
    // The particle is placed at its birth, before any update: angle 0 on the start radius gives x
    // = 47.
    EXPECT_NEAR(d.posx[0], -3 + 50, 1e-4);
    for (int step = 1; step <= 3; ++step) {
        // Whole seconds are coarse on purpose of the numbers: the radius shrinks by (50 - 10) / 4
        // = 10 and the angle grows by 90 degrees. Three of them stay inside the life of 4 s.
        system->update(1);
        const float angle = 90 * step * kPi / 180;
        const float radius = 50 - 10 * step;
        // After one second the angle is 90 degrees and the radius 40, so the particle is at (-3,
        // 44); after two it is at (-33, 4).
        EXPECT_NEAR(d.posx[0], -3 + std::cos(angle) * radius, 1e-3) << step;
        EXPECT_NEAR(d.posy[0], 4 + std::sin(angle) * radius, 1e-3) << step;
    }

    // START_RADIUS_EQUAL_TO_END_RADIUS keeps the radius.
    system->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
    system->resetSystem();
    // The old particle holds the single slot until an update removes it. A step of zero does that
    // without advancing the clock, and makes room for the next addParticles.
    system->update(0);
    system->addParticles(1);
    system->update(1);
    // The distance from the source (-3, 4) tests the radius alone, whatever angle the particle has
    // turned to.
    EXPECT_NEAR(std::hypot(d.posx[0] + 3, d.posy[0] - 4), 50, 1e-3);
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesOutAndTangentialTurnsCounterClockwise)
{
    struct Case {
        float radial, tangential;
        bool fasterAlongX;
        // The side of the x axis the particle drifts to: 1 above, -1 below, 0 for staying on it.
        int ySign;
    };
    const Case cases[] = {{0, 0, false, 0}, {100, 0, true, 0}, {-100, 0, false, 0}, {0, 100, false, 1},
                          {0, -100, false, -1}};
    for (const Case& c : cases) {
        ParticleSystemQuad* system = steadySystem(1);
        system->setSpeed(10);
        system->setAngle(0);
        system->setRadialAccel(c.radial);
        system->setTangentialAccel(c.tangential);
        system->addParticles(1);
        system->update(0.1f); // moves off the source, where the radial direction is defined
        // Together with the first step this makes 1 s, in which speed 10 alone reaches x = 10.
        run(system, 9, 0.1f);
        const ParticleData& d = system->getParticleData();
        SCOPED_TRACE(testing::Message() << "radial " << c.radial << " tangential " << c.tangential);
        if (c.fasterAlongX) {
            // The bounds are loose because the push depends on where the particle is, so there is
            // no simple closed form. An inward pull may even carry it through the source, and
            // below 9.5 still holds.
            EXPECT_GT(d.posx[0], 10.5f);
        } else if (c.radial < 0) {
            EXPECT_LT(d.posx[0], 9.5f);
        } else if (c.tangential == 0) {
            // The remaining rows, with a tangential push, bend the path, so their x is left
            // unchecked.
            EXPECT_NEAR(d.posx[0], 10, 1e-3);
        }
        if (c.ySign == 0) {
            EXPECT_NEAR(d.posy[0], 0, 1e-4);
        } else {
            // Multiplying by the expected sign lets one bound serve both directions.
            EXPECT_GT(d.posy[0] * static_cast<float>(c.ySign), 0.5f);
        }
    }
}

TEST_F(ParticleSystemTest, RotationIsDirFacesTheMotion)
{
    ParticleSystemQuad* system = steadySystem(1);
    system->setRotationIsDir(true);
    system->setSpeed(10);
    system->setAngle(90);
    system->setGravity(Vec2(10, 0));
    system->addParticles(1);
    // Set at birth already. Rotation counts clockwise while angles count anticlockwise, so a
    // motion at 90 degrees is drawn at -90.
    EXPECT_NEAR(system->getParticleData().rotation[0], -90, 1e-3);
    system->update(1);
    // Velocity (10, 10): 45 degrees up, drawn turned 45 degrees anticlockwise.
    EXPECT_NEAR(system->getParticleData().rotation[0], -45, 1e-3);
}

// ---------------------------------------------------------------------------
// Position types

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter)
{
    struct Case {
        ParticleSystem::PositionType type;
        // Both moves are made after the particle is born.
        Vec2 emitterMove, parentMove;
        Vec2 expectedCentre; // in the emitter's space; the particle was born at (0, 0)
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::GROUPED, Vec2(30, 0), Vec2(0, 40), Vec2(0, 0)},
        {ParticleSystem::PositionType::RELATIVE, Vec2(30, 0), Vec2(0, 40), Vec2(-30, 0)},
        {ParticleSystem::PositionType::FREE, Vec2(30, 0), Vec2(0, 40), Vec2(-30, -40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* parent = Node::create();
        // Neither the parent nor the emitter starts at the origin, so a conversion that leaves out
        // an offset shows in the centre.
        parent->setPosition(Vec2(100, 100));
        ParticleSystemQuad* system = steadySystem(1, rooktest::solidTexture(rooktest::RGBA{255, 255, 255, 255}));
        system->setPositionType(c.type);
        system->setPosition(Vec2(50, 60));
        parent->addChild(system);
        // The birth must come after addChild and before the moves, since a FREE particle keeps the
        // world position it was born at, (150, 160) here.
        system->addParticles(1);
        system->setPosition(system->getPosition() + c.emitterMove);
        parent->setPosition(parent->getPosition() + c.parentMove);
        // Writes the quads without advancing time. The speed is 0 as well, so the moves alone can
        // shift the centre.
        system->updateParticleQuads();
        // The emitter ends at (80, 60) in its parent and (180, 200) in the world. RELATIVE keeps
        // (50, 60) in the parent, which is (-30, 0) from the emitter; FREE keeps (150, 160) in the
        // world, which is (-30, -40).
        const Vec2 centre = quadCentre(system->getQuads()[0]);
        EXPECT_NEAR(centre.x, c.expectedCentre.x, 1e-3);
        EXPECT_NEAR(centre.y, c.expectedCentre.y, 1e-3);
        // Half of the size 10 for each type: the position type moves a quad but does not scale it.
        EXPECT_NEAR(quadHalfWidth(system->getQuads()[0]), 5, 1e-4);
    }
}

// ---------------------------------------------------------------------------
// Control

TEST_F(ParticleSystemTest, StopPauseResumeAndReset)
{
    ParticleSystemQuad* system = steadySystem(100);
    system->setEmissionRate(8);
    run(system, 8, 1.0f / 32); // 2 particles
    system->pauseEmissions();
    EXPECT_TRUE(system->isPaused());
    // These 16 steps would have brought four more particles.
    run(system, 16, 1.0f / 32);
    EXPECT_EQ(system->getParticleCount(), 2);
    system->resumeEmissions();
    run(system, 8, 1.0f / 32);
    // Eight steps after resuming add two. The paused time leaves no backlog, or more would appear
    // here.
    EXPECT_EQ(system->getParticleCount(), 4);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    run(system, 32, 1.0f / 32);
    EXPECT_EQ(system->getParticleCount(), 4); // living particles stay until their life ends

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    // resetSystem by itself makes the system active again; this update of no time then clears out
    // the four old particles.
    system->updateWithNoTime(); // every old particle dies at once
    EXPECT_EQ(system->getParticleCount(), 0);
    // One full interval from a fresh start gives one particle.
    run(system, 4, 1.0f / 32);
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, AutoRemoveOnFinishLeavesTheParentOnceTheLastParticleDies)
{
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    frame();
    ParticleSystemQuad* system = steadySystem(10, rooktest::solidTexture(rooktest::RGBA{255, 0, 0, 255}));
    // About 100 * 0.05 = 5 particles are born, and the last dies about 0.15 s after the start.
    system->setEmissionRate(100);
    system->setLife(0.1f);
    system->setDuration(0.05f);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // The scene's reference goes when the system removes itself, so without this one the getParent
    // calls below could read a freed object.
    system->retain(); // watched after the frames' pools drained
    EXPECT_EQ(system->getParent(), scene);
    // Stops at the first frame that finds the system removed; 30 frames are the limit if that does
    // not happen.
    for (int i = 0; i < 30 && system->getParent(); ++i)
        frame();
    const auto& children = scene->getChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), system), children.end());
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_FALSE(system->isRunning());
    system->release();
}

TEST_F(ParticleSystemTest, RunningSystemsAreListedInTheOrderTheyEntered)
{
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    frame();
    // The list is shared by all systems, so it must be empty before the counts below mean
    // anything.
    EXPECT_TRUE(ParticleSystem::getAllParticleSystems().empty());
    ParticleSystemQuad* first = steadySystem(1);
    ParticleSystemQuad* second = steadySystem(1);
    // Added in the opposite order to their creation, so that the list can be told to follow entry.
    scene->addChild(second);
    scene->addChild(first);
    ASSERT_EQ(ParticleSystem::getAllParticleSystems().size(), 2);
    EXPECT_EQ(ParticleSystem::getAllParticleSystems().at(0), second);
    EXPECT_EQ(ParticleSystem::getAllParticleSystems().at(1), first);
    scene->removeChild(second);
    ASSERT_EQ(ParticleSystem::getAllParticleSystems().size(), 1);
    EXPECT_EQ(ParticleSystem::getAllParticleSystems().at(0), first);
    scene->removeChild(first);
    EXPECT_TRUE(ParticleSystem::getAllParticleSystems().empty());
}

TEST_F(ParticleSystemTest, GrowingTheTotalKeepsLivingParticlesAndShrinkingDropsTheRest)
{
    ParticleSystemQuad* system = steadySystem(2);
    system->setSpeed(10);
    system->addParticles(2);
    system->update(1);
    system->setTotalParticles(500);
    EXPECT_EQ(system->getTotalParticles(), 500);
    EXPECT_EQ(system->getParticleCount(), 2);
    // Index 1 is the last living particle. Its x of 10 * 1 s = 10 shows that growing carried the
    // old values over.
    EXPECT_NEAR(system->getParticleData().posx[1], 10, 1e-4);
    // 498 slots are free, so the request for 600 is cut to what fits.
    system->addParticles(600);
    EXPECT_EQ(system->getParticleCount(), 500);
    system->updateParticleQuads();
    // The last quad shows that the quad storage grew with the total. Its particle was just born
    // and has not moved, so its centre is still at 0.
    EXPECT_NEAR(quadCentre(system->getQuads()[499]).x, 0, 1e-4);

    system->setTotalParticles(3);
    EXPECT_EQ(system->getParticleCount(), 3);
    // A count beyond what one system may hold is refused.
    system->setTotalParticles(static_cast<int>(ParticleData::MAX_COUNT) + 1);
    EXPECT_EQ(system->getTotalParticles(), 3);
}

TEST_F(ParticleSystemTest, CountsOutsideTheLimitsAreRefused)
{
    EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(0), nullptr);
    EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(-5), nullptr);
    EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(static_cast<int>(ParticleData::MAX_COUNT) + 1), nullptr);
    ParticleSystemQuad* defaults = ParticleSystemQuad::create();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getTotalParticles(), 150);
    // The base class can be created on its own too, not just through the quad system.
    EXPECT_NE(ParticleSystem::createWithTotalParticles(3), nullptr);
}

// ---------------------------------------------------------------------------
// The particle record

TEST(ParticleDataTest, InitReleaseAndCopy)
{
    ParticleData data;
    EXPECT_EQ(data.getMaxCount(), 0u);
    EXPECT_EQ(data.posx, nullptr);
    ASSERT_TRUE(data.init(10));
    EXPECT_EQ(data.getMaxCount(), 10u);
    data.posx[3] = 1.5f;
    // The arrays of both emitter modes can be used side by side after one init.
    data.modeB.radius[3] = 7;
    data.atlasIndex[3] = 42;
    // The destination comes first: particle 3 is copied over particle 0, including the values of
    // the mode and of the atlas.
    data.copyParticle(0, 3);
    EXPECT_EQ(data.posx[0], 1.5f);
    EXPECT_EQ(data.modeB.radius[0], 7);
    EXPECT_EQ(data.atlasIndex[0], 42u);
    // Indices outside the record change nothing.
    data.copyParticle(10, 0);
    // The first bad call has its destination one past the end, this one has a negative source.
    data.copyParticle(0, -1);
    EXPECT_EQ(data.posx[0], 1.5f);

    // A second init replaces the arrays (the sanitizer run sees any leak).
    ASSERT_TRUE(data.init(4));
    EXPECT_EQ(data.getMaxCount(), 4u);
    data.release();
    EXPECT_EQ(data.posx, nullptr);
    EXPECT_EQ(data.modeA.dirX, nullptr);
    // release drops the arrays but keeps the count, so a count above zero does not prove that
    // there are arrays to index.
    EXPECT_EQ(data.getMaxCount(), 4u);
    data.copyParticle(0, 1); // no arrays: nothing

    // A refused init also resets the count, from 4 to 0 here, unlike release.
    EXPECT_FALSE(data.init(0));
    EXPECT_FALSE(data.init(static_cast<int>(ParticleData::MAX_COUNT) + 1));
    EXPECT_EQ(data.getMaxCount(), 0u);
    EXPECT_EQ(data.posx, nullptr);
}

} // namespace
