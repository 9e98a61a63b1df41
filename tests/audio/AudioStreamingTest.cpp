// Files longer than the whole-buffer limit stream through three buffers refilled by the
// player's own thread: heard without gaps, seekable, looping, and finishing once.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "rook/audio/AudioCache.h"
#include "rook/audio/AudioEngine.h"
#include "rook/audio/AudioEngineImpl.h"
#include "tests/audio/AudioEngineFixture.h"

using rook::experimental::AudioCache;
using rook::experimental::AudioEngine;
using rook::experimental::AudioEngineImpl;
using State = rook::experimental::AudioEngine::InstanceState;

namespace rooktest {
namespace {

// 96 kHz stereo: 1 MiB of PCM is 2.73 s, so a few seconds are enough to stream.
constexpr int kStreamRate = 96000;

// Tone segments of (seconds, frequency) one after another, stereo at kStreamRate.
std::string writeSegments(const TempDir& dir, const std::string& name,
                          std::initializer_list<std::pair<double, double>> segments)
{
    PcmAudio audio;
    audio.sampleRate = kStreamRate;
    audio.channels = 2;
    double phase = 0;
    for (auto [seconds, frequency] : segments) {
        const size_t frames = static_cast<size_t>(seconds * kStreamRate);
        for (size_t i = 0; i < frames; ++i) {
            const auto value = static_cast<int16_t>(std::lrint(16000 * std::sin(phase)));
            audio.samples.push_back(value);
            audio.samples.push_back(value);
            phase += 2 * M_PI * frequency / kStreamRate;
        }
    }
    const std::string path = dir.path() + name;
    EXPECT_TRUE(writePcm(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, audio));
    return path;
}

class AudioStreamingTest : public AudioEngineFixture {};

TEST_F(AudioStreamingTest, LongFileStreamsWithoutGapsAndFinishesOnceOnTheEngineThread)
{
    const std::string path = writeSegments(dir, "long.wav", {{3.0, 440.0}});
    int calls = 0;
    std::thread::id callbackThread;
    const int id = AudioEngine::play2d(path);
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int, const std::string& file) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        // The callback may drop the file's data while the stream's player winds down.
        AudioEngine::uncache(file);
    });
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 3.0f);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }, 10.0));
    runFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u) << "no silence in the middle";
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), 3.0, 0.02);
    EXPECT_LT(longestQuietRun(out, runs[0].first, runs[0].end), 10u);
    EXPECT_NEAR(toneFrequency(out, runs[0].first, runs[0].end), 440.0, 1.0);
}

// The sound runs of the audio one after another, without the silence between them (the gaps a
// busy machine leaves when the refill thread comes late).
PcmAudio soundOnly(const PcmAudio& audio)
{
    PcmAudio sound;
    sound.sampleRate = audio.sampleRate;
    sound.channels = audio.channels;
    for (const SoundRun& run : soundRuns(audio))
        sound.samples.insert(sound.samples.end(), audio.samples.begin() + run.first * audio.channels,
                             audio.samples.begin() + run.end * audio.channels);
    return sound;
}

TEST_F(AudioStreamingTest, SetCurrentTimeSeeksTheStream)
{
    // Two seconds at 440 Hz, then two at 880 Hz.
    const std::string path = writeSegments(dir, "two-parts.wav", {{2.0, 440.0}, {2.0, 880.0}});
    const int id = AudioEngine::play2d(path);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    // The stream's time moves on as its buffers play out: at least 0.3 s were heard, however
    // late the mixer renders.
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getCurrentTime(id) >= 0.3f; }, 20.0));
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, 4.0f)) << "the duration itself is past the end";
    EXPECT_FALSE(AudioEngine::setCurrentTime(id, -1.0f));
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 2.5f));
    // From the new place on (it moves on as the buffers queued after the seek play out).
    const float reported = AudioEngine::getCurrentTime(id);
    EXPECT_GE(reported, 2.5f);
    EXPECT_LT(reported, 4.0f);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::ERROR; }, 20.0));

    // What was heard: 440 Hz for what played before the seek and the up to 0.15 s already
    // queued, then the last 1.5 s of the file at 880 Hz.
    const PcmAudio heard = soundOnly(endAndRead());
    const size_t window = heard.sampleRate / 50;
    ASSERT_GT(heard.frames(), 20 * window);
    size_t change = 0;
    while (change + window <= heard.frames() && toneFrequency(heard, change, change + window) < 660.0)
        change += window;
    ASSERT_LT(change + window, heard.frames()) << "no 880 Hz heard";
    const double before = change / double(heard.sampleRate);
    const double after = (heard.frames() - change) / double(heard.sampleRate);
    EXPECT_GT(before, 0.3 - 0.02);
    EXPECT_LT(before, 2.0);
    EXPECT_NEAR(after, 1.5, 0.03);
    EXPECT_NEAR(toneFrequency(heard, 0, change - window), 440.0, 2.0);
    EXPECT_NEAR(toneFrequency(heard, change + window, heard.frames()), 880.0, 2.0);
}

// Starves the one stream playing, as a busy machine does when the refill thread comes late:
// OpenAL stops a streaming source whose queue has run dry, every queued buffer processed,
// which is how alSourceStop leaves it too. It stops the stream when its queue is full (the
// refill thread gave back every buffer that played), so that more than two chunks are lost;
// a stream that ran dry by itself is waited for until it plays again. The source, or 0 when
// no stream played within the deadline.
ALuint starveThePlayingStream()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // OpenAL Soft names sources with small numbers from 1.
        for (ALuint source = 1; source < 1024; ++source) {
            ALint type = 0, state = 0, processed = 0;
            if (!alIsSource(source))
                continue;
            alGetSourcei(source, AL_SOURCE_TYPE, &type);
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            if (type == AL_STREAMING && state == AL_PLAYING && processed == 0) {
                alSourceStop(source);
                return source;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

ALint sourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A looping stream that runs dry plays on, wraps to the start of the file and never finishes.
TEST_F(AudioStreamingTest, LoopingStreamWrapsAndPlaysOnAfterRunningDry)
{
    const std::string path = writeSegments(dir, "loop.wav", {{2.8, 440.0}});
    bool finished = false;
    const int id = AudioEngine::play2d(path, true);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getCurrentTime(id) >= 1.0f; }, 20.0));
    const ALuint source = starveThePlayingStream();
    ASSERT_NE(source, 0u);
    EXPECT_TRUE(runUntil([&] { return sourceState(source) == AL_PLAYING; }, 20.0))
        << "the refilled stream was started again";
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    // The stream's time goes back to 0 at the end of the file, and the stream plays on.
    float last = AudioEngine::getCurrentTime(id);
    EXPECT_TRUE(runUntil([&] {
        const float now = AudioEngine::getCurrentTime(id);
        const bool wrapped = now < last;
        last = now;
        return wrapped;
    }, 20.0)) << "the stream's time went back to 0";
    EXPECT_TRUE(capture.waitForOutput([](const PcmAudio& out) { return heardSeconds(out) > 3.0; }));
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::stop(id);
    EXPECT_FALSE(finished);

    // More than the file's 2.8 s heard, so the loop went on from the start of the file.
    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(heardSeconds(out), 3.0);
    EXPECT_NEAR(toneFrequency(out, runs.back().first, runs.back().end), 440.0, 1.0);
}

// A stream that runs dry plays the rest of its file after the silence, then finishes once.
TEST_F(AudioStreamingTest, AStreamThatRunsDryPlaysOnToItsEndAndFinishesOnce)
{
    const std::string path = writeSegments(dir, "long.wav", {{3.0, 440.0}});
    int calls = 0;
    const int id = AudioEngine::play2d(path);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getCurrentTime(id) >= 0.8f; }, 20.0));
    const ALuint source = starveThePlayingStream();
    ASSERT_NE(source, 0u);
    ASSERT_TRUE(runUntil([&] { return sourceState(source) == AL_PLAYING; }, 20.0));
    EXPECT_EQ(calls, 0) << "running dry is not the end";
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }, 20.0));
    runFor(0.2);
    EXPECT_EQ(calls, 1);

    // The whole file but the chunks that were queued when the source stopped (three of 0.05 s,
    // the first of them partly played): nothing lost beyond them, however often a busy machine
    // let the stream run dry, and nothing played twice.
    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out);
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(heardSeconds(out), 3.0 - 0.16);
    EXPECT_LT(heardSeconds(out), 3.0 - 0.05 + 0.02);
    EXPECT_NEAR(toneFrequency(out, runs.back().first, runs.back().end), 440.0, 1.0);
}

TEST_F(AudioStreamingTest, StreamedFramesFollowOnExactlyAfterTheQueuedChunks)
{
    // A slow sawtooth: every frame one step up. A frame skipped or repeated where the refill
    // thread takes over from the first chunks bends the ramp the output follows.
    PcmAudio ramp;
    ramp.sampleRate = kStreamRate;
    ramp.channels = 2;
    const size_t frames = size_t(2.8 * kStreamRate);
    for (size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<int16_t>(int(i % 3000) * 8 - 12000);
        ramp.samples.push_back(value);
        ramp.samples.push_back(value);
    }
    const std::string path = dir.path() + "ramp.wav";
    ASSERT_TRUE(writePcm(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ramp));
    const int id = AudioEngine::play2d(path);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; }));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(id) == State::ERROR; }));

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out, 0, 1);
    ASSERT_FALSE(runs.empty());
    // Rising steps (the falls of the sawtooth left out) stay within the rounding of the
    // resampled ramp.
    int smallest = 1 << 20, largest = 0;
    for (size_t frame = runs[0].first + 100; frame + 100 < runs.back().end; ++frame) {
        const int step = out.at(frame + 1) - out.at(frame);
        if (step <= 0 || step > 1000)
            continue;
        smallest = std::min(smallest, step);
        largest = std::max(largest, step);
    }
    EXPECT_LE(largest - smallest, 3) << "steps from " << smallest << " to " << largest;
}

class AudioCacheSizeTest : public SilentAudioEngineFixture {
protected:
    // Decodes the file through an implementation of the test's own; the record once loaded.
    const AudioCache* load(AudioEngineImpl& impl, const std::string& path)
    {
        bool done = false;
        bool ok = false;
        const AudioCache* cache = impl.preload(path, [&](bool success) {
            done = true;
            ok = success;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        EXPECT_TRUE(ok);
        return cache;
    }
};

TEST_F(AudioCacheSizeTest, OneMebibyteDecodesWholeAndOneFrameMoreStreams)
{
    // The worker pool belongs to the engine's front.
    ASSERT_TRUE(AudioEngine::lazyInit());
    auto* impl = new AudioEngineImpl();
    ASSERT_TRUE(impl->init());

    struct Case {
        int rate;
        int channels;
        long frames;
        bool streams;
        uint32_t chunkFrames;
    };
    const Case cases[] = {
        {44100, 2, 262144, false, 0},
        {44100, 2, 262145, true, 2205},
        {22050, 1, 524288, false, 0},
        {22050, 1, 524289, true, 1102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " frames");
        const std::string path = dir.path() + std::to_string(c.rate) + "-" + std::to_string(c.frames) + ".wav";
        ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.rate, c.channels, double(c.frames) / c.rate));
        const AudioCache* cache = load(*impl, path);
        EXPECT_EQ(cache->getState(), AudioCache::State::READY);
        EXPECT_EQ(cache->isStreaming(), c.streams);
        EXPECT_EQ(cache->getQueueBufferFrames(), c.chunkFrames);
        EXPECT_EQ(cache->getTotalFrames(), uint32_t(c.frames));
        EXPECT_FLOAT_EQ(cache->getDuration(), float(c.frames) / float(c.rate));
        EXPECT_EQ(cache->getFramesRead(), c.streams ? 0u : uint32_t(c.frames));
    }
    impl->release();
}

} // namespace
} // namespace rooktest
