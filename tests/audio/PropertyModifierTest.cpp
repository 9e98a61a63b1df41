// Property modifiers: the three curves, and fades that stop (or pause) their target at the end.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "rook/audio/simple/RALongAudioSource.h"
#include "rook/audio/simple/RAPropertyModifier.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/audio/simple/RASoundSource.h"
#include "rook/foundation/AutoreleasePool.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {
namespace {

// Checks the interpolation curves against a table of values, then moves faders by hand and reads
// the result back from the object they change. No clock is involved: a test passes a progress to
// modify(), the modifier works out a value between its start and end values, and writes it to its
// target at once. Progress 1 or more counts as the end, where a fader told to do so also stops or
// pauses its target. Modifiers and engines made with new are released by the test, while the sound
// source is left to the autorelease pool.
TEST(FloatInterpolatorTest, CurvesMoveFromStartToEnd)
{
    struct Case {
        int type;
        float start, end, t, expected;
    };
    // The smooth rows fit 3t² - 2t³: at 0.2 that is 0.12 - 0.016 = 0.104, so 1.04 of 10. The
    // falling exponential at 0.5 is 2^-5 = 0.03125; the rising one is 0.001 lower. Progress past 1
    // gives the end value, and the unknown type 9 gives 0 rather than a value between 3 and 7.
    const Case cases[] = {
        {kRACurveLinear, 1.0f, 0.0f, 0.5f, 0.5f},
        {kRACurveLinear, 1.0f, 0.0f, 1.0f, 0.0f},
        {kRACurveLinear, 2.0f, 4.0f, 0.25f, 2.5f},
        {kRACurveSmooth, 0.0f, 10.0f, 0.5f, 5.0f},
        {kRACurveSmooth, 0.0f, 10.0f, 0.2f, 1.04f},
        {kRACurveExponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {kRACurveExponential, 0.0f, 1.0f, 0.5f, 0.030250f},
        {kRACurveExponential, 1.0f, 0.0f, 0.5f, 0.03125f},
        {kRACurveExponential, 1.0f, 0.0f, 0.0f, 1.0f},
        {kRACurveExponential, 0.0f, 1.0f, 1.5f, 1.0f},
        {kRACurveSmooth, 3.0f, 7.0f, 7.0f, 7.0f},
        {9, 3.0f, 7.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " at " << c.t);
        auto* interpolator = new RAFloatInterpolator(c.type, c.start, c.end);
        EXPECT_NEAR(interpolator->interpolate(c.t), c.expected, 1e-5);
        interpolator->release();
    }
}

class PropertyModifierTest : public ::testing::Test {
protected:
    PropertyModifierTest() : capture(false) {}
    // Runs after the test body has released its modifiers, so the sound source goes once nothing
    // but the pool holds it.
    void TearDown() override { rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
    WaveCapture capture;
    TempDir dir;
};

TEST_F(PropertyModifierTest, SoundSourceFadeWritesTheGainAndStopsAtTheEnd)
{
    auto* engine = new RASoundEngine();
    // One second of mono samples. The source loops, so it can only fall silent because the fader
    // stops it.
    std::vector<int16_t> pcm(44100, 1000);
    ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, int(pcm.size() * 2), 44100));
    RASoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    source->play();
    auto* fader = new RASoundSourceFader(source, kRACurveLinear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Progress is a place on the curve, not a step added to the last one: 1 + (0 - 1) * 0.25 =
    // 0.75.
    fader->modify(0.25f);
    EXPECT_FLOAT_EQ(source->gain(), 0.75f) << "a smaller progress moves back";
    // 0.125 has an exact binary form, so the gain can be compared without a tolerance.
    fader->setEndValue(0.125f);
    fader->modify(2.0f);
    EXPECT_EQ(source->gain(), 0.125f) << "past the end: the end value exactly";
    EXPECT_FALSE(source->isPlaying());

    auto* panner = new RASoundSourcePanner(source, kRACurveLinear, -1.0f, 1.0f);
    // Three quarters of the way from -1 to 1: -1 + 2 * 0.75 = 0.5.
    panner->modify(0.75f);
    EXPECT_FLOAT_EQ(source->pan(), 0.5f);
    auto* bender = new RASoundSourcePitchBender(source, kRACurveSmooth, 1.0f, 2.0f);
    bender->setInterpolationType(kRACurveLinear);
    EXPECT_EQ(bender->interpolationType(), kRACurveLinear);
    bender->modify(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    auto* engineFader = new RASoundEngineFader(engine, kRACurveLinear, 1.0f, 0.0f);
    engineFader->modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);

    // The modifiers keep their targets alive.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The source is reached through a plain pointer that the modifiers' references keep valid, so
    // it must not be used after they are released below.
    source->setGain(0.3f);
    EXPECT_FLOAT_EQ(source->gain(), 0.3f);
    fader->release();
    panner->release();
    bender->release();
    engineFader->release();
    engine->release();
}

TEST_F(PropertyModifierTest, LongAudioFadePausesTheMusicAtTheEnd)
{
    auto* engine = new RASoundEngine(); // the program's output device
    const std::string path = dir.path() + "music.wav";
    ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 2.0));
    auto* music = new RALongAudioSource();
    music->load(path);
    music->play();
    // Lets the music move off its start, so that a restart from 0 would show in the comparison of
    // places at the end.
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return music->audioSourcePlayer()->currentTime() > 0.15; }));
    auto* fader = new RALongAudioSourceFader(music, kRACurveExponential, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_NEAR(music->volume(), 0.03125f, 1e-5);
    fader->modify(1.0f);
    EXPECT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->paused()) << "paused, not stopped";
    EXPECT_FALSE(music->isPlaying());
    const double at = music->audioSourcePlayer()->currentTime();
    // The fade left the volume at 0, and it is raised again before the music resumes.
    music->setVolume(1.0f);
    music->resume();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GE(music->audioSourcePlayer()->currentTime(), at - 0.01);
    fader->release();
    music->release();
    engine->release();
}

} // namespace
} // namespace rooktest
