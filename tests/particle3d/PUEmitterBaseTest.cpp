// What every emitter kind inherits: the requested count (rate, forced emission, the duration and
// repeat-delay cycle), the start state of each particle (direction and spread, speed, colour
// and texture-cell ranges, sizes) and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::TestEmitter;

namespace {

// Each call allocates a new attribute that goes straight into one setter. No test deletes it or
// uses it twice, so pass a fresh one to every setter.
PUDynamicAttribute* fixed(float value)
{
    return new PUDynamicAttributeFixed(value);
}

// Gives each test a technique holding one emitter that has its default settings. Tests drive the
// emitter by direct calls, so time passes only through the dt they hand in.
class PUEmitterBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        technique = PUParticleSystem3D::create();
        // The extra reference keeps the technique alive until TearDown, whatever happens to the
        // autorelease pool in between.
        technique->retain();
        emitter = TestEmitter::create();
        technique->addEmitter(emitter);
    }
    void TearDown() override
    {
        technique->release();
        // Clearing the pool after the release lets go of the objects created during the test, so
        // none of them lives on into the next one.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Calls the emitter once per update with the same dt and returns the counts in order. The
    // emitter keeps its state between calls, so a second call continues where the first ended.
    std::vector<int> requests(int updates, float dt)
    {
        std::vector<int> out;
        for (int i = 0; i < updates; ++i)
            out.push_back(emitter->calculateRequestedParticles(dt));
        return out;
    }

    PUParticleSystem3D* technique = nullptr;
    TestEmitter* emitter = nullptr;
    // Reused for every emission of a test, so a field that emission failed to write would still
    // show the value of the previous one.
    PUParticle3D particle;
};

} // namespace

TEST_F(PUEmitterBaseTest, RateCarriesTheFractionOfAParticleOver)
{
    emitter->notifyStart();
    // The default rate is 10 per second, so each update adds 10/60, a sixth of a particle, and
    // every sixth update completes a whole one.
    EXPECT_EQ(requests(12, 1.0f / 60), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    emitter->setDynEmissionRate(fixed(25));
    // 25 * 0.1 = 2.5: the first update gives 2 and keeps 0.5, the second has 3.0 to give.
    EXPECT_EQ(requests(2, 0.1f), (std::vector<int>{2, 3}));
    // a negative rate asks for nothing and leaves no debt behind
    emitter->setDynEmissionRate(fixed(-100));
    EXPECT_EQ(requests(3, 1), (std::vector<int>{0, 0, 0}));
    emitter->setDynEmissionRate(fixed(10));
    // 10 * 0.1 is exactly one particle, so any negative remainder kept from the rate of -100 would
    // turn this into 0.
    EXPECT_EQ(requests(1, 0.1f), (std::vector<int>{1}));
    // no rate at all: nothing
    emitter->setDynEmissionRate(nullptr);
    EXPECT_EQ(requests(1, 10), (std::vector<int>{0}));
}

TEST_F(PUEmitterBaseTest, ForcedEmissionBurstsOncePerStart)
{
    emitter->setDynEmissionRate(fixed(25));
    emitter->setForceEmission(true);
    emitter->notifyStart();
    // The burst is the whole rate, 25, whatever the step: 25 * 0.1 would only be 2.5. Later
    // updates get nothing.
    EXPECT_EQ(requests(3, 0.1f), (std::vector<int>{25, 0, 0}));
    emitter->unPrepare();
    emitter->notifyStart();
    // A long step does not enlarge the burst either: 25, not 25 * 5.
    EXPECT_EQ(requests(2, 5), (std::vector<int>{25, 0}));
}

TEST_F(PUEmitterBaseTest, DurationAndRepeatDelayAlternate)
{
    emitter->setDynEmissionRate(fixed(10));
    emitter->setDynDuration(fixed(2));
    emitter->setDynRepeatDelay(fixed(1));
    emitter->notifyStart();
    // 2 s on (the update that ends it still emits), 1 s off (the update that ends it emits nothing)
    EXPECT_EQ(requests(12, 0.5f), (std::vector<int>{5, 5, 5, 5, 0, 0, 5, 5, 5, 5, 0, 0}));
    // The 6 s above are two full cycles of 3 s. With a repeat delay the emitter is not done even
    // while it is switched off, as it is here.
    EXPECT_FALSE(emitter->isEmitterDone());
}

TEST_F(PUEmitterBaseTest, ZeroDurationEmitsOnceAndStopsForGood)
{
    emitter->setDynEmissionRate(fixed(10));
    emitter->setDynDuration(fixed(0));
    emitter->notifyStart();
    // The update in which the duration runs out still emits, 10 * 0.5 = 5. Without a repeat delay
    // nothing switches the emitter on again.
    EXPECT_EQ(requests(4, 0.5f), (std::vector<int>{5, 0, 0, 0}));
    EXPECT_TRUE(emitter->isEmitterDone());
}

TEST_F(PUEmitterBaseTest, FirstEnabledValueIsRestoredByEveryStart)
{
    // Set before the first start, so this is the value that later starts return to.
    emitter->setEnabled(false);
    emitter->notifyStart();
    EXPECT_EQ(requests(3, 1), (std::vector<int>{0, 0, 0}));
    emitter->setEnabled(true);   // a later change lasts until the next start
    EXPECT_EQ(requests(1, 1), (std::vector<int>{10}));
    emitter->notifyStart();
    EXPECT_FALSE(emitter->isEnabled());
    EXPECT_TRUE(emitter->isEmitterDone());

    // disabled with a repeat delay: switches on after the first delay
    TestEmitter* late = TestEmitter::create();
    technique->addEmitter(late);
    late->setEnabled(false);
    late->setDynRepeatDelay(fixed(1));
    late->notifyStart();
    // Disabled, but the pending delay will switch it on, unlike the emitter above, which has no
    // delay and counts as done.
    EXPECT_FALSE(late->isEmitterDone());
    std::vector<int> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(late->calculateRequestedParticles(0.5f));
    // The delay of 1 s takes two updates, and the one that ends it emits nothing. After that 10 *
    // 0.5 = 5 each.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 5, 5}));
}

TEST_F(PUEmitterBaseTest, ZeroAngleKeepsTheDirectionAndDrawsNoRandomNumber)
{
    emitter->setDynAngle(fixed(0));
    emitter->setDynVelocity(fixed(3));
    emitter->setParticleDirection(Vec3(0, 0, 2));
    // The direction is normalised when set, while the original keeps the length it was given.
    EXPECT_EQ(emitter->getParticleDirection(), Vec3(0, 0, 1));
    EXPECT_EQ(emitter->getOriginalParticleDirection(), Vec3(0, 0, 2));
    srand(11);
    const int expectedDraw = rand();
    // Seeding again restarts the sequence. If emission drew even one number from rand(), the next
    // call would return the second value instead of the first.
    srand(11);
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(rand(), expectedDraw);
    // The unit direction times the velocity of 3; the given length of 2 plays no part.
    EXPECT_EQ(particle.direction, Vec3(0, 0, 3));
    EXPECT_EQ(particle.emissionDirection, Vec3(0, 0, 1));
    EXPECT_EQ(particle.emissionDirectionLength, 1);
    EXPECT_EQ(particle.emissionVelocity, 3);
    EXPECT_EQ(particle.emissionScaledDirectionLength, 3);
    EXPECT_EQ(particle.parentEmitter, emitter);
    EXPECT_EQ(particle.timeToLive, 3);
    EXPECT_EQ(particle.totalTimeToLive, 3);
    EXPECT_FLOAT_EQ(particle.calculateVelocity(), 3);
}

TEST_F(PUEmitterBaseTest, SpreadAngleKeepsDirectionsOnTheCone)
{
    emitter->setDynAngle(fixed(30));
    emitter->setDynVelocity(fixed(1));
    emitter->setParticleDirection(Vec3(0, 1, 0));
    float widest = 0;
    for (int i = 0; i < 500; ++i) {
        emitter->initParticleForEmission(&particle);
        EXPECT_NEAR(particle.direction.length(), 1, 1e-4f);
        // The cone's axis is +y and the direction has unit length, so y is the cosine of the
        // angle. Rounding can push y just above 1, where acos gives NaN, hence the min.
        const float angle = std::acos(std::min(1.0f, particle.direction.y)) * 180 / float(M_PI);
        ASSERT_LE(angle, 30.01f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 25);   // a fixed angle spreads from 0 up to itself

    // any other kind of attribute gives exactly its value
    auto* random = new PUDynamicAttributeRandom();
    // With equal bounds the random attribute can only return 30, which leaves its kind as the
    // difference from the fixed one.
    random->setMin(30);
    random->setMax(30);
    emitter->setDynAngle(random);
    for (int i = 0; i < 20; ++i) {
        emitter->initParticleForEmission(&particle);
        EXPECT_NEAR(std::acos(particle.direction.y) * 180 / float(M_PI), 30, 0.01f);
    }
}

TEST_F(PUEmitterBaseTest, ColourAndTextureCellRanges)
{
    emitter->setParticleColor(Vec4(0.25f, 0.5f, 0.75f, 1));
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(particle.color, Vec4(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(particle.emissionColor, particle.color);

    // The start lies above the end in the first three channels, so the draw has to cope with
    // reversed bounds. Alpha is 1 at both ends and must stay 1.
    emitter->setParticleColorRangeStart(Vec4(1, 1, 1, 1));
    emitter->setParticleColorRangeEnd(Vec4(0, 0, 0, 1));
    float lowest = 1;
    for (int i = 0; i < 200; ++i) {
        emitter->initParticleForEmission(&particle);
        for (float c : {particle.color.x, particle.color.y, particle.color.z}) {
            ASSERT_GE(c, 0);
            ASSERT_LE(c, 1);
            lowest = std::min(lowest, c);
        }
        EXPECT_EQ(particle.color.w, 1);
    }
    // The colour set earlier has no channel below 0.25, so this also shows that the range replaces
    // it.
    EXPECT_LT(lowest, 0.2f);

    emitter->setParticleTextureCoords(3);
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(particle.textureCoordsCurrent, 3);
    emitter->setParticleTextureCoordsRangeStart(2);
    emitter->setParticleTextureCoordsRangeEnd(4);
    std::set<int> cells;
    for (int i = 0; i < 300; ++i) {
        emitter->initParticleForEmission(&particle);
        cells.insert(particle.textureCoordsCurrent);
    }
    // Both ends of the range are included, and the single cell 3 set before no longer decides.
    EXPECT_EQ(cells, (std::set<int>{2, 3, 4}));
}

TEST_F(PUEmitterBaseTest, SizesComeFromTheTechniqueUnlessTheEmitterGivesThem)
{
    technique->setDefaultWidth(4);
    technique->setDefaultHeight(5);
    technique->setDefaultDepth(6);
    // The scale multiplies the technique's defaults: 4, 5 and 6 become 8, 10 and 12.
    emitter->notifyRescaled(Vec3(2, 2, 2));
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(particle.width, 8);
    EXPECT_EQ(particle.height, 10);
    EXPECT_EQ(particle.depth, 12);
    EXPECT_FALSE(particle.ownDimensions);
    // Half of the largest side, 12.
    EXPECT_EQ(particle.radius, 6);

    emitter->setDynParticleWidth(fixed(3));   // the others are kept
    emitter->initParticleForEmission(&particle);
    // The emitter's own size is scaled as well: 3 * 2.
    EXPECT_EQ(particle.width, 6);
    EXPECT_EQ(particle.height, 10);
    EXPECT_TRUE(particle.ownDimensions);

    // One value for all sides takes precedence over the width of 3 set before: 1 * 2 on each side.
    emitter->setDynParticleAllDimensions(fixed(1));
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(particle.width, 2);
    EXPECT_EQ(particle.height, 2);
    EXPECT_EQ(particle.depth, 2);
    EXPECT_EQ(particle.radius, 1);
}

TEST_F(PUEmitterBaseTest, KeepLocalMovesParticlesWithTheEmitter)
{
    // Without a particle there is nothing to move and the answer is true. With one, it is false as
    // long as keep-local is off.
    EXPECT_TRUE(emitter->makeParticleLocal(nullptr));
    EXPECT_FALSE(emitter->makeParticleLocal(&particle));
    emitter->setKeepLocal(true);
    // The order matters: prepare while the system is at its starting place, then move it, then let
    // the post-update take in the move of (0, 3, 0) that is added to the particle.
    emitter->prepare();
    technique->setPosition3D(Vec3(0, 3, 0));
    emitter->postUpdateEmitter(0.1f);
    particle.position = Vec3(1, 1, 1);
    EXPECT_TRUE(emitter->makeParticleLocal(&particle));
    EXPECT_EQ(particle.position, Vec3(1, 4, 1));
}

TEST_F(PUEmitterBaseTest, CopiesTakeTheSettingsAndCloneTheAttributes)
{
    emitter->setName("jet");
    emitter->setEmitterType("Test");
    emitter->setEmitsType(PUParticle3D::EMITTER);
    emitter->setEmitsName("other");
    emitter->setLocalPosition(Vec3(1, 2, 3));
    emitter->setParticleDirection(Vec3(1, 0, 0));
    emitter->setDynEmissionRate(fixed(42));
    emitter->setDynParticleHeight(fixed(9));
    emitter->setForceEmission(true);
    emitter->setKeepLocal(true);
    emitter->setParticleColorRangeStart(Vec4(0, 0, 0, 0));
    emitter->setEnabled(false);

    auto* copy = static_cast<TestEmitter*>(emitter->clone());
    EXPECT_EQ(copy->getName(), "jet");
    EXPECT_EQ(copy->getEmitterType(), "Test");
    EXPECT_EQ(copy->getEmitsType(), PUParticle3D::EMITTER);
    EXPECT_EQ(copy->getEmitsName(), "other");
    // Only the name of what is emitted is carried over; the copy has no entity yet.
    EXPECT_EQ(copy->getEmitsEntity(), nullptr);
    EXPECT_EQ(copy->getLocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(copy->getParticleDirection(), Vec3(1, 0, 0));
    EXPECT_EQ(copy->getParticleSystem(), technique);
    EXPECT_TRUE(copy->isForceEmission());
    EXPECT_TRUE(copy->isKeepLocal());
    EXPECT_FALSE(copy->isEnabled());
    ASSERT_NE(copy->getDynEmissionRate(), nullptr);
    // The attribute is a separate object of equal value, so changing or replacing one emitter's
    // rate leaves the other's alone.
    EXPECT_NE(copy->getDynEmissionRate(), emitter->getDynEmissionRate());
    EXPECT_EQ(copy->getDynEmissionRate()->getValue(0), 42);
    EXPECT_EQ(copy->getDynParticleHeight()->getValue(0), 9);
    copy->notifyStart();   // the copy keeps the first enabled value of its source
    EXPECT_FALSE(copy->isEnabled());
    copy->initParticleForEmission(&particle);
    // The height comes from the cloned attribute, unscaled because nothing here has rescaled the
    // emitter.
    EXPECT_EQ(particle.height, 9);
    EXPECT_TRUE(particle.ownDimensions);
}
