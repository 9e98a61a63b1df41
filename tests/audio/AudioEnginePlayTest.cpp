// The audio engine heard through OpenAL's wave writer: length, pitch, volume, looping, mixing
// and pausing of whole-buffer sounds, and the finish callback.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "rook/audio/AudioEngine.h"
#include "tests/audio/AudioEngineFixture.h"

using rook::experimental::AudioEngine;
using State = rook::experimental::AudioEngine::InstanceState;

namespace rooktest {
namespace {

// Power of one frequency in frames [from, to) (Goertzel), relative to the block's length.
double tonePower(const PcmAudio& audio, size_t from, size_t to, double frequency)
{
    // The angle the tone advances per frame: at 44100 frames a second, 440 Hz gives about 0.0627
    // radians. The product is a double before the division, so an integer sample rate truncates
    // nothing.
    const double w = 2.0 * M_PI * frequency / audio.sampleRate;
    double s1 = 0, s2 = 0;
    for (size_t frame = from; frame < to; ++frame) {
        const double s = audio.at(frame) + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The last two states are enough for the squared magnitude at w, without complex numbers.
    // Divided by the frame count, a steady sine of amplitude A gives about A / 2 over whole
    // cycles, whatever the block's length. An empty range would divide zero by zero, so callers
    // need to > from.
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return std::sqrt(power) / static_cast<double>(to - from);
}

class AudioEnginePlayTest : public AudioEngineFixture {};

TEST_F(AudioEnginePlayTest, ToneOncePlaysItsLengthAndPitchAndCallsFinishOnceOnTheEngineThread)
{
    const std::string path = tone("tone.wav", 0.5);
    int calls = 0;
    // No id that passes the ASSERT_GE below can equal this, so a callback that never ran cannot
    // satisfy the later comparison.
    int finishedId = -2;
    std::string finishedPath;
    std::thread::id callbackThread;
    const int id = AudioEngine::play2d(path);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::INITIALIZING);
    // Set before the first scheduler pass, so the finish cannot slip by unobserved. The lambda
    // writes to this test's locals, which is why the sound must end, or the engine be closed,
    // before they go out of scope.
    AudioEngine::setFinishCallback(id, [&](int audioID, const std::string& file) {
        ++calls;
        finishedId = audioID;
        finishedPath = file;
        callbackThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // runUntil returned at the first call, so these further passes are what give a wrong second
    // call time to show up.
    runFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finishedId, id);
    EXPECT_EQ(finishedPath, path);
    // The fixture runs the scheduler on the test's own thread, so that is the engine thread here.
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // The id of a finished instance is no longer known, and getState answers ERROR for it. The
    // tests below wait for this value as the sign that a sound has ended.
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    // Closes the engine, so its state has to be checked before this.
    const PcmAudio out = endAndRead();
    ASSERT_EQ(out.sampleRate, WaveCapture::kSampleRate);
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u);
    // Within 10 ms of the file's length; the bridge of the run measure leaves out at most the
    // quiet start and end of one cycle.
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), 0.5, 0.01);
    EXPECT_NEAR(toneFrequency(out, runs[0].first, runs[0].end), 440.0, 1.0);
}

TEST_F(AudioEnginePlayTest, HalfVolumeHalvesThePeak)
{
    const std::string path = tone("tone.wav", 0.3);
    const int loud = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_GE(loud, 0);
    // The loud sound must be over before the soft one starts, or the two would mix and the first
    // peak would not be that of full volume alone.
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(loud) == State::ERROR; }));
    const int soft = AudioEngine::play2d(path, false, 0.5f);
    ASSERT_GE(soft, 0);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(soft), 0.5f);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(soft) == State::ERROR; }));

    // A mixer that falls behind under load may close the gap between the two: compare the
    // first and the last 0.2 s heard.
    const PcmAudio out = endAndRead();
    // There may be one run or two, depending on whether the gap survived. Using front() and back()
    // works for both.
    const auto runs = soundRuns(out);
    ASSERT_FALSE(runs.empty());
    // Shorter than the 0.3 s tones, so each window stays inside its own sound even when the two
    // are joined: the first 0.2 s is loud, the last 0.2 s is soft.
    const size_t window = size_t(0.2 * out.sampleRate);
    const double ratio = double(peakLevel(out, runs.back().end - window, runs.back().end)) /
                         peakLevel(out, runs.front().first, runs.front().first + window);
    EXPECT_NEAR(ratio, 0.5, 0.01);
    // Two tones of 0.3 s make 0.6 s; the wide tolerance allows for a gap of up to 0.4 s between
    // them.
    EXPECT_NEAR((runs.back().end - runs.front().first) / double(out.sampleRate), 0.6, 0.4);
}

TEST_F(AudioEnginePlayTest, LoopingSoundKeepsPlayingPastItsLengthUntilStopped)
{
    const std::string path = tone("short.wav", 0.2);
    bool finished = false;
    const int id = AudioEngine::play2d(path, true);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    EXPECT_TRUE(AudioEngine::isLoop(id));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    // Until 0.8 s of it were heard (the mixer renders late on a busy machine).
    ASSERT_TRUE(capture.waitForOutput([](const PcmAudio& out) {
        // The output is still growing here and may hold no sound yet, so emptiness is tested
        // before runs[0] is read. More than 0.8 s of a 0.2 s file means that it wrapped several
        // times.
        const auto runs = soundRuns(out);
        return !runs.empty() && runs[0].length() > 0.8 * out.sampleRate;
    }));
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::stop(id);
    // The stop counts at once, without a scheduler pass in between.
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    // These passes give a wrongly kept callback its chance to run.
    runFor(0.1);
    EXPECT_FALSE(finished) << "a stopped instance never calls its finish callback";

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u) << "the loop wraps without a gap";
    EXPECT_GT(runs[0].length() / double(out.sampleRate), 0.75);
}

TEST_F(AudioEnginePlayTest, TwoSoundsMix)
{
    const std::string low = tone("low.wav", 0.5, 440.0, 0.3);
    const std::string high = tone("high.wav", 0.5, 660.0, 0.3);
    const int a = AudioEngine::play2d(low);
    const int b = AudioEngine::play2d(high);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    // Both count although no scheduler pass has run yet, so instances that are still loading are
    // included.
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 2);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getPlayingAudioCount() == 0; }));

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u);
    const size_t middle = (runs[0].first + runs[0].end) / 2;
    // 8820 frames around the middle, where both tones sound even if one started a little late. At
    // 44100 frames a second this is 0.2 s and holds 88, 132 and 110 whole cycles of 440, 660 and
    // 550 Hz, so the tones barely leak into each other's measurement.
    const size_t from = middle - 4410, to = middle + 4410;
    const double at440 = tonePower(out, from, to, 440.0);
    const double at660 = tonePower(out, from, to, 660.0);
    // Neither file contains 550 Hz, so this is the background level that the two real tones must
    // clearly exceed.
    const double at550 = tonePower(out, from, to, 550.0);
    EXPECT_GT(at440, 20 * at550);
    EXPECT_GT(at660, 20 * at550);
    EXPECT_NEAR(at440 / at660, 1.0, 0.1);
}

TEST_F(AudioEnginePlayTest, PauseLeavesSilenceAndResumeGoesOn)
{
    const std::string path = tone("tone.wav", 0.6);
    const int id = AudioEngine::play2d(path);
    // A loading instance ignores pause.
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::INITIALIZING);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getCurrentTime(id) > 0.12f; }));
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    // Read after the pause, so that it can be compared with the place half a second of silence
    // later.
    const float pausedAt = AudioEngine::getCurrentTime(id);
    EXPECT_GT(pausedAt, 0.1f);
    // Paused until the output holds half a second of silence after the sound (waited for as
    // it is rendered, not for a time).
    ASSERT_TRUE(capture.waitForOutput([](const PcmAudio& out) {
        const auto runs = soundRuns(out);
        return !runs.empty() && out.frames() - runs.back().end > 0.5 * out.sampleRate;
    }));
    // One scheduler step while paused: the pass that would notice an ended sound must not take
    // this one for ended.
    runFor(0.01);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED) << "a paused sound does not end";
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), pausedAt, 0.001);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::ERROR; }));

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 2u);
    const double gap = (runs[1].first - runs[0].end) / double(out.sampleRate);
    EXPECT_GT(gap, 0.45);
    // The parts before and after the pause add up to the file's 0.6 s, so the pause neither
    // dropped nor repeated any sound.
    EXPECT_NEAR((runs[0].length() + runs[1].length()) / double(out.sampleRate), 0.6, 0.02);
}

TEST_F(AudioEnginePlayTest, SeekWithinAWholeBufferSound)
{
    const std::string path = tone("tone.wav", 1.0);
    const int id = AudioEngine::play2d(path);
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, 0.5f)) << "not while loading";
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    EXPECT_TRUE(AudioEngine::setCurrentTime(id, 0.8f));
    // Not an exact comparison, because the sound plays on between the two calls.
    EXPECT_GE(AudioEngine::getCurrentTime(id), 0.8f);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::ERROR; }));

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u);
    // The short start before the seek plus the last 0.2 s. Had the seek been ignored, the run
    // would be about 1.0 s long.
    EXPECT_LT(runs[0].length() / double(out.sampleRate), 0.4);
}

} // namespace
} // namespace rooktest
