/*
 * Test tones are written and read back through libsndfile, and what OpenAL Soft plays is caught in
 * a WAV file and measured. One process-wide link does the catching: a WaveCapture points it into a
 * temporary directory of its own, and its destructor points it back to /dev/null. readPcm then
 * returns the samples, which the measuring functions scan frame by frame on one channel.
 */
#include "tests/support/AudioFiles.h"

#include "ios/AudioPlayer.h"

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rooktest {

bool writeTone(const std::string& path, int format, int sampleRate, int channels, double seconds, double frequency,
               double amplitude)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(std::llround(seconds * sampleRate));
    std::vector<double> block(static_cast<size_t>(4096) * channels);
    sf_count_t written = 0;
    while (written < frames) {
        const sf_count_t n = std::min<sf_count_t>(4096, frames - written);
        for (sf_count_t i = 0; i < n; ++i) {
            // The phase comes from the frame's position in the whole tone, so the sine runs on
            // without a jump where two blocks meet. On libsndfile's normalised scale 1.0 is full
            // level: an amplitude of 0.5 peaks near 16384 in a 16-bit file.
            const double value = amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(written + i) / sampleRate);
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(i) * channels + c] = value;
        }
        sf_writef_double(file, block.data(), n);
        written += n;
    }
    sf_close(file);
    return true;
}

bool writePcm(const std::string& path, int format, const PcmAudio& audio)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_writef_short(file, audio.samples.data(), static_cast<sf_count_t>(audio.frames()));
    sf_close(file);
    return true;
}

PcmAudio readPcm(const std::string& path)
{
    PcmAudio audio;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    // Reading goes on until no frames come, so the length in info.frames is not relied on.
    std::vector<int16_t> block(static_cast<size_t>(4096) * info.channels);
    for (;;) {
        const sf_count_t n = sf_readf_short(file, block.data(), 4096);
        if (n <= 0)
            break;
        // n counts frames while the vector counts samples: 1000 stereo frames append 2000 values.
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + n * info.channels);
    }
    sf_close(file);
    return audio;
}

namespace {

// OpenAL Soft reads its configuration once per process, so one configuration serves every
// capture of the process: its wave back end writes to a link in a directory of the process,
// which each capture points at its own output file (or at /dev/null, where nothing listens).
class WaveRoute {
public:
    static WaveRoute& shared()
    {
        static WaveRoute route;
        return route;
    }
    void pointAt(const std::string& target)
    {
        std::error_code ec;
        // create_symlink fails when the name is taken, so the old link goes first. That removal
        // may find nothing to remove; its result is overwritten by that of the creation, the one
        // that counts.
        std::filesystem::remove(_link, ec);
        std::filesystem::create_symlink(target, _link, ec);
        if (ec)
            throw std::runtime_error("cannot route the OpenAL output: " + ec.message());
    }

private:
    WaveRoute()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rook-audio-route-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        _directory = pattern + "/";
        _link = _directory + "output.wav";
        const std::string config = _directory + "alsoft.conf";
        std::ofstream out(config);
        out << "[general]\n"
            << "drivers = wave\n"
            << "frequency = " << WaveCapture::kSampleRate << "\n"
            << "channels = stereo\n"
            << "sample-type = int16\n"
            << "dither = false\n"
            << "[wave]\n"
            << "file = " << _link << "\n";
        // Closing flushes the text to disk before ALSOFT_CONF names the file. The final 1 in both
        // setenv calls replaces a value already in the environment.
        out.close();
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        pointAt("/dev/null");
    }
    // A forked child that exits leaves the directory to the process that made it.
    ~WaveRoute()
    {
        if (::getpid() != _maker)
            return;
        std::error_code ec;
        std::filesystem::remove_all(_directory, ec);
    }

    const pid_t _maker = ::getpid();
    std::string _directory;
    std::string _link;
};

} // namespace

WaveCapture::WaveCapture(bool toFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rook-audio-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    _directory = pattern + "/";
    _output = _directory + "output.wav";
    // The output file does not exist yet; until something creates it, read() gives empty audio
    // with zero rate and channels.
    WaveRoute::shared().pointAt(toFile ? _output : "/dev/null");
}

WaveCapture::~WaveCapture()
{
    WaveRoute::shared().pointAt("/dev/null");
    std::error_code ec;
    std::filesystem::remove_all(_directory, ec);
}

bool WaveCapture::waitForOutput(const std::function<bool(const PcmAudio&)>& done, double timeout) const
{
    const auto start = std::chrono::steady_clock::now();
    // The whole file is read again on each round. done is asked before the clock is checked, so it
    // runs at least once even with a timeout of 0, and it has to cope with empty audio.
    while (!done(read())) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeout)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool waitDeliveringPlayerCalls(const std::function<bool()>& done, double timeout)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > timeout)
            return false;
        // Delivery happens between two checks of done, so done may wait for something those calls
        // set; when it already holds, nothing is delivered.
        ios::AudioPlayer::deliverPendingCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

double heardSeconds(const PcmAudio& audio)
{
    size_t frames = 0;
    for (const SoundRun& run : soundRuns(audio))
        frames += run.length();
    return audio.sampleRate ? frames / double(audio.sampleRate) : 0.0;
}

int peakLevel(const PcmAudio& audio, size_t from, size_t to, int channel)
{
    int peak = 0;
    to = std::min(to, audio.frames());
    for (size_t frame = from; frame < to; ++frame)
        peak = std::max(peak, std::abs(static_cast<int>(audio.at(frame, channel))));
    return peak;
}

std::vector<SoundRun> soundRuns(const PcmAudio& audio, int threshold, size_t bridge, int channel)
{
    std::vector<SoundRun> runs;
    const size_t frames = audio.frames();
    for (size_t frame = 0; frame < frames; ++frame) {
        if (std::abs(static_cast<int>(audio.at(frame, channel))) <= threshold)
            continue;
        // frame - end is the number of quiet frames since the last loud one. With a bridge of 200
        // and a run ending at 100, a loud frame at 299 extends the run and one at 300 starts
        // another. A 440 Hz tone at 44100 Hz crosses zero about every 50 frames, so it stays one
        // run.
        if (!runs.empty() && frame - runs.back().end < bridge)
            runs.back().end = frame + 1;
        else
            runs.push_back({frame, frame + 1});
    }
    return runs;
}

double toneFrequency(const PcmAudio& audio, size_t from, size_t to, int channel)
{
    to = std::min(to, audio.frames());
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t frame = from + 1; frame < to; ++frame) {
        // A sample of exactly 0 counts as the upper side, so -5, 0, 5 is one crossing and not two.
        if (audio.at(frame - 1, channel) < 0 && audio.at(frame, channel) >= 0) {
            if (crossings == 0)
                first = frame;
            last = frame;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // n crossings enclose n - 1 periods: crossings at frames 100, 200 and 300 at 44100 Hz give 2 *
    // 44100 / 200 = 441 Hz. Fewer than two enclose no period, hence the 0 above.
    return (crossings - 1) * static_cast<double>(audio.sampleRate) / static_cast<double>(last - first);
}

size_t longestQuietRun(const PcmAudio& audio, size_t from, size_t to, int threshold, int channel)
{
    to = std::min(to, audio.frames());
    size_t longest = 0;
    size_t current = 0;
    for (size_t frame = from; frame < to; ++frame) {
        if (std::abs(static_cast<int>(audio.at(frame, channel))) <= threshold) {
            longest = std::max(longest, ++current);
        } else {
            current = 0;
        }
    }
    return longest;
}

} // namespace rooktest
