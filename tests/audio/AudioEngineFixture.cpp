/*
 * Runs the audio engine in tests without a main loop. runUntil stands in for the loop by updating
 * the director's scheduler with real elapsed time, and runFor is built on it. Sounds are written
 * into the test's own directory. TearDown ends the engine and resets what survives that, so tests
 * do not affect each other.
 */
#include "tests/audio/AudioEngineFixture.h"

#include <sndfile.h>

#include <chrono>
#include <thread>

#include "rook/audio/AudioEngine.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"

namespace rooktest {

void AudioEngineFixture::SetUp()
{
    rook::Director::getInstance();
}

void AudioEngineFixture::TearDown()
{
    using rook::experimental::AudioEngine;
    AudioEngine::end();
    // What the engine keeps for the process across an end goes back to how a process starts.
    AudioEngine::setEnabled(true);
    AudioEngine::setMaxAudioInstance(24);
}

void AudioEngineFixture::runFor(double seconds)
{
    // The condition never holds, so the timeout always ends the run.
    runUntil([] { return false; }, seconds);
}

bool AudioEngineFixture::runUntil(const std::function<bool()>& done, double timeout)
{
    auto* scheduler = rook::Director::getInstance()->getScheduler();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (;;) {
        // Checked before the time limit and the update, so a condition that already holds runs no
        // frame.
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - start).count() >= timeout)
            return false;
        scheduler->update(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

PcmAudio AudioEngineFixture::endAndRead()
{
    rook::experimental::AudioEngine::end();
    return capture.read();
}

std::string AudioEngineFixture::tone(const std::string& name, double seconds, double frequency, double amplitude,
                                     int sampleRate, int channels)
{
    const std::string path = dir.path() + name;
    // EXPECT rather than ASSERT, which needs a function returning void.
    EXPECT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, sampleRate, channels, seconds, frequency, amplitude));
    return path;
}

StdoutCapture::StdoutCapture()
{
    ::testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture()
{
    // Closes a capture nobody read; googletest allows one at a time.
    text();
}

const std::string& StdoutCapture::text()
{
    // The capture can be fetched once, so later calls return the kept text.
    if (_capturing) {
        _capturing = false;
        _text = ::testing::internal::GetCapturedStdout();
    }
    return _text;
}

} // namespace rooktest
