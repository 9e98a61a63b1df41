// The audio engine on OpenAL Soft's wave-file back end (or its null back end), with the
// engine thread's scheduler run by hand while the sound plays in real time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {

class AudioEngineFixture : public ::testing::Test {
protected:
    explicit AudioEngineFixture(bool toFile = true) : capture(toFile) {}

    // Makes the director first: it takes over the log's sink when it starts.
    void SetUp() override;
    void TearDown() override;

    // Runs the engine thread's scheduler in 10 ms steps for `seconds` of real time.
    void runFor(double seconds);
    // The same until `done` answers true; false when `timeout` seconds passed first.
    bool runUntil(const std::function<bool()>& done, double timeout = 10.0);
    // Ends the engine (closing the device, which completes the output file) and reads it.
    PcmAudio endAndRead();

    // A 16-bit WAV tone in the temporary directory.
    std::string tone(const std::string& name, double seconds, double frequency = 440.0, double amplitude = 0.5,
                     int sampleRate = 44100, int channels = 1);

    WaveCapture capture;
    TempDir dir;
};

// The same on the null back end, for tests that only look at the engine's book-keeping.
class SilentAudioEngineFixture : public AudioEngineFixture {
protected:
    SilentAudioEngineFixture() : AudioEngineFixture(false) {}
};

// Lines written to standard output while it lives (the audio back end's log lines).
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    // Stops capturing (once) and returns what was written.
    const std::string& text();
    bool contains(const std::string& needle) { return text().find(needle) != std::string::npos; }

private:
    bool _capturing = true;
    std::string _text;
};

} // namespace rooktest
