// The sound engine of the simple audio interface: effects on grouped OpenAL sources from
// buffers loaded per sound id, sources reserved by sound-source objects, the buffer manager.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ios/NotificationCenter.h"
#include "rook/audio/simple/RABufferManager.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/audio/simple/RASoundSource.h"
#include "rook/foundation/AutoreleasePool.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {
namespace {

// Gives each test an engine of its own, loads generated tones or raw samples into its sound ids
// and checks how requests to play are shared out among the OpenAL sources. playSound takes the
// sound id, group, pitch, pan, gain and loop flag, and returns the OpenAL name of the source,
// which the tests pass to playing() or back to the engine. Two special results stand for refusals:
// kRASoundMuted when the sound, the group or the engine may not play, and kRANoSourceAvailable
// when no source could be had. The context the engine makes is current, so the tests can call
// OpenAL directly.
class SoundEngineTest : public ::testing::Test {
protected:
    explicit SoundEngineTest(bool toFile = false) : capture(toFile) {}
    void SetUp() override
    {
        engine = new RASoundEngine();
        // A fatal failure here skips the test body, but TearDown still runs and releases the
        // engine.
        ASSERT_TRUE(engine->functioning());
    }
    void TearDown() override
    {
        // Sound source objects from soundSourceForSound wait in the pool and hold sources of the
        // engine, so they go before it does.
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // Null when a test has already released the engine itself to finish its recording.
        if (engine)
            engine->release();
    }

    // Loads a 16-bit WAV tone into the sound id.
    void loadTone(int soundId, double seconds = 0.3, double frequency = 440.0)
    {
        // The id is part of the file name, so tones for different ids do not overwrite each other,
        // and tests can name the file again, as with tone0.wav.
        const std::string path = dir.path() + "tone" + std::to_string(soundId) + ".wav";
        ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, seconds, frequency));
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(engine->loadBuffer(soundId, path));
    }

    // True only for a source that is sounding now: paused and stopped sources both give false.
    bool playing(ALuint source)
    {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    WaveCapture capture;
    TempDir dir;
    // Owned by the fixture through the reference from new.
    RASoundEngine* engine = nullptr;
};

TEST_F(SoundEngineTest, StartsWithThirtyTwoSourcesInOneGroupAndSixtyFourBuffers)
{
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_TRUE(engine->enabled());
    EXPECT_FALSE(engine->mute());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
}

TEST_F(SoundEngineTest, SourcesAreHandedOutInTurnAndTheThirtyThirdCutsTheFirst)
{
    loadTone(0, 1.0);
    std::vector<ALuint> sources;
    // The sounds loop, so all 32 sources are still busy when the 33rd request comes.
    for (int i = 0; i < 33; ++i)
        sources.push_back(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true));
    // Compares every pair among the first 32, so no source was handed out twice before the turn
    // came round.
    for (int i = 0; i < 32; ++i)
        for (int j = i + 1; j < 32; ++j)
            ASSERT_NE(sources[i], sources[j]);
    EXPECT_EQ(sources[32], sources[0]);
    EXPECT_TRUE(playing(sources[0])) << "the source plays the newest sound";
}

TEST_F(SoundEngineTest, NonInterruptibleGroupTakesOnlyQuietSources)
{
    loadTone(0, 1.0);
    // The two sizes add up to the 32 sources there are.
    const int sizes[] = {2, 30};
    engine->defineSourceGroups(sizes, 2);
    EXPECT_EQ(engine->sourceGroupTotal(), 2u);
    engine->setSourceGroupNonInterruptible(0, true);
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_NE(a, b);
    // Both sources of the group are busy. An interruptible group would cut its oldest sound here;
    // this one refuses.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kRANoSourceAvailable);
    engine->stopSound(a);
    // The stopped source is the only quiet one in the group, so it must be the one returned.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), a);
    EXPECT_NE(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, true), kRANoSourceAvailable) << "the other group has room";
}

TEST_F(SoundEngineTest, SilencedGroupStopsAndRefusesUntilItIsLetPlayAgain)
{
    loadTone(0, 1.0);
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_TRUE(playing(a));
    // The flag works as a silencing switch: true stops the group and makes it refuse, false lets
    // it play again.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_FALSE(playing(a));
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_NE(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
}

TEST_F(SoundEngineTest, RequestsOutsideTheTablesAreRefused)
{
    loadTone(0);
    EXPECT_EQ(engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted) << "not loaded";
    // The table starts with ids 0 to 63, so 5000 lies beyond it and -1 before it; both are refused
    // like an empty slot.
    EXPECT_EQ(engine->playSound(5000, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
    EXPECT_EQ(engine->playSound(-1, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
    EXPECT_EQ(engine->playSound(0, 7, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
    EXPECT_FALSE(engine->sourceGroupEnabled(7));
    EXPECT_FALSE(engine->sourceGroupEnabled(-1));
    EXPECT_EQ(engine->soundSourceForSound(0, 7), nullptr);
    EXPECT_FALSE(engine->loadBuffer(-1, dir.path() + "tone0.wav"));

    // Groups that ask for more sources than were made are cut to what is left.
    const int sizes[] = {20, 20, 5};
    engine->defineSourceGroups(sizes, 3);
    EXPECT_NE(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable);
    EXPECT_EQ(engine->playSound(0, 2, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable) << "a group without sources";
    // The list form reads these as sizes 3, 0 and 4: the text counts as 0 and the floating-point
    // 4.0 is accepted. The middle group still exists, so the third keeps its index 2.
    std::vector<rook::Value> values = {rook::Value(3), rook::Value("two"), rook::Value(4.0)};
    engine->defineSourceGroups(values);
    EXPECT_EQ(engine->sourceGroupTotal(), 3u);
    EXPECT_EQ(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable) << "no number counts as 0";
    EXPECT_NE(engine->playSound(0, 2, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable);
}

TEST_F(SoundEngineTest, BufferTableGrowsInStepsOfSixteen)
{
    std::vector<int16_t> pcm(100, 1000);
    // Id 64 is the first one past the 64 slots, so one step is enough: 64 + 16 = 80.
    EXPECT_TRUE(engine->loadBufferFromData(64, pcm.data(), AL_FORMAT_MONO16, 200, 44100));
    EXPECT_EQ(engine->bufferTotal(), 80);
    // Id 100 needs two steps: 96 slots end at id 95, so the table goes on to 112.
    EXPECT_TRUE(engine->loadBufferFromData(100, pcm.data(), AL_FORMAT_MONO16, 200, 44100));
    EXPECT_EQ(engine->bufferTotal(), 112);
    EXPECT_TRUE(engine->validateBufferId(100));
    // Growing the table only adds empty slots; an id between loaded ones is not valid by itself.
    EXPECT_FALSE(engine->validateBufferId(99));
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_FALSE(engine->validateBufferId(3)) << "a failed load leaves the slot failed";
    EXPECT_TRUE(engine->loadBufferFromData(3, pcm.data(), AL_FORMAT_MONO16, 200, 44100)) << "and it is reused";
}

TEST_F(SoundEngineTest, DurationsFollowTheFormat)
{
    // 176400 bytes are one second of 16-bit stereo: 44100 frames of two samples of two bytes.
    std::vector<uint8_t> pcm(176400, 0);
    ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_STEREO16, 176400, 44100));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(0), 1.0f);
    // One byte a frame in 8-bit mono, so 22050 bytes at 22050 Hz last one second.
    ASSERT_TRUE(engine->loadBufferFromData(1, pcm.data(), AL_FORMAT_MONO8, 22050, 22050));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(1), 1.0f);
    // Two bytes a frame: 44100 / 2 = 22050 frames, again one second.
    ASSERT_TRUE(engine->loadBufferFromData(2, pcm.data(), AL_FORMAT_MONO16, 44100, 22050));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(2), 1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(0), 176400);
    EXPECT_EQ(engine->bufferFrequencyInHertz(1), 22050);
    // Id 9 is inside the table but empty, -1 is outside it; both give -1 rather than 0, which
    // could pass for a real length.
    EXPECT_EQ(engine->bufferDurationInSeconds(9), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(9), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-1), -1);
}

TEST_F(SoundEngineTest, UnloadingASoundStopsEverySourceThatPlaysIt)
{
    loadTone(0, 1.0);
    loadTone(1, 1.0, 660.0);
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint other = engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, true);
    // OpenAL does not delete a buffer that is still attached to a source, so each source playing
    // the sound has to let go of it first, not just the latest one.
    ASSERT_TRUE(engine->unloadBuffer(0));
    EXPECT_FALSE(playing(a));
    EXPECT_FALSE(playing(b));
    EXPECT_TRUE(playing(other));
    EXPECT_FALSE(engine->validateBufferId(0));
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRASoundMuted);
    // The first id past the table.
    EXPECT_FALSE(engine->unloadBuffer(64));
}

TEST_F(SoundEngineTest, MasterGainSetWhileMutedAppliesOnUnmute)
{
    engine->setMasterGain(0.8f);
    engine->setMute(true);
    ALfloat listener = -1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    // While muted the new gain is only remembered: masterGain() reports 0.3 at once, but the
    // OpenAL listener stays at 0 until unmuting.
    engine->setMasterGain(0.3f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f) << "nothing audible changes while muted";
    engine->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);
}

TEST_F(SoundEngineTest, DisabledEngineStopsAndRefuses)
{
    loadTone(0, 1.0);
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    engine->setEnabled(false);
    EXPECT_FALSE(playing(a));
    // The loop flag and a loaded sound make no difference: a disabled engine answers as muted, not
    // as short of sources.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kRASoundMuted);
    engine->setEnabled(true);
    EXPECT_NE(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true), kRASoundMuted);
}

TEST_F(SoundEngineTest, PauseAndResumeOneOrAll)
{
    loadTone(0, 1.0);
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    engine->pauseSound(a);
    EXPECT_FALSE(playing(a));
    engine->resumeSound(a);
    EXPECT_TRUE(playing(a));
    engine->pauseAllSounds();
    EXPECT_FALSE(playing(a) || playing(b));
    engine->resumeAllSounds();
    EXPECT_TRUE(playing(a) && playing(b));
    // Stopping, unlike pausing, loses the place: the resume that follows must leave the source
    // silent.
    engine->stopAllSounds();
    engine->resumeSound(a);
    EXPECT_FALSE(playing(a)) << "only paused sources resume";
}

TEST_F(SoundEngineTest, SoundSourceKeepsItsSourceOutOfTheRotationUntilReleased)
{
    loadTone(0, 1.0);
    loadTone(1, 0.5);
    // With two sources in all, reserving one leaves a single source in the rotation, which makes
    // it predictable who gets what.
    const int sizes[] = {2};
    engine->defineSourceGroups(sizes, 1);
    RASoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    // The object is handed out autoreleased. Without a reference of its own it would go when the
    // pool is cleared below, while the test still uses it.
    source->retain();
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FALSE(source->looping());
    const ALuint other = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    EXPECT_NE(other, source->sourceId());
    // The same source twice running: the reserved one is passed over even though it is quiet.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), other);
    // Reserves the last free source through an object that only the pool holds; clearing the pool
    // next gives that source back.
    EXPECT_EQ(engine->soundSourceForSound(0, 0)->sourceId(), other);
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    source->setLooping(true);
    source->setPan(0.5f);
    source->setGain(0.25f);
    EXPECT_TRUE(source->looping());
    EXPECT_FLOAT_EQ(source->pan(), 0.5f);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    source->setMute(true);
    EXPECT_FLOAT_EQ(source->gain(), 0.25f);
    // A gain set while muted is kept and is in force after unmuting, as with the engine's master
    // gain.
    source->setGain(0.5f);
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    // The source object can change to another sound; its duration then follows the new buffer, 0.5
    // s instead of 1.
    source->setSoundId(1);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 0.5f);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play()) << "a disabled source does not play";
    // Read before the release, after which the object may be gone.
    const ALuint reserved = source->sourceId();
    source->release();
    // Both sources are in the rotation again.
    const ALuint first = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    // Two requests go once round a group of two, so the freed source must turn up in one of them,
    // wherever the rotation stands.
    const ALuint second = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    EXPECT_TRUE(first == reserved || second == reserved);
}

TEST_F(SoundEngineTest, FailedPlayWithoutAContextIsAnnounced)
{
    loadTone(0);
    int announced = 0;
    int observer = 0;
    // The address of the local observer serves as the key for removing it later.
    ios::NotificationCenter::defaultCenter().addObserver(&observer, kRANBadAlContext,
                                                         [&](const ios::Notification&) { ++announced; });
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable);
    EXPECT_EQ(announced, 1);
    // The context is put back because the engine's later calls, its release in TearDown among
    // them, work on the current context.
    alcMakeContextCurrent(engine->openALContext());
    // The callback refers to a local counter, so it must be gone before the test returns.
    ios::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(SoundEngineTest, BufferManagerLoadsEachFileOnceAndReusesFreedIds)
{
    // Loads the tone straight into engine id 10 mainly to have its file. The manager knows nothing
    // of that load, so asking without permission to load gives -1.
    loadTone(10);
    const std::string a = dir.path() + "tone10.wav";
    const std::string b = dir.path() + "b.wav";
    const std::string c = dir.path() + "c.wav";
    writeTone(b, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.1);
    writeTone(c, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.1);
    auto* manager = new RABufferManager(engine);
    EXPECT_EQ(manager->bufferForFile(a, false), -1);
    EXPECT_EQ(manager->bufferForFile(a, true), 0);
    EXPECT_EQ(manager->bufferForFile(b, true), 1);
    // The file is already known, so its id comes back and no new one is used.
    EXPECT_EQ(manager->bufferForFile(a, true), 0);
    // Takes id 2 for the attempt and gives it back when the load fails.
    EXPECT_EQ(manager->bufferForFile(dir.path() + "missing.wav", true), -1);
    EXPECT_EQ(manager->bufferForFile(c, true), 2) << "the failed load's id was freed and is taken last-freed first";
    manager->releaseBufferForFile(a);
    // Releasing a file that was not loaded is ignored.
    manager->releaseBufferForFile(dir.path() + "unknown.wav");
    EXPECT_FALSE(engine->validateBufferId(0));
    // Borrows the freed id 0, fails and returns it, so the next load still gets 0.
    EXPECT_EQ(manager->bufferForFile(dir.path() + "missing.wav", true), -1);
    EXPECT_EQ(manager->bufferForFile(a, true), 0) << "the released id comes back";
    manager->release();
}

// Records the output, which the silent base fixture does not do, so that pitch, length and level
// can be measured.
class HeardSoundEngineTest : public SoundEngineTest {
protected:
    HeardSoundEngineTest() : SoundEngineTest(true) {}
};

TEST_F(HeardSoundEngineTest, EffectPlaysAtItsPitchAndGain)
{
    loadTone(0, 0.3, 440.0);
    const ALuint loud = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    while (playing(loud))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A pause heard after it (waited for as the mixer renders it, not for a time).
    ASSERT_TRUE(capture.waitForOutput([](const PcmAudio& out) {
        const auto runs = soundRuns(out);
        return runs.size() == 1 && out.frames() - runs[0].end > 0.05 * out.sampleRate;
    }));
    // An octave up at half gain: half as long, twice the frequency, half the level.
    const ALuint high = engine->playSound(0, 0, 2.0f, 0.0f, 0.5f, false);
    while (playing(high))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Finishes the engine before the recording is read, and clears the pointer so that TearDown
    // does not release it a second time.
    engine->release();
    engine = nullptr;

    const PcmAudio out = capture.read();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), 0.3, 0.01);
    EXPECT_NEAR(runs[1].length() / double(out.sampleRate), 0.15, 0.01);
    EXPECT_NEAR(toneFrequency(out, runs[0].first, runs[0].end), 440.0, 1.0);
    EXPECT_NEAR(toneFrequency(out, runs[1].first, runs[1].end), 880.0, 2.0);
    // The cast makes this a floating-point division; between two integers the ratio would be cut
    // to 0.
    const double ratio = double(peakLevel(out, runs[1].first, runs[1].end)) / peakLevel(out, runs[0].first, runs[0].end);
    EXPECT_NEAR(ratio, 0.5, 0.02);
}

} // namespace
} // namespace rooktest
