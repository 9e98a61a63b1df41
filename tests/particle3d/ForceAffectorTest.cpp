// The force affectors and the force field on test particles: the formulas of each kind (a table),
// their attribute-driven settings, the keywords of scripts, and copies through the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/PUAffectorManager.h"
#include "rook/particle3d/pu/affectors/forces/PUAlignAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUForceFieldAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUGravityAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUJetAffector.h"
#include "rook/particle3d/pu/affectors/forces/PULinearForceAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUNoise3D.h"
#include "rook/particle3d/pu/affectors/forces/PUSineForceAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUVortexAffector.h"
#include "rook/particle3d/pu/affectors/colliders/PUBoxCollider.h"
#include "rook/particle3d/pu/emitters/RKPUBoxEmitter.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

// Runs affectors by hand on single test particles. The technique serves as their owner, and no
// test here calls its own update, so a result depends on nothing but the calls the test makes.
class ForceAffectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The retain gives the fixture a reference of its own, paired with the release in
        // TearDown, so the technique does not depend on the autorelease pool to stay alive during
        // a test.
        technique = PUParticleSystem3D::create();
        technique->retain();
    }
    void TearDown() override
    {
        technique->release();
        // The pool is emptied after each test, so that autoreleased objects of one test do not
        // pile up into the next.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One frame of dt of the affector (added to the technique) on the particle.
    void frame(PUAffector* affector, PUParticle3D& particle, float dt)
    {
        // Adding happens on every call, so this helper is meant for the first frame of an
        // affector. Tests that run a second frame call preUpdateAffector and process themselves.
        technique->addAffector(affector);
        affector->preUpdateAffector(dt);
        // The preparation for the frame has to come first, since affectors such as the sine force
        // work out there what process then applies. The last argument says whether this is the
        // first particle of the frame; it matters to affectors that look back at the previous
        // particle.
        affector->process(&particle, dt, false);
    }

    PUParticleSystem3D* technique = nullptr;
};

// Compares by component, so a failure shows which axis is off. The text in what names the table
// row or the stage of the test.
void expectVec(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace

TEST_F(ForceAffectorTest, ForcesChangeDirectionsByTheirFormulas)
{
    // One row is one frame on one particle. The affector and the particle's state are given as
    // functions, so both are made afresh inside the loop, and direction is the value expected
    // after the frame.
    struct Row {
        const char* what;
        std::function<PUAffector*()> make;
        std::function<void(PUParticle3D&)> particle;
        float dt;
        Vec3 direction;
    };
    // Returns a maker instead of an affector. The settings are captured by value because the outer
    // call has long returned when the loop runs the maker. FA_ADD adds force times time: -10 * 0.5
    // = -5. FA_AVERAGE takes the mean of direction and force and ignores the time: (4, 0, 0) and
    // (0, -10, 0) give (2, -5, 0) even with a dt of 3.
    auto linear = [](Vec3 force, PUBaseForceAffector::ForceApplication application) {
        return [force, application]() -> PUAffector* {
            auto* a = PULinearForceAffector::create();
            a->setForceVector(force);
            a->setForceApplication(application);
            return a;
        };
    };
    // The way to the affector is not normalised, so its length counts in the pull. At (2, 0, 0)
    // the factor is 8 * 1 * 1 / 4 = 2, times the way (-2, 0, 0) and the time 0.5, which gives (-2,
    // 0, 0). At (0, 4, 0) with mass 3 it is 24 / 16 = 1.5, times -4, so -6. At distance zero the
    // direction must stay as it is, with no division by zero.
    auto gravity = [](float g, float affectorMass) {
        return [g, affectorMass]() -> PUAffector* {
            auto* a = PUGravityAffector::create();
            a->setGravity(g);
            a->setMass(affectorMass);
            return a;
        };
    };
    // The jet adds a vector times acceleration times dt, here 2 * 0.5 = 1. A moving particle gains
    // its own direction once more, so (1, 2, 0) becomes (2, 4, 0); one at rest has no direction to
    // extend and gets its emission direction (0, 3, 0).
    auto jet = [](float acceleration) {
        return [acceleration]() -> PUAffector* {
            auto* a = PUJetAffector::create();
            a->setDynAcceleration(new PUDynamicAttributeFixed(acceleration));
            return a;
        };
    };
    // Mass defaults to 1 so that it drops out of the gravity formula unless a row sets it. The
    // copy capture keeps the values alive until the loop applies them.
    auto at = [](Vec3 position, Vec3 direction, float mass = 1) {
        return [=](PUParticle3D& p) {
            p.position = position;
            p.direction = direction;
            p.mass = mass;
        };
    };
    const Row rows[] = {
        {"linear, added", linear({0, -10, 0}, PUBaseForceAffector::FA_ADD), at({}, {}), 0.5f, {0, -5, 0}},
        {"linear, averaged (no time)", linear({0, -10, 0}, PUBaseForceAffector::FA_AVERAGE), at({}, {}), 0.5f,
         {0, -5, 0}},
        {"linear, averaged with a direction", linear({0, -10, 0}, PUBaseForceAffector::FA_AVERAGE),
         at({}, {4, 0, 0}), 3, {2, -5, 0}},
        {"linear, specialised by age", [] {
             auto* a = PULinearForceAffector::create();
             a->setForceVector({0, -10, 0});
             // This specialisation scales the effect by the part of its life the particle has
             // used: at timeFraction 0.25 and a dt of 1 the force of -10 adds -2.5.
             a->setAffectSpecialisation(PUAffector::AFSP_TTL_INCREASE);
             return a;
         },
         [](PUParticle3D& p) { p.timeFraction = 0.25f; }, 1, {0, -2.5f, 0}},
        // pull = g * mass * affector mass / r^2 along the way to the affector, times the time
        {"gravity", gravity(8, 1), at({2, 0, 0}, {}), 0.5f, {-2, 0, 0}},
        {"gravity, heavier affector", gravity(8, 2), at({2, 0, 0}, {}), 0.5f, {-4, 0, 0}},
        {"gravity, heavier particle", gravity(8, 1), at({0, 4, 0}, {1, 0, 0}, 3), 1, {1, -6, 0}},
        {"gravity at the affector itself", gravity(8, 1), at({}, {1, 1, 1}), 1, {1, 1, 1}},
        {"jet, at rest: along its emission direction", jet(2),
         [](PUParticle3D& p) { p.emissionDirection = Vec3(0, 3, 0); }, 0.5f, {0, 3, 0}},
        {"jet, moving: along its direction", jet(2), at({}, {1, 2, 0}), 0.5f, {2, 4, 0}},
    };
    for (const Row& row : rows) {
        // A new particle per row keeps directions from adding up. Affectors of earlier rows stay
        // in the technique but have no influence, because frame runs just the one it is given.
        PUParticle3D particle;
        row.particle(particle);
        frame(row.make(), particle, row.dt);
        expectVec(particle.direction, row.direction, row.what);
    }
}

TEST_F(ForceAffectorTest, SineForceSwingsAndDrawsFrequenciesOnlyFromARange)
{
    auto* sine = PUSineForceAffector::create();
    sine->setForceVector({0, 10, 0});
    sine->setFrequencyMax(2);
    EXPECT_EQ(sine->getFrequency(), 2);   // the maximum is also the frequency in use
    // With both bounds at 2 the frequency is fixed, which makes the sine values below predictable.
    sine->setFrequencyMin(2);
    PUParticle3D particle;
    frame(sine, particle, 0.5f);
    // the first frame: the phase starts at 361, then restarts at 0
    expectVec(particle.direction, Vec3(0, 10 * 0.5f * std::sin(361.0f + 2 * 0.5f), 0), "first frame");
    // The restart happens after the sine of the frame was taken, so the first frame still used 362
    // radians while the stored phase is already 0.
    EXPECT_EQ(sine->getAngle(), 0);
    // The force is added to the direction, so it is cleared to see the second frame alone.
    particle.direction = Vec3();
    sine->preUpdateAffector(0.25f);
    sine->process(&particle, 0.25f, false);
    // The phase now runs from 0 to 2 * 0.25 = 0.5 radians, and the push is 10 * 0.25 * sin(0.5),
    // about 1.2.
    expectVec(particle.direction, Vec3(0, 10 * 0.25f * std::sin(0.5f), 0), "second frame");
    EXPECT_EQ(sine->getFrequency(), 2);   // equal bounds: never drawn

    // Different bounds turn on the drawing. The lower bound is below the frequency in use and
    // leaves it alone; the maximum then puts it at 4.
    sine->setFrequencyMin(1);
    sine->setFrequencyMax(4);
    for (int i = 0; i < 20; ++i)
        sine->preUpdateAffector(3);   // every frame ends a period and draws a frequency
    EXPECT_GE(sine->getFrequency(), 1);
    // The upper bound is exclusive. As setFrequencyMax had set the frequency to exactly 4, a value
    // below 4 also shows that at least one draw took place.
    EXPECT_LT(sine->getFrequency(), 4);
}

TEST_F(ForceAffectorTest, VortexTurnsPositionsDirectionsAndOrientations)
{
    auto* vortex = PUVortexAffector::create();
    vortex->setRotationVector({0, 1, 0});
    // The speed is in radians per second: pi * 0.5 s makes the quarter turn. The test hands the
    // attribute over and does not delete it.
    vortex->setRotationSpeed(new PUDynamicAttributeFixed(float(M_PI)));
    vortex->setLocalPosition({1, 0, 0});
    PUParticle3D particle;
    particle.position = Vec3(2, 0, 0);
    particle.direction = Vec3(1, 0, 0);
    frame(vortex, particle, 0.5f);   // a quarter turn about y through (1, 0, 0)
    // Positions turn about the vortex's own position: the offset (1, 0, 0) from the centre becomes
    // (0, 0, -1), and adding the centre back gives (1, 0, -1). The direction is turned as a plain
    // vector, without the centre.
    expectVec(particle.position, Vec3(1, 0, -1), "position");
    expectVec(particle.direction, Vec3(0, 0, -1), "direction");
    // A quaternion holds the sine of half the angle: sin(45 degrees) = sqrt(0.5) on the y axis.
    EXPECT_NEAR(particle.orientation.y, std::sqrt(0.5f), 1e-5f);

    PUParticle3D frozen;
    frozen.position = Vec3(2, 0, 0);
    frozen.direction = Vec3(1, 0, 0);
    frozen.frozen = true;
    // Calls process directly, as the vortex is already in the technique and had its frame
    // prepared. A frozen particle must keep position, direction and orientation although the same
    // vortex turned the one before.
    vortex->process(&frozen, 0.5f, false);
    expectVec(frozen.position, Vec3(2, 0, 0), "frozen position");
    expectVec(frozen.direction, Vec3(1, 0, 0), "frozen direction");
    EXPECT_EQ(frozen.orientation, Quaternion());

    // The default speed is 1, not 0, so it is the zero axis alone that has to be handled here
    // without spoiling the particle's values.
    auto* still = PUVortexAffector::create();   // no axis: nothing moves
    PUParticle3D particle2;
    particle2.position = Vec3(2, 3, 4);
    particle2.direction = Vec3(1, 1, 1);
    frame(still, particle2, 1);
    expectVec(particle2.position, Vec3(2, 3, 4), "no axis");
    expectVec(particle2.direction, Vec3(1, 1, 1), "no axis");
}

TEST_F(ForceAffectorTest, AlignTurnsEachParticleTowardsItsPredecessor)
{
    auto* align = PUAlignAffector::create();
    // With resize on, the height of a particle becomes its distance to the predecessor.
    align->setResize(true);
    technique->addAffector(align);
    PUParticle3D first, second;
    first.position = Vec3(0, 0, 0);
    // 7 differs from both distances in this test, 0 and 4, so an unwanted resize of the first
    // particle would show.
    first.height = 7;
    second.position = Vec3(0, 0, 4);
    // Passing true makes this particle the start of the chain. The affector remembers the particle
    // it handled last, so the order of the process calls decides who points at whom.
    align->process(&first, 0.1f, true);    // its own predecessor: nothing to point at
    EXPECT_EQ(first.orientation.x, 0);
    EXPECT_EQ(first.orientation.z, 0);
    EXPECT_EQ(first.height, 7);
    align->process(&second, 0.1f, false);
    // The way from the second particle to the first is (0, 0, -4), normalised to (0, 0, -1). The
    // orientation carries this direction in x, y and z with 1 in w, so it is not a unit rotation
    // quaternion.
    EXPECT_EQ(second.orientation.z, -1);
    EXPECT_EQ(second.orientation.w, 1);
    EXPECT_EQ(second.height, 4);
    // The flag marks that the particle now has a size of its own, which the new height needs to
    // take effect.
    EXPECT_TRUE(second.ownDimensions);
}

TEST_F(ForceAffectorTest, NoiseIsNonNegativeAndZeroOnTheLattice)
{
    PUNoise3D noise;
    // The arguments are octaves, frequency, amplitude and persistence, as the sum checked at the
    // end of the test shows.
    noise.initialise(3, 1, 1, 0.5);
    for (int i = 0; i < 200; ++i) {
        // The three step sizes differ so that the samples do not run along a diagonal, and y
        // starts at -5 to include negative coordinates.
        const double x = i * 0.37, y = i * 0.11 - 5, z = i * 0.73;
        EXPECT_GE(noise.noise3D(x, y, z), 0.0);
        EXPECT_EQ(noise.noise(std::floor(x), std::floor(y), std::floor(z)), 0.0);
    }
    // octaves: the first at the frequency, the next at twice it with the amplitude times the
    // persistence
    const double one = noise.noise(0.3, 0.6, 0.9);
    // Doubling the coordinates by hand stands for doubling the frequency, so the single-octave
    // function can rebuild the sum: weights 1, 0.5 and 0.25 for a persistence of 0.5.
    const double two = noise.noise(0.6, 1.2, 1.8);
    const double three = noise.noise(1.2, 2.4, 3.6);
    EXPECT_DOUBLE_EQ(noise.noise3D(0.3, 0.6, 0.9), one + 0.5 * two + 0.25 * three);
    // Makes sure that the sum above was compared on a point with real noise and not as 0 against
    // 0.
    EXPECT_GT(one, 0.0);
    PUNoise3D silent;
    // With zero octaves there is nothing to sum, so the result is exactly 0 at a point where the
    // other noise is positive.
    silent.initialise(0);
    EXPECT_EQ(silent.noise3D(0.3, 0.6, 0.9), 0.0);
}

TEST_F(ForceAffectorTest, ForceFieldPushesAlongTheNoiseGradientInsideItsBox)
{
    auto* field = PUForceFieldAffector::create();
    field->setWorldSize(Vec3(100, 100, 100));
    field->setDelta(0.05f);
    field->setScaleForce(2);
    technique->addAffector(field);
    // Must follow the settings: it builds the field from them. Half the world size is taken off
    // the affector's position, which gives the corner at -50.
    field->prepare();   // the box spans -50..50 around the affector
    EXPECT_EQ(field->getForceField().getForceFieldPositionBase(), Vec3(-50, -50, -50));

    PUNoise3D noise;
    // The test sets no noise values on the field, so this reference has to repeat its defaults: 2
    // octaves, frequency 1, amplitude 1, persistence 3. A changed default must be changed here
    // too.
    noise.initialise(2, 1, 1, 3);
    // The mapping is (position - corner) / world size: (20 + 50) / 100 = 0.7, (10 + 50) / 100 =
    // 0.6 and (0 + 50) / 100 = 0.5.
    const Vec3 m(0.7f, 0.6f, 0.5f);   // (20, 10, 0) mapped into the box
    const float d = 0.05f;
    // The force on an axis is the noise one delta ahead minus the noise one delta behind. It is
    // not divided by the distance between the samples, so delta also affects the strength.
    const Vec3 expectedForce(float(noise.noise3D(m.x + d, m.y, m.z) - noise.noise3D(m.x - d, m.y, m.z)),
                             float(noise.noise3D(m.x, m.y + d, m.z) - noise.noise3D(m.x, m.y - d, m.z)),
                             float(noise.noise3D(m.x, m.y, m.z + d) - noise.noise3D(m.x, m.y, m.z - d)));
    PUParticle3D inside;
    inside.position = Vec3(20, 10, 0);
    field->process(&inside, 0.5f, false);
    // Scale 2 times dt 0.5 is 1, so the direction equals the raw noise difference. The later check
    // of x relies on this as well.
    expectVec(inside.direction, expectedForce * (2 * 0.5f), "inside", 1e-5f);
    EXPECT_FALSE(inside.direction.isZero());

    PUParticle3D outside;
    // x = 60 lies past the edge at 50; outside the box the field adds nothing and keeps the
    // existing direction.
    outside.position = Vec3(60, 0, 0);
    outside.direction = Vec3(1, 2, 3);
    field->process(&outside, 0.5f, false);
    expectVec(outside.direction, Vec3(1, 2, 3), "outside");

    field->setIgnoreNegativeY(true);
    PUParticle3D dropped;
    dropped.position = Vec3(20, 10, 0);
    field->process(&dropped, 0.5f, false);
    // The switch works per axis: the y push is dropped while x still gets its full share.
    EXPECT_EQ(dropped.direction.y, 0);
    EXPECT_NEAR(dropped.direction.x, expectedForce.x, 1e-5f);

    // The field is already prepared, and the new octave count must take effect without another
    // prepare.
    field->setOctaves(0);   // no octaves: no force anywhere
    PUParticle3D calm;
    calm.position = Vec3(20, 10, 0);
    field->process(&calm, 0.5f, false);
    EXPECT_TRUE(calm.direction.isZero());
}

TEST_F(ForceAffectorTest, ForceFieldSwingsWithItsMovement)
{
    auto* field = PUForceFieldAffector::create();
    technique->addAffector(field);
    field->setMovement(Vec3(10, 0, 0));
    EXPECT_TRUE(field->isMovementSet());
    // The value is used as a period in seconds: the offset is movement * sin(2 * pi * time / 4).
    field->setMovementFrequency(4);
    field->prepare();
    field->notifyStart();
    // Read after the start and before the first update, so that the swing is measured from the
    // resting position.
    const Vec3 base = field->getForceField().getForceFieldPositionBase();
    field->preUpdateAffector(1);   // a quarter of the period: the full swing
    expectVec(field->getForceField().getForceFieldPositionBase(), base + Vec3(10, 0, 0), "quarter");
    field->preUpdateAffector(5);   // a frame longer than the period leaves the field where it is
    expectVec(field->getForceField().getForceFieldPositionBase(), base + Vec3(10, 0, 0), "long frame");
    field->preUpdateAffector(1);
    // The clock is at 2 of 4 seconds and sin(pi) is 0, so the field is back at its base. Had the
    // long frame counted, the clock would stand at 7 seconds and the offset at -10. The wider
    // tolerance allows for sin(pi) not being exactly 0 in floating point.
    expectVec(field->getForceField().getForceFieldPositionBase(), base, "half", 1e-3f);

    field->setMovement(Vec3());
    // The setter called last decides the flag: a zero vector clears it although the frequency is
    // still 4, and a non-zero frequency sets it again although the vector is still zero.
    EXPECT_FALSE(field->isMovementSet());
    field->setMovementFrequency(2);
    EXPECT_TRUE(field->isMovementSet());
    field->setMovementFrequency(0);
    EXPECT_FALSE(field->isMovementSet());

    // a zero world size keeps the factory's zero map scale: one force everywhere
    auto* flat = PUForceFieldAffector::create();
    technique->addAffector(flat);
    // While generation is suppressed a setter just stores its value, so the zero size is not
    // passed on to the field at once.
    flat->suppressGeneration(true);
    flat->setWorldSize(Vec3());
    flat->suppressGeneration(false);
    flat->prepare();
    PUParticle3D a, b;
    a.position = Vec3(1000, 0, 0);
    b.position = Vec3(-3, 7, 2);
    flat->process(&a, 1, false);
    flat->process(&b, 1, false);
    // The positions are far apart, yet both map to the same sample point, so the results are equal
    // to the bit.
    EXPECT_EQ(a.direction, b.direction);
}

namespace {

// Builds its affectors from script text, so keyword parsing and the creation by kind are tested
// together.
class ForceScriptTest : public rooktest::ScriptFixture {
protected:
    PUAffector* affectorOf(const std::string& kind, const Lines& lines, const std::vector<ScriptObject>& objects = {})
    {
        PUParticleSystem3D* t = techniqueWith("affector", {kind, "a"}, lines, objects);
        // Null stands for both a technique that did not load and one without affectors, which is
        // what a script with an unknown kind leads to.
        return t && !t->getAffectors().empty() ? static_cast<PUAffector*>(t->getAffectors()[0]) : nullptr;
    }
};

std::string text(const Vec3& v)
{
    // A stream prints whole floats without decimals, so the table can say "0,-9,0"; std::to_string
    // would give six decimals.
    std::ostringstream out;
    out << v.x << "," << v.y << "," << v.z;
    return out.str();
}

} // namespace

TEST_F(ForceScriptTest, KeywordsOfTheForceAffectors)
{
    using Read = std::function<std::string(PUAffector*)>;
    auto force = [](PUAffector* a) {
        auto* f = static_cast<PUBaseForceAffector*>(a);
        // The application is printed as its enum number: 0 for average, 1 for add, which is also
        // the default.
        return text(f->getForceVector()) + "|" + std::to_string(f->getForceApplication());
    };
    auto sine = [](PUAffector* a) {
        auto* s = static_cast<PUSineForceAffector*>(a);
        std::ostringstream out;
        // The frequency in use is printed next to its bounds because the setters move it: a
        // minimum of 3 lifts it from 1 to 3 and leaves the maximum at 1, a minimum of 0.5 does not
        // touch it, and a maximum of 5 sets it to 5.
        out << s->getFrequencyMin() << "|" << s->getFrequencyMax() << "|" << s->getFrequency();
        return out.str();
    };
    auto gravity = [](PUAffector* a) { return std::to_string(int(static_cast<PUGravityAffector*>(a)->getGravity())); };
    auto jet = [](PUAffector* a) {
        PUDynamicAttribute* accel = static_cast<PUJetAffector*>(a)->getDynAcceleration();
        // Type and value are read together, so "0:7" proves that a plain number became a fixed
        // attribute.
        return std::to_string(accel->getType()) + ":" + std::to_string(int(accel->getValue(0)));
    };
    auto vortex = [](PUAffector* a) {
        auto* v = static_cast<PUVortexAffector*>(a);
        return text(v->getRotationVector()) + "|" + std::to_string(int(v->getRotationSpeed()->getValue(0)));
    };
    auto align = [](PUAffector* a) { return std::string(static_cast<PUAlignAffector*>(a)->isResize() ? "resize" : "keep"); };
    auto common = [](PUAffector* a) {
        std::string out = text(a->getLocalPosition()) + "|" + std::to_string(int(a->getMass())) + "|"
                          + std::to_string(a->getAffectSpecialisation()) + "|" + (a->isEnabled() ? "on" : "off");
        // The excluded names are a set: "A B A" in the table comes back as A and B.
        for (const std::string& name : a->getExcludedEmitters())
            out += "|" + name;
        return out;
    };
    struct Row {
        const char* kind;
        const char* keyword;
        const char* values;
        Read read;
        const char* expected;
    };
    // Each row sets one keyword, and the rest of the expected text shows defaults. Many settings
    // have a short and a long keyword, which must give the same result.
    const Row rows[] = {
        {"LinearForce", "force_vector", "0 -9 0", force, "0,-9,0|1"},
        {"LinearForce", "force_aff_vector", "1 2 3", force, "1,2,3|1"},
        {"LinearForce", "force_application", "average", force, "0,0,0|0"},
        {"LinearForce", "force_aff_application", "add", force, "0,0,0|1"},
        {"LinearForce", "force_application", "Add", force, "0,0,0|1"},
        {"SineForce", "force_vector", "0 1 0", force, "0,1,0|1"},
        {"SineForce", "min_frequency", "0.5", sine, "0.5|1|1"},
        {"SineForce", "sinef_aff_frequency_min", "3", sine, "3|1|3"},
        {"SineForce", "max_frequency", "5", sine, "1|5|5"},
        {"SineForce", "sinef_aff_frequency_max", "5", sine, "1|5|5"},
        {"Gravity", "gravity", "12", gravity, "12"},
        {"Jet", "acceleration", "7", jet, "0:7"},
        {"Jet", "jet_aff_accel", "7", jet, "0:7"},
        {"Vortex", "rotation_axis", "0 1 0", vortex, "0,1,0|1"},
        {"Vortex", "vortex_aff_vector", "0 0 1", vortex, "0,0,1|1"},
        {"Vortex", "rotation_speed", "3", vortex, "0,0,0|3"},
        {"Vortex", "vortex_aff_speed", "3", vortex, "0,0,0|3"},
        {"Align", "resize", "true", align, "resize"},
        {"Align", "align_aff_resize", "true", align, "resize"},
        // the keywords every affector shares
        {"Gravity", "position", "1 2 3", common, "1,2,3|1|0|on"},
        {"Gravity", "mass_affector", "4", common, "0,0,0|4|0|on"},
        {"Gravity", "affect_specialisation", "special_ttl_increase", common, "0,0,0|1|1|on"},
        {"Gravity", "affect_specialisation", "special_ttl_decrease", common, "0,0,0|1|2|on"},
        {"Gravity", "affect_specialisation", "special_default", common, "0,0,0|1|0|on"},
        {"Gravity", "affect_specialisation", "other", common, "0,0,0|1|0|on"},
        {"Gravity", "enabled", "false", common, "0,0,0|1|0|off"},
        {"Gravity", "exclude_emitter", "A B A", common, "0,0,0|1|0|on|A|B"},
    };
    for (const Row& row : rows) {
        PUAffector* affector = affectorOf(row.kind, {{row.keyword, row.values}});
        // Ends the test before a reader casts and uses a null pointer.
        ASSERT_NE(affector, nullptr) << row.kind;
        EXPECT_EQ(affector->getName(), "a");
        EXPECT_EQ(row.read(affector), row.expected) << row.kind << " " << row.keyword << " " << row.values;
    }
    // attribute objects for the jet's acceleration and the vortex's speed
    PUAffector* jetObject = affectorOf("Jet", {}, {ScriptObject("acceleration", {"dyn_random"}).property("min", "2").property("max", "2")});
    EXPECT_EQ(jet(jetObject), "1:2");
    PUAffector* vortexObject =
        affectorOf("Vortex", {}, {ScriptObject("vortex_aff_speed", {"dyn_oscillate"}).property("oscillate_base", "5")});
    EXPECT_EQ(static_cast<PUVortexAffector*>(vortexObject)->getRotationSpeed()->getType(), PUDynamicAttribute::DAT_OSCILLATE);
    // kinds are compared exactly
    EXPECT_EQ(affectorOf("gravity", {}), nullptr);
    EXPECT_EQ(PUAffectorManager::Instance()->createAffector("Gravity "), nullptr);
}

TEST_F(ForceScriptTest, ForceFieldKeywordsAreSetWithGenerationSuppressed)
{
    // The order matters for the type: the unknown word "other" comes last and must leave the
    // matrix type set before it.
    auto* field = static_cast<PUForceFieldAffector*>(affectorOf(
        "ForceField", {{"forcefield_type", "matrix"}, {"delta", "0.25"}, {"force", "30"}, {"octaves", "65539"},
                       {"frequency", "2"}, {"amplitude", "3"}, {"persistence", "0.5"}, {"forcefield_size", "32"},
                       {"worldsize", "10 20 30"}, {"ignore_negative_x", "true"}, {"ignore_negative_z", "true"},
                       {"movement", "0 5 0"}, {"movement_frequency", "2"}, {"forcefield_type", "other"}}));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getForceFieldType(), FF_MATRIX_CALC);
    EXPECT_EQ(field->getDelta(), 0.25f);
    EXPECT_EQ(field->getScaleForce(), 30);
    // 65539 is 65536 + 3, so cutting it to 16 bits leaves 3.
    EXPECT_EQ(field->getOctaves(), 3);   // the low 16 bits
    EXPECT_EQ(field->getFrequency(), 2);
    EXPECT_EQ(field->getAmplitude(), 3);
    EXPECT_EQ(field->getPersistence(), 0.5);
    EXPECT_EQ(field->getForceFieldSize(), 32u);
    EXPECT_EQ(field->getWorldSize(), Vec3(10, 20, 30));
    EXPECT_TRUE(field->isIgnoreNegativeX());
    EXPECT_FALSE(field->isIgnoreNegativeY());
    EXPECT_TRUE(field->isIgnoreNegativeZ());
    EXPECT_EQ(field->getMovement(), Vec3(0, 5, 0));
    EXPECT_TRUE(field->isMovementSet());
    // nothing reached the field while the values were set: it has no factory yet
    EXPECT_EQ(field->getForceField().getForceFieldCalculationFactory(), nullptr);
    // a matrix field has no factory of its own: no force
    field->prepare();
    PUParticle3D particle;
    // Processing must cope with a field that has no factory, and leave the particle alone.
    field->process(&particle, 1, false);
    EXPECT_TRUE(particle.direction.isZero());
}

TEST_F(ForceScriptTest, CopiesOfATechniqueRecreateItsAffectorsAndEmitters)
{
    PUParticleSystem3D* system = make({ScriptObject("system", {"s"}).object(
        ScriptObject("technique", {"t"})
            .object(ScriptObject("emitter", {"Box", "box"}).property("box_width", "20").property("emission_rate", "5"))
            .object(ScriptObject("affector", {"Vortex", "v"}).property("rotation_axis", "0 1 0").property("rotation_speed", "2"))
            .object(ScriptObject("affector", {"BoxCollider", "c"}).property("box_width", "7").property("friction", "0.5"))
            .object(ScriptObject("affector", {"ForceField", "f"}).property("worldsize", "1 2 3"))
            .object(ScriptObject("affector", {"SineForce", "s"}).property("max_frequency", "9")))});
    // The clone is built from live objects and not from the script, so a setting missed by the
    // copy code of its class shows up below as a default.
    PUParticleSystem3D* copy = system->clone();
    PUParticleSystem3D* t = technique(copy);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->getEmitters().size(), 1u);
    // The dynamic cast checks that the copy has the concrete class of the original, not just the
    // common base.
    auto* box = dynamic_cast<RKPUBoxEmitter*>(t->getEmitters()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), 20);
    EXPECT_EQ(box->getDynEmissionRate()->getValue(0), 5);
    // The link back must name the copied technique; one to the original would dangle once that is
    // gone.
    EXPECT_EQ(box->getParticleSystem(), t);
    ASSERT_EQ(t->getAffectors().size(), 4u);
    auto* vortex = dynamic_cast<PUVortexAffector*>(t->getAffector("v"));
    ASSERT_NE(vortex, nullptr);
    EXPECT_EQ(vortex->getRotationVector(), Vec3(0, 1, 0));
    EXPECT_EQ(vortex->getRotationSpeed()->getValue(0), 2);
    // Equal values but different pointers: the attribute is duplicated, so neither vortex can
    // change or free that of the other.
    EXPECT_NE(vortex->getRotationSpeed(), static_cast<PUVortexAffector*>(technique(system)->getAffector("v"))->getRotationSpeed());
    auto* collider = dynamic_cast<PUBoxCollider*>(t->getAffector("c"));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getWidth(), 7);
    EXPECT_EQ(collider->getFriction(), 0.5f);
    EXPECT_EQ(dynamic_cast<PUForceFieldAffector*>(t->getAffector("f"))->getWorldSize(), Vec3(1, 2, 3));
    // Just max_frequency was scripted; the frequency in use followed it to 9 and has to survive
    // the copy.
    EXPECT_EQ(dynamic_cast<PUSineForceAffector*>(t->getAffector("s"))->getFrequency(), 9);
    EXPECT_EQ(t->getAffector("v")->getParticleSystem(), t);
}
