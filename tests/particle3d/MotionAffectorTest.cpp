// The motion affectors from scripts on particles of their technique: lines (drifting towards
// random points beside the emission position on a clock), followers (chains at the minimum
// distance), paths, the randomiser's clock, flock centering, and the two radius kinds that
// leave particles alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/motion/PUCollisionAvoidanceAffector.h"
#include "rook/particle3d/pu/affectors/motion/PUFlockCenteringAffector.h"
#include "rook/particle3d/pu/affectors/motion/PULineAffector.h"
#include "rook/particle3d/pu/affectors/motion/PUParticleFollower.h"
#include "rook/particle3d/pu/affectors/motion/PUPathFollower.h"
#include "rook/particle3d/pu/affectors/motion/PURandomiser.h"
#include "rook/particle3d/pu/affectors/motion/PUVelocityMatchingAffector.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;

namespace {

class MotionAffectorTest : public rooktest::ScriptFixture {
protected:
    // The affector of a technique made from an affector object of the kind; the technique
    // holds count live particles (at the origin) so that the timed kinds run.
    template <class Kind>
    Kind* affectorOf(const std::string& kind, const Lines& lines, size_t count = 0)
    {
        technique = techniqueWith("affector", {kind}, lines);
        if (!technique || technique->getAffectors().empty())
            return nullptr;
        particles.clear();
        for (size_t i = 0; i < count; ++i) {
            auto* p = new PUParticle3D();
            technique->getParticlePool().addFree(p);
            technique->getParticlePool().takeFree();
            particles.push_back(p);
        }
        return dynamic_cast<Kind*>(technique->getAffectors()[0]);
    }
    // One frame of dt over the technique's particles, the first flagged first.
    void frame(PUAffector* affector, float dt)
    {
        affector->preUpdateAffector(dt);
        for (size_t i = 0; i < particles.size(); ++i)
            affector->process(particles[i], dt, i == 0);
        affector->postUpdateAffector(dt);
    }
    // Places every particle at position with its emission position at emitted.
    void placeAll(const Vec3& position, const Vec3& emitted)
    {
        for (PUParticle3D* p : particles) {
            p->position = position;
            p->emissionPosition = emitted;
        }
    }
    size_t movedFrom(const Vec3& position) const
    {
        size_t moved = 0;
        for (PUParticle3D* p : particles)
            moved += p->position != position;
        return moved;
    }

    PUParticleSystem3D* technique = nullptr;
    std::vector<PUParticle3D*> particles;
};

} // namespace

TEST_F(MotionAffectorTest, LinesDriftTowardsRandomPointsBesideTheEmissionPosition)
{
    // Without drift nothing moves.
    auto* still = affectorOf<PULineAffector>("Line", {{"end", "1 0 0"}, {"max_deviation", "2"}}, 20);
    ASSERT_NE(still, nullptr);
    placeAll(Vec3(3, 3, 3), Vec3(1, 1, 1));
    frame(still, 0.1f);
    EXPECT_EQ(movedFrom(Vec3(3, 3, 3)), 0u);

    // Full drift: a displaced particle lands beside its emission position, across the end
    // direction, at most 2 x sqrt(3) away; the first particle of the frame stays.
    auto* line = affectorOf<PULineAffector>(
        "Line", {{"line_aff_end", "1 0 0"}, {"line_aff_max_deviation", "2"}, {"line_aff_drift", "1"}}, 200);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->getScaledMaxDeviation(), 2 * std::sqrt(3.0f), 1e-5);
    placeAll(Vec3(9, 9, 9), Vec3(1, 1, 1));
    frame(line, 0.1f);
    EXPECT_EQ(particles[0]->position, Vec3(9, 9, 9));
    size_t displaced = 0;
    for (PUParticle3D* p : particles) {
        if (p->position == Vec3(9, 9, 9))
            continue;
        ++displaced;
        EXPECT_NEAR(p->position.x, 1.0f, 1e-5);
        EXPECT_LE((p->position - Vec3(1, 1, 1)).length(), 2 * std::sqrt(3.0f) + 1e-4);
    }
    EXPECT_GT(displaced, 60u);    // about half
    EXPECT_LT(displaced, 140u);

    // With no end the target is the emission position itself.
    auto* toEmission = affectorOf<PULineAffector>("Line", {{"drift", "1"}, {"max_deviation", "5"}}, 50);
    ASSERT_NE(toEmission, nullptr);
    placeAll(Vec3(4, 0, 0), Vec3(-1, 2, 0));
    frame(toEmission, 0.1f);
    for (PUParticle3D* p : particles)
        EXPECT_TRUE(p->position == Vec3(4, 0, 0) || p->position == Vec3(-1, 2, 0));
    EXPECT_GT(movedFrom(Vec3(4, 0, 0)), 0u);
}

TEST_F(MotionAffectorTest, LineAndRandomiserClocksDecideWhichFramesMove)
{
    struct Case {
        const char* name;
        const char* kind;
        Lines lines;
        float dt;
        std::vector<bool> moves;   // per frame
    };
    const Case cases[] = {
        // The line's clock gives back every whole step: frames of 0.25 s pass a step of 0.1 each time.
        {"line, short step", "Line", {{"drift", "1"}, {"time_step", "0.1"}}, 0.25f, {true, true, true, true}},
        // A step of 1 s: the first frame (raised from the start), then the fifth (1.25 > 1).
        {"line, long step", "Line", {{"drift", "1"}, {"time_step", "1"}}, 0.25f, {true, false, false, false, true}},
        // The randomiser changes directions unless told otherwise; here positions.
        {"randomiser, short step", "Randomiser", {{"max_deviation_x", "1"}, {"time_step", "0.1"}, {"use_direction", "false"}}, 0.25f,
         {true, true, true, true}},
        {"randomiser, long step", "Randomiser",
         {{"rand_aff_max_deviation_y", "1"}, {"rand_aff_time_step", "1"}, {"rand_aff_direction", "no"}},
         0.25f, {true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUAffector>(c.kind, c.lines, 30);
        ASSERT_NE(affector, nullptr) << c.name;
        for (size_t f = 0; f < c.moves.size(); ++f) {
            placeAll(Vec3(4, 0, 0), Vec3(0, 0, 0));
            frame(affector, c.dt);
            EXPECT_EQ(movedFrom(Vec3(4, 0, 0)) > 0, c.moves[f]) << c.name << ", frame " << f;
        }
    }
    // The randomiser's clock starts at its step and loses one step per frame at most.
    auto* randomiser = affectorOf<PURandomiser>("Randomiser", {{"time_step", "0.1"}}, 1);
    ASSERT_NE(randomiser, nullptr);
    EXPECT_FLOAT_EQ(randomiser->getTimeSinceLastUpdate(), 0.1f);
    frame(randomiser, 0.25f);
    EXPECT_NEAR(randomiser->getTimeSinceLastUpdate(), 0.25f, 1e-6);
    frame(randomiser, 0.25f);
    EXPECT_NEAR(randomiser->getTimeSinceLastUpdate(), 0.4f, 1e-6);
}

TEST_F(MotionAffectorTest, RandomiserPushesPositionsOrDirectionsWithinItsDeviations)
{
    auto* positions = affectorOf<PURandomiser>(
        "Randomiser", {{"max_deviation_x", "1"}, {"max_deviation_y", "2"}, {"max_deviation_z", "0"}, {"use_direction", "false"}}, 50);
    ASSERT_NE(positions, nullptr);
    particles[3]->frozen = true;
    frame(positions, 0.1f);
    EXPECT_EQ(particles[3]->position, Vec3());   // frozen particles are not pushed
    for (PUParticle3D* p : particles) {
        EXPECT_LE(std::fabs(p->position.x), 1.0f);
        EXPECT_LE(std::fabs(p->position.y), 2.0f);
        EXPECT_EQ(p->position.z, 0.0f);
        EXPECT_EQ(p->direction, Vec3());
    }
    EXPECT_GT(movedFrom(Vec3()), 40u);

    auto* directions = affectorOf<PURandomiser>(
        "Randomiser", {{"rand_aff_max_deviation_z", "3"}}, 20);
    ASSERT_NE(directions, nullptr);
    particles[0]->frozen = true;
    frame(directions, 0.1f);
    for (PUParticle3D* p : particles) {
        EXPECT_EQ(p->position, Vec3());
        EXPECT_LE(std::fabs(p->direction.z), 3.0f);
    }
    EXPECT_NE(particles[0]->direction, Vec3());   // frozen or not
}

TEST_F(MotionAffectorTest, FollowersFormAChainAtTheMinimumDistance)
{
    struct Case {
        const char* name;
        Lines lines;
        std::vector<Vec3> positions;
        std::vector<Vec3> expected;
    };
    const Case cases[] = {
        // 10 x (1 + 1 + 1) x 0.3333 = 9.999 from the one before.
        {"pulled in", {{"min_distance", "10"}}, {{0, 0, 0}, {25, 0, 0}}, {{0, 0, 0}, {9.999f, 0, 0}}},
        {"close enough stays", {{"follower_min_distance", "10"}}, {{0, 0, 0}, {8, 0, 0}}, {{0, 0, 0}, {8, 0, 0}}},
        {"too far stays", {{"min_distance", "10"}, {"follower_max_distance", "20"}}, {{0, 0, 0}, {25, 0, 0}},
         {{0, 0, 0}, {25, 0, 0}}},
        {"a chain", {{"min_distance", "10"}}, {{0, 0, 0}, {0, 30, 0}, {0, 39.999f, 40}},
         {{0, 0, 0}, {0, 9.999f, 0}, {0, 9.999f + 5.9994f, 7.9992f}}},
    };
    for (const Case& c : cases) {
        auto* follower = affectorOf<PUParticleFollower>("ParticleFollower", c.lines, c.positions.size());
        ASSERT_NE(follower, nullptr) << c.name;
        for (size_t i = 0; i < c.positions.size(); ++i)
            particles[i]->position = c.positions[i];
        frame(follower, 0.1f);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            EXPECT_NEAR(particles[i]->position.x, c.expected[i].x, 1e-3) << c.name << " " << i;
            EXPECT_NEAR(particles[i]->position.y, c.expected[i].y, 1e-3) << c.name << " " << i;
            EXPECT_NEAR(particles[i]->position.z, c.expected[i].z, 1e-3) << c.name << " " << i;
        }
    }
}

TEST_F(MotionAffectorTest, PathFollowersMoveParticlesAlongThePathOverTheirLives)
{
    auto* none = affectorOf<PUPathFollower>("PathFollower", {}, 1);
    ASSERT_NE(none, nullptr);
    particles[0]->position = Vec3(1, 2, 3);
    frame(none, 0.5f);
    EXPECT_EQ(particles[0]->position, Vec3(1, 2, 3));

    auto* path = affectorOf<PUPathFollower>(
        "PathFollower", {{"path_follower_point", "0 0 0"}, {"path_follower_point", "10 0 0"}, {"path_follower_point", "1 2"}}, 1);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->getSpline().getNumPoints(), 2);   // a point of two numbers is not read
    PUParticle3D* p = particles[0];
    p->position = Vec3(0, 5, 0);
    p->totalTimeToLive = p->timeToLive = 2;
    // Frames of 0.3 s over a life of 2 s; the last step is cut at the end of the path.
    for (int i = 0; i < 7; ++i) {
        frame(path, 0.3f);
        p->timeToLive -= 0.3f;
    }
    EXPECT_NEAR(p->position.x, 10.0f, 1e-4);
    EXPECT_NEAR(p->position.y, 5.0f, 1e-4);
}

TEST_F(MotionAffectorTest, FlockCenteringSteersTowardsTheLastFramesMean)
{
    auto* flock = affectorOf<PUFlockCenteringAffector>("FlockCentering", {{"radius", "3"}}, 2);
    ASSERT_NE(flock, nullptr);
    technique->setPosition3D(Vec3(4, 0, 0));
    particles[0]->position = Vec3(0, 0, 0);
    particles[1]->position = Vec3(2, 2, 0);
    // No particle seen yet: towards the affector's world position.
    frame(flock, 0.5f);
    EXPECT_EQ(flock->getAverage(), Vec3(4, 0, 0));
    EXPECT_EQ(particles[0]->direction, Vec3(2, 0, 0));
    EXPECT_EQ(particles[1]->direction, Vec3(1, -1, 0));
    // Then towards the mean of the positions of the previous frame.
    frame(flock, 1);
    EXPECT_EQ(flock->getAverage(), Vec3(1, 1, 0));
    EXPECT_EQ(particles[0]->direction, Vec3(3, 1, 0));
    EXPECT_EQ(particles[1]->direction, Vec3(0, -2, 0));
}

TEST_F(MotionAffectorTest, RadiusKindsKeepTheirRadiusAndLeaveParticlesAlone)
{
    struct Case {
        const char* kind;
        Lines lines;
        float radius;
    };
    const Case cases[] = {
        {"VelocityMatching", {{"radius", "4"}}, 4},
        {"VelocityMatching", {{"velocity_matching_radius", "6"}}, 6},
        {"CollisionAvoidance", {{"avoidance_radius", "7"}}, 7},
        {"CollisionAvoidance", {{"radius", "7"}}, 100},   // not its keyword
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PURadiusAffector>(c.kind, c.lines, 2);
        ASSERT_NE(affector, nullptr) << c.kind;
        EXPECT_EQ(affector->getRadius(), c.radius) << c.kind;
        particles[1]->position = Vec3(0.5f, 0, 0);
        particles[1]->direction = Vec3(1, 0, 0);
        frame(affector, 1);
        EXPECT_EQ(particles[0]->position, Vec3());
        EXPECT_EQ(particles[1]->position, Vec3(0.5f, 0, 0));
        EXPECT_EQ(particles[1]->direction, Vec3(1, 0, 0));
        PUAffector* copy = dynamic_cast<PUAffector*>(technique->clone()->getAffectors()[0]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<PURadiusAffector*>(copy)->getRadius(), c.radius) << c.kind;
    }
}
