// The simple audio interface by file name: nothing starts before a file is named, volumes are
// clamped, effects rotate through the sources, and ending starts everything afresh.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>

#include "ios/AudioPlayer.h"
#include "ios/AudioSession.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/audio/simple/RAAudioManager.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

using RookSound::SimpleAudioEngine;

namespace rooktest {
namespace {

// Drives the simple audio interface with bare file names and checks what it reports against the
// manager behind it and against OpenAL itself. The manager comes into being with the first file
// that is loaded or played and is gone after end(), which the fixture calls after each test so
// that the next one starts without a manager. Effect ids are OpenAL source names, so the tests ask
// OpenAL for their state directly; this constant is the id returned when an effect cannot be
// played. The last fixture records the output, and its test measures the sound instead of the
// state.
constexpr unsigned int kMuted = 267312043;

class SimpleAudioEngineTest : public ::testing::Test {
protected:
    explicit SimpleAudioEngineTest(bool toFile = false) : capture(toFile) {}
    void SetUp() override
    {
        // The audio session is one object shared by the whole process, so it is reset before each
        // test.
        ios::AudioSession::sharedInstance().reset();
        // Tests name their files without a directory, such as "click.wav", which is found only
        // with the temporary directory on the search path.
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }
    void TearDown() override { SimpleAudioEngine::end(); }

    // Writes a mono 16-bit tone under the given name. The check is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    std::string sound(const std::string& name, double seconds, double frequency = 440.0)
    {
        const std::string path = dir.path() + name;
        EXPECT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, seconds, frequency));
        return path;
    }

    WaveCapture capture;
    TempDir dir;
};

TEST_F(SimpleAudioEngineTest, NothingStartsBeforeAFileIsNamed)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio, SimpleAudioEngine::getInstance());
    // None of these calls may create the manager, not even unloadEffect, which does name a file.
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.5f);
    audio->stopBackgroundMusic(true);
    audio->pauseAllEffects();
    audio->unloadEffect("nothing.wav");
    // Without a manager both volumes read 0, and the 0.5 set above is not kept: after the first
    // preload they read 1.
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    EXPECT_EQ(RAAudioManager::existingManager(), nullptr);

    sound("click.wav", 0.1);
    audio->preloadEffect("click.wav");
    EXPECT_NE(RAAudioManager::existingManager(), nullptr);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(audio->willPlayBackgroundMusic());
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedToTheUnitRange)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    sound("music.wav", 1.0);
    // Gives the volumes a manager to live in; without one they would read 0 whatever was set.
    audio->preloadBackgroundMusic("music.wav");
    // NaN fails every ordered comparison, so the bound it ends at depends on how the clamp is
    // written: it must come out as 1.
    const float cases[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 1.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c[0]);
        audio->setEffectsVolume(c[0]);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c[1]) << c[0];
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c[1]) << c[0];
    }
}

TEST_F(SimpleAudioEngineTest, MissingEffectIsMutedAndEffectsRotateThroughTheSources)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect("missing.wav"), kMuted);
    sound("click.wav", 1.0);
    std::vector<unsigned int> ids;
    // One more than the 32 sources. The effects loop, so no source falls quiet by itself and the
    // last request has to take over the first one's source.
    for (int i = 0; i < 33; ++i)
        ids.push_back(audio->playEffect("click.wav", true));
    EXPECT_NE(ids[0], kMuted);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[32], ids[0]) << "the oldest effect's id now names the newest";
    // The id now belongs to the 33rd effect, so that is the one stopped here.
    audio->stopEffect(ids[0]);
    ALint state = 0;
    alGetSourcei(ids[0], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    audio->pauseEffect(ids[1]);
    alGetSourcei(ids[1], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PAUSED);
    audio->resumeEffect(ids[1]);
    alGetSourcei(ids[1], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    audio->stopEffect(kMuted); // names no source: nothing happens
    audio->stopAllEffects();
    alGetSourcei(ids[1], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);

    audio->unloadEffect("click.wav");
    // Looks at buffer id 0, the one click.wav takes if the failed load of missing.wav kept no id.
    EXPECT_FALSE(RAAudioManager::existingManager()->soundEngine()->validateBufferId(0));
}

TEST_F(SimpleAudioEngineTest, StopMusicIgnoresItsFlag)
{
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    sound("music.wav", 2.0);
    for (bool flag : {false, true}) {
        // The music loops, so it cannot be found silent merely because the file ran out.
        audio->playBackgroundMusic("music.wav", true);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->stopBackgroundMusic(flag);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->resumeBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "stopped music does not resume";
    }
    audio->playBackgroundMusic("music.wav");
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->rewindBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, EndStartsEverythingAfresh)
{
    sound("click.wav", 0.1);
    SimpleAudioEngine::getInstance()->playEffect("click.wav");
    RAAudioManager* first = RAAudioManager::existingManager();
    ASSERT_NE(first, nullptr);
    SimpleAudioEngine::end();
    EXPECT_EQ(RAAudioManager::existingManager(), nullptr);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // The same answers as before a file was ever named: volume 0 and no music to play.
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_FALSE(audio->willPlayBackgroundMusic());
    EXPECT_NE(audio->playEffect("click.wav"), kMuted);
    EXPECT_NE(RAAudioManager::existingManager(), nullptr);
    EXPECT_TRUE(RAAudioManager::existingManager()->soundEngine()->functioning());
}

// Runs the base fixture with its capture switched to record, so that the test can read back what
// was played.
class HeardSimpleAudioEngineTest : public SimpleAudioEngineTest {
protected:
    HeardSimpleAudioEngineTest() : SimpleAudioEngineTest(true) {}
};

TEST_F(HeardSimpleAudioEngineTest, EffectAndMusicMix)
{
    constexpr double kMusic = 1.5;
    constexpr double kEffect = 0.2;
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    sound("music.wav", kMusic, 440.0);
    sound("click.wav", kEffect, 880.0);
    // Played once, not looped, as the test waits below for the music to end by itself.
    audio->playBackgroundMusic("music.wav", false);
    ios::AudioPlayer* music = RAAudioManager::existingManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(music, nullptr);
    // The effect once the music is heard (its place has moved: the mixer renders it), and the
    // end once the music has played to its end. Where the effect falls in the music is read
    // around its call rather than assumed, so a busy machine that holds this thread back only
    // moves it.
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return music->currentTime() > 0; }));
    // The place is read on both sides of the call: the effect began somewhere between the two,
    // however long the call took.
    const double placeBefore = music->currentTime();
    const unsigned int id = audio->playEffect("click.wav", false, 1.0f, 0.0f, 0.5f);
    const double placeAfter = music->currentTime();
    EXPECT_NE(id, kMuted);
    EXPECT_TRUE(waitDeliveringPlayerCalls([&] { return !audio->isBackgroundMusicPlaying(); }, 20.0));
    // Ends the engine before the capture is read. TearDown calls end() again, so it must also work
    // with no manager left.
    SimpleAudioEngine::end();

    const PcmAudio out = capture.read();
    const auto runs = soundRuns(out);
    // The effect lies inside the music, so both form a single run as long as the music.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), kMusic, 0.03);
    // The music's place lags the mixer by up to a player poll and a mixer update: the effect
    // starts at or after placeBefore and ends before placeAfter + kEffect + kLag.
    constexpr double kLag = 0.08;
    // Turns a place in the music into a frame of the recording; the music starts at the first
    // frame of the run.
    const auto frameAt = [&](double seconds) { return runs[0].first + size_t(seconds * out.sampleRate); };
    // With these constants placeAfter must be below 1.5 - 0.1 - 0.2 - 0.08 = 1.12 s. This also
    // leaves music after the effect, so the unsigned subtraction for afterEffect does not wrap.
    ASSERT_LT(placeAfter + kEffect + kLag, kMusic - 0.1) << "the effect was started too late to lie inside the music";
    // The effect shows as a louder stretch: the whole run peaks above the longer stretch of music
    // alone, before the effect or after it.
    const size_t beforeEffect = frameAt(placeBefore) - runs[0].first;
    const size_t afterEffect = runs[0].end - frameAt(placeAfter + kEffect + kLag);
    // The effect may start right after the music does, leaving almost nothing before it, so the
    // longer stretch serves as the reference.
    const int alone = beforeEffect > afterEffect ? peakLevel(out, runs[0].first, frameAt(placeBefore))
                                                 : peakLevel(out, frameAt(placeAfter + kEffect + kLag), runs[0].end);
    const int mixed = peakLevel(out, runs[0].first, runs[0].end);
    // Multiplying first keeps the quarter in integer arithmetic: a level of 8000 alone asks for
    // more than 10000 mixed.
    EXPECT_GT(mixed, alone * 5 / 4);
}

} // namespace
} // namespace rooktest
