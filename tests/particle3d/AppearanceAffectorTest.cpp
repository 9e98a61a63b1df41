// The appearance affectors from scripts on test particles: colour maps (held, blended and
// extrapolated, set or multiplied), scales (per axis or all together, never to zero), velocity
// scales (stopping at a flip), texture cells (shared or per-particle timing, loop and ping-pong),
// texture and geometry rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUGeometryRotator.h"
#include "rook/particle3d/pu/affectors/appearance/PUScaleAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUScaleVelocityAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUTextureAnimator.h"
#include "rook/particle3d/pu/affectors/appearance/PUTextureRotator.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

// Compares component by component within 1e-5. The checks are EXPECT, so a wrong colour reports
// all its bad components, and the what text tells which table case they belong to.
void expectVec(const Vec4& actual, const Vec4& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-5) << what;
}

// Shared base of the tests here: affectorOf builds the affector from script lines, and frame
// drives it by hand on particles the test owns, so no emitter or running system changes the
// particles in between.
class AppearanceAffectorTest : public rooktest::ScriptFixture {
protected:
    // The affector an "affector" object of the kind with the lines makes (kept by its technique).
    template <class Kind>
    Kind* affectorOf(const std::string& kind, const Lines& lines)
    {
        // Failure is returned as null and not asserted here, because gtest's ASSERT macros need a
        // void function. Each caller therefore asserts the pointer before using it.
        PUParticleSystem3D* t = techniqueWith("affector", {kind}, lines);
        if (!t || t->getAffectors().empty())
            return nullptr;
        techniques.push_back(t);
        // The cast also checks the type: a script kind that made some other affector class gives
        // null and fails the caller's assertion.
        return dynamic_cast<Kind*>(t->getAffectors()[0]);
    }
    // One frame of dt on the particles, the first of them flagged first.
    static void frame(PUAffector* affector, const std::vector<PUParticle3D*>& particles, float dt)
    {
        // The order matters: whatever the affector prepares for the whole frame must be done
        // before the first particle, and process gets the flag on exactly one particle, so work
        // tied to it happens once however many particles there are. With an empty list only the
        // two outer calls run.
        affector->preUpdateAffector(dt);
        for (size_t i = 0; i < particles.size(); ++i)
            affector->process(particles[i], dt, i == 0);
        affector->postUpdateAffector(dt);
    }
    std::vector<PUParticleSystem3D*> techniques;
};

} // namespace

TEST_F(AppearanceAffectorTest, ColourMapsHoldBlendAndExtrapolate)
{
    struct Case {
        const char* name;
        Lines lines;
        // 0 is a particle just born and values near 1 one about to die. The loop turns it into
        // time left, so 0.3 of a 4 s life leaves 2.8 s.
        float age;   // the fraction of the life gone
        Vec4 expected;
    };
    // No component is 0 or 1, so an untouched colour can't be mistaken for one that a map has set.
    const Vec4 start(0.2f, 0.4f, 0.6f, 0.8f);   // the particle's colour before
    // Between entries the blend is linear, and before the first entry the same line is carried
    // backwards without clamping: at age 0 with entries at 0.25 and 0.75 the factor is (0 - 0.25)
    // / 0.5 = -0.5, hence red -0.5. After the last entry the colour is held instead. Both
    // spellings of the key fill the same map.
    const Case cases[] = {
        {"no map: unchanged", {}, 0.3f, start},
        {"one entry for the whole life", {{"time_colour", "0.5 1 0 0 1"}}, 0.1f, {1, 0, 0, 1}},
        {"halfway between 0 and 1", {{"time_colour", "0 0 0 0 1"}, {"time_colour", "1 1 1 1 1"}}, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {"past the last entry: held", {{"time_colour", "0.2 1 0 0 1"}, {"time_colour", "0.5 0 1 0 1"}}, 0.9f, {0, 1, 0, 1}},
        {"before the first entry: extrapolated", {{"time_colour", "0.25 0 0 0 1"}, {"colour_aff_time_colour", "0.75 1 0 0 1"}},
         0, {-0.5f, 0, 0, 1}},
        {"the same time again replaces", {{"time_colour", "0 1 0 0 1"}, {"time_colour", "0 0 0 1 1"}}, 0.5f, {0, 0, 1, 1}},
        {"four values: alpha 0", {{"time_colour", "0 1 1 1"}}, 0.5f, {1, 1, 1, 0}},
        {"too few values: not read", {{"time_colour", "0 1 1"}}, 0.5f, start},
        {"multiplied with the emission colour",
         {{"time_colour", "0 0.5 0.5 0.5 0.5"}, {"colour_operation", "multiply"}}, 0.5f, {0.5f, 0.25f, 0.25f, 0.5f}},
        {"an unknown operation keeps setting",
         {{"time_colour", "0 0.5 0.5 0.5 0.5"}, {"colour_operation", "add"}}, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUColorAffector>("Colour", c.lines);
        ASSERT_NE(affector, nullptr) << c.name;
        PUParticle3D particle;
        particle.color = start;
        // Differs from the start colour so that the multiply case shows which one is used: 0.5
        // times (1, 0.5, 0.5, 1) gives (0.5, 0.25, 0.25, 0.5). The setting cases must ignore it.
        particle.emissionColor = Vec4(1, 0.5f, 0.5f, 1);
        particle.totalTimeToLive = 4;
        // The affector sees age only as the relation of time left to total life, so both fields
        // have to be set before the frame.
        particle.timeToLive = 4 * (1 - c.age);
        frame(affector, {&particle}, 0.1f);
        expectVec(particle.color, c.expected, c.name);
    }
}

TEST_F(AppearanceAffectorTest, ScalesGrowEachAxisOrAllTogetherButNeverToNothing)
{
    struct Case {
        const char* name;
        Lines lines;
        float dt;
        Vec3 expected;   // width, height, depth from 5, 4, 3
    };
    // A rate is units per second added to the size: 5 + 10 * 0.1 = 6. A result below zero is
    // dropped and the old size stays, decided for each axis separately even with one common rate:
    // -45 * 0.1 = -4.5 takes 5 to 0.5, but would take 4 and 3 below zero, so these two stay.
    const Case cases[] = {
        {"x grows", {{"x_scale", "10"}}, 0.1f, {6, 4, 3}},
        {"x would shrink below zero: kept", {{"x_scale", "-1000"}}, 0.1f, {5, 4, 3}},
        {"each axis by itself", {{"y_scale", "2"}, {"z_scale", "-1"}}, 1, {5, 6, 2}},
        {"all axes together", {{"xyz_scale", "10"}}, 0.1f, {6, 5, 4}},
        {"all together wins over one axis", {{"xyz_scale", "10"}, {"x_scale", "100"}}, 0.1f, {6, 5, 4}},
        {"all together shrinking below zero", {{"xyz_scale", "-45"}}, 0.1f, {0.5f, 4, 3}},
        {"a word instead of a rate", {{"x_scale", "fast"}}, 1, {5, 4, 3}},
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUScaleAffector>("Scale", c.lines);
        ASSERT_NE(affector, nullptr) << c.name;
        PUParticle3D particle;
        particle.width = 5;
        particle.height = 4;
        particle.depth = 3;
        frame(affector, {&particle}, c.dt);
        EXPECT_NEAR(particle.width, c.expected.x, 1e-5) << c.name;
        EXPECT_NEAR(particle.height, c.expected.y, 1e-5) << c.name;
        EXPECT_NEAR(particle.depth, c.expected.z, 1e-5) << c.name;
        // Holds even when no size changed, as in the cases with a refused or unreadable rate.
        EXPECT_TRUE(particle.ownDimensions) << c.name;
    }
}

TEST_F(AppearanceAffectorTest, VelocityScalesStretchTheDirectionUnlessItWouldFlip)
{
    struct Case {
        const char* name;
        Lines lines;
        Vec3 direction;
        Vec3 expected;
    };
    // The scale is a change of length per second along the unit direction, not a factor: (0, 6, 8)
    // has length 10, and -5 for 1 s leaves length 5, so (0, 3, 4). With stop_at_flip a step that
    // would reverse the direction is skipped whole, which leaves 2 and not 0. A zero direction has
    // no unit vector and must stay zero, not become NaN.
    const Case cases[] = {
        {"faster", {{"velocity_scale", "1"}}, {2, 0, 0}, {3, 0, 0}},
        {"slower along the direction", {{"velocity_scale", "-5"}}, {0, 6, 8}, {0, 3, 4}},
        {"flipping", {{"velocity_scale", "-3"}}, {2, 0, 0}, {-1, 0, 0}},
        {"stopping at the flip", {{"velocity_scale", "-3"}, {"stop_at_flip", "true"}}, {2, 0, 0}, {2, 0, 0}},
        {"no flip, stop set", {{"velocity_scale", "-1"}, {"stop_at_flip", "true"}}, {2, 0, 0}, {1, 0, 0}},
        {"no direction at all", {{"velocity_scale", "2"}}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUScaleVelocityAffector>("ScaleVelocity", c.lines);
        ASSERT_NE(affector, nullptr) << c.name;
        PUParticle3D particle;
        particle.direction = c.direction;
        frame(affector, {&particle}, 1);
        EXPECT_NEAR(particle.direction.x, c.expected.x, 1e-5) << c.name;
        EXPECT_NEAR(particle.direction.y, c.expected.y, 1e-5) << c.name;
        EXPECT_NEAR(particle.direction.z, c.expected.z, 1e-5) << c.name;
    }
}

TEST_F(AppearanceAffectorTest, TextureCellsAdvanceOnASharedClockOrOverEachLife)
{
    struct Case {
        const char* name;
        Lines lines;
        float life;
        float dt;
        // Its length also sets how many frames run: one fewer than the entries, since the first is
        // the cell at emission.
        std::vector<uint16_t> cells;   // after emission, then after each frame
    };
    // A new particle starts at a random cell unless the script says otherwise.
    const Case cases[] = {
        // The clock passes 0.25 at 0.375, 0.3125, 0.4375, ... but not at exactly 0.25.
        {"shared clock, loop",
         {{"texture_coords_start", "2"}, {"texture_coords_end", "4"}, {"time_step", "0.25"}, {"texture_start_random", "false"}},
         10, 0.1875f, {2, 2, 3, 4, 4, 2, 3, 4}},
        {"shared clock, ping-pong",
         {{"texture_coords_end", "3"}, {"time_step_animation", "0.0625"}, {"texture_animation_type", "up_down"},
          {"texture_start_random", "false"}},
         10, 0.078125f, {0, 1, 2, 3, 2, 1, 0, 1}},
        // A life of 3 s over cells 0..2: one cell a second.
        {"each particle's own life",
         {{"end_texture_coords_range", "2"}, {"texture_start_random", "false"}},
         3, 0.5f, {0, 0, 0, 1, 1, 2, 2, 0}},
        {"start random not true: the start cell",
         {{"start_texture_coords_range", "3"}, {"texture_coords_end", "9"}, {"texture_start_random", "yes"},
          {"time_step", "100"}},
         10, 0.1f, {3, 3}},
        {"an unknown animation type keeps looping",
         {{"texture_coords_end", "1"}, {"time_step", "0.0625"}, {"texture_animation_type", "spin"},
          {"texture_start_random", "false"}},
         10, 0.078125f, {0, 1, 0}},
    };
    // Steps and frame times on the shared clock are mostly sums of powers of two, so float adds
    // them exactly and the strict comparison with the step is repeatable. The ping-pong case also
    // fixes one cell at most per frame: by its fifth frame the clock holds 0.140625, more than two
    // steps of 0.0625, yet the cell moves by one.
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUTextureAnimator>("TextureAnimator", c.lines);
        ASSERT_NE(affector, nullptr) << c.name;
        // Two particles show that the shared clock advances once per frame: if each process call
        // added dt, the cells would run ahead of the table or differ between the two.
        PUParticle3D a, b;
        for (PUParticle3D* p : {&a, &b}) {
            // Nothing in the loop lowers timeToLive, so the per-life timing has to come from the
            // dt handed in. With one cell a second, 1.0 s still shows cell 0 and 1.5 s shows cell
            // 1; at 3.5 s it wraps to 0.
            p->timeToLive = p->totalTimeToLive = c.life;
            affector->initParticleForEmission(p);
        }
        std::vector<uint16_t> cells = {a.textureCoordsCurrent};
        for (size_t i = 1; i < c.cells.size(); ++i) {
            frame(affector, {&a, &b}, c.dt);
            cells.push_back(a.textureCoordsCurrent);
            EXPECT_EQ(b.textureCoordsCurrent, a.textureCoordsCurrent) << c.name << ": both together";
        }
        EXPECT_EQ(cells, c.cells) << c.name;
    }

    // Random cells stay within the range.
    auto* random = affectorOf<PUTextureAnimator>(
        "TextureAnimator", {{"texture_coords_start", "4"}, {"texture_coords_end", "6"}, {"texture_start_random", "true"},
                            {"texture_animation_type", "random"}, {"time_step", "0.01"}});
    ASSERT_NE(random, nullptr);
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 300; ++i) {
        PUParticle3D p;
        random->initParticleForEmission(&p);
        // Counted before the frame, so the tally proves that emission itself draws every cell of
        // the range, apart from what the random animation does next.
        ++seen[p.textureCoordsCurrent];
        // The frame is longer than the 0.01 step, so the animation is due to pick a cell each
        // time, and the range is checked after that pick.
        frame(random, {&p}, 0.02f);
        ASSERT_GE(p.textureCoordsCurrent, 4);
        ASSERT_LE(p.textureCoordsCurrent, 6);
    }
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[5], 0);
    EXPECT_GT(seen[6], 0);
}

// Emission sets the starting angle and the frame adds speed times dt, so both calls are needed:
// 0.5 + 1 * 1 = 1.5.
TEST_F(AppearanceAffectorTest, TextureRotationWrapsOnceAboveAFullTurnOnly)
{
    struct Case {
        const char* name;
        Lines lines;
        float expected;   // after emission and one frame of 1 s
    };
    const float twoPi = static_cast<float>(2 * M_PI);
    // Above a full turn exactly one turn is taken off: 10 becomes about 3.717, while 15 becomes
    // about 8.717 and is still more than a turn. Negative angles are left as they are.
    const Case cases[] = {
        {"forwards past a turn", {{"rotation_speed", "10"}}, 10 - twoPi},
        {"backwards: not wrapped", {{"tex_rot_speed", "-10"}}, -10},
        {"from the starting angle", {{"rotation", "0.5"}, {"rotation_speed", "1"}}, 1.5f},
        {"the particle's own speed", {{"tex_rot_rotation", "1"}, {"tex_rot_speed", "2"}, {"use_own_rotation", "true"}}, 3},
        {"more than two turns: one subtracted", {{"rotation_speed", "15"}}, 15 - twoPi},
    };
    for (const Case& c : cases) {
        auto* affector = affectorOf<PUTextureRotator>("TextureRotator", c.lines);
        ASSERT_NE(affector, nullptr) << c.name;
        PUParticle3D particle;
        affector->initParticleForEmission(&particle);
        frame(affector, {&particle}, 1);
        EXPECT_NEAR(particle.zRotation, c.expected, 1e-4) << c.name;
    }
}

TEST_F(AppearanceAffectorTest, GeometryRotationTurnsAboutTheAxisOrARandomOne)
{
    auto* axis = affectorOf<PUGeometryRotator>("GeometryRotator", {{"rotation_axis", "0 1 0"}, {"rotation_speed", "1"}});
    ASSERT_NE(axis, nullptr);
    PUParticle3D particle;
    particle.orientation = Quaternion(Vec3(1, 0, 0), 0.3f);
    const Quaternion emitted = particle.orientation;
    axis->initParticleForEmission(&particle);
    // With an axis given in the script, emission must leave the orientation alone; only the frames
    // turn it.
    EXPECT_EQ(particle.orientation, emitted);
    // At speed 1 a frame of pi/2 seconds gives a quarter turn.
    frame(axis, {&particle}, static_cast<float>(M_PI / 2));
    Quaternion expected;
    // The new turn is the left factor and the emitted orientation the right one. Quaternion
    // products don't commute, and these two axes differ, so swapping them would give another
    // result.
    Quaternion::multiply(Quaternion(Vec3(0, 1, 0), static_cast<float>(M_PI / 2)), emitted, &expected);
    EXPECT_NEAR(particle.orientation.x, expected.x, 1e-5);
    EXPECT_NEAR(particle.orientation.y, expected.y, 1e-5);
    EXPECT_NEAR(particle.orientation.z, expected.z, 1e-5);
    EXPECT_NEAR(particle.orientation.w, expected.w, 1e-5);

    // No axis in the script, so each emission draws one, along with a random orientation. Both
    // must have unit length, and the axis has no negative component. No frame runs here: the speed
    // has no effect on these checks.
    auto* random = affectorOf<PUGeometryRotator>("GeometryRotator", {{"geom_rot_rotation_speed", "2"}});
    ASSERT_NE(random, nullptr);
    for (int i = 0; i < 20; ++i) {
        PUParticle3D p;
        random->initParticleForEmission(&p);
        const Quaternion& q = p.orientation;
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4);
        EXPECT_NEAR(p.rotationAxis.length(), 1.0f, 1e-4);
        EXPECT_GE(p.rotationAxis.x, 0);
        EXPECT_GE(p.rotationAxis.y, 0);
        EXPECT_GE(p.rotationAxis.z, 0);
    }
}
