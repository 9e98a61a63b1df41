// Sound for audio tests: tone files written with libsndfile, OpenAL Soft's output routed to a
// WAV file and read back, and measurements of what was heard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rooktest {

// 16-bit interleaved samples.
struct PcmAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0.0; }
    int16_t at(size_t frame, int channel = 0) const { return samples[frame * channels + channel]; }
};

// Writes a sine tone with libsndfile: `format` is libsndfile's major type | encoding (for
// example SF_FORMAT_WAV | SF_FORMAT_PCM_16). Returns whether the file was written.
bool writeTone(const std::string& path, int format, int sampleRate, int channels, double seconds,
               double frequency = 440.0, double amplitude = 0.5);
// Writes 16-bit samples as they are.
bool writePcm(const std::string& path, int format, const PcmAudio& audio);
// Reads a sound file as 16-bit samples through libsndfile; empty when it does not open.
PcmAudio readPcm(const std::string& path);

// Routes OpenAL Soft's output into a WAV file of its own (or, with `toFile` false, nowhere) for
// the devices opened while it lives: the process's first capture writes an OpenAL Soft
// configuration (wave back end, 44.1 kHz stereo 16-bit, no dithering) and points ALSOFT_CONF and
// ALSOFT_DRIVERS at it; make it before the process's first OpenAL call, since OpenAL Soft reads
// its configuration once. One capture at a time; a device opened before it writes elsewhere.
class WaveCapture {
public:
    static constexpr int kSampleRate = 44100;

    explicit WaveCapture(bool toFile = true);
    ~WaveCapture();
    const std::string& directory() const { return _directory; }
    const std::string& outputPath() const { return _output; }
    // The written output; complete once the OpenAL device has been closed.
    PcmAudio read() const { return readPcm(_output); }
    // Waits up to `timeout` seconds until the output written so far satisfies `done`; whether
    // it did. The mixer writes as it renders, late on a busy machine: a test that waits for what
    // was heard rather than for a time does not depend on its turn coming.
    bool waitForOutput(const std::function<bool(const PcmAudio&)>& done, double timeout = 20.0) const;

    WaveCapture(const WaveCapture&) = delete;
    WaveCapture& operator=(const WaveCapture&) = delete;

private:
    std::string _directory;
    std::string _output;
};

// Waits up to `timeout` seconds for `done`, delivering the long-audio players' queued delegate
// calls as the main run loop does; whether `done` answered true.
bool waitDeliveringPlayerCalls(const std::function<bool()>& done, double timeout = 10.0);

// ---- measurements (channel 0 unless said otherwise) ----

// Largest absolute sample in frames [from, to).
int peakLevel(const PcmAudio& audio, size_t from = 0, size_t to = SIZE_MAX, int channel = 0);

// A stretch of frames whose level stays above `threshold`, allowing quiet gaps shorter than
// `bridge` frames (the zero crossings of a tone).
struct SoundRun {
    size_t first = 0;
    size_t end = 0; // one past the last loud frame
    size_t length() const { return end - first; }
};
std::vector<SoundRun> soundRuns(const PcmAudio& audio, int threshold = 200, size_t bridge = 200, int channel = 0);

// Seconds of sound: the lengths of the sound runs (defaults of soundRuns) added up.
double heardSeconds(const PcmAudio& audio);

// Frequency of a tone in frames [from, to) from its rising zero crossings.
double toneFrequency(const PcmAudio& audio, size_t from, size_t to, int channel = 0);

// The longest run of frames with |sample| <= threshold in [from, to).
size_t longestQuietRun(const PcmAudio& audio, size_t from, size_t to, int threshold = 200, int channel = 0);

} // namespace rooktest
