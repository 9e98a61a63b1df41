// The decoder reads every supported format to the same 16-bit PCM as libsndfile's own
// converter gives for the file, and real sounds of the freedesktop theme play.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "rook/audio/AudioDecoder.h"
#include "rook/audio/AudioEngine.h"
#include "tests/audio/AudioEngineFixture.h"

using rook::experimental::AudioDecoder;
using rook::experimental::AudioEngine;
using State = rook::experimental::AudioEngine::InstanceState;

namespace rooktest {
namespace {

// The whole file through the decoder, in one exact read.
PcmAudio decodeAll(const std::string& path)
{
    PcmAudio audio;
    AudioDecoder decoder;
    if (!decoder.openFile(path.c_str()))
        return audio;
    audio.sampleRate = int(decoder.getSampleRate());
    audio.channels = int(decoder.getChannelCount());
    audio.samples.resize(size_t(decoder.getTotalFrames()) * audio.channels);
    const uint32_t read = decoder.readExactFrames(decoder.getTotalFrames(), reinterpret_cast<char*>(audio.samples.data()));
    EXPECT_EQ(read, decoder.getTotalFrames());
    return audio;
}

// What sndfile-convert makes of the file as 16-bit WAV.
PcmAudio convertWithSndfile(const TempDir& dir, const std::string& path)
{
    const std::string out = dir.path() + "converted-" + std::filesystem::path(path).filename().string() + ".wav";
    const std::string command = "sndfile-convert -pcm16 '" + path + "' '" + out + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readPcm(out);
}

// Compares two decodings sample by sample; `scaled`: the reference was brought to full scale
// (sndfile-convert normalises MP3 input), so ours is scaled by the ratio of the peaks first
// and may differ by the rounding of that scaling.
void expectSamePcm(const PcmAudio& ours, const PcmAudio& reference, bool scaled)
{
    ASSERT_EQ(ours.sampleRate, reference.sampleRate);
    ASSERT_EQ(ours.channels, reference.channels);
    ASSERT_EQ(ours.samples.size(), reference.samples.size());
    double scale = 1.0;
    int tolerance = 0;
    if (scaled) {
        int oursPeak = 0, refPeak = 0;
        for (size_t i = 0; i < ours.samples.size(); ++i) {
            oursPeak = std::max(oursPeak, std::abs(int(ours.samples[i])));
            refPeak = std::max(refPeak, std::abs(int(reference.samples[i])));
        }
        ASSERT_GT(oursPeak, 0);
        scale = double(refPeak) / oursPeak;
        tolerance = int(std::ceil(scale)) + 1;
    }
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < ours.samples.size(); ++i) {
        const int difference = std::abs(int(std::lrint(ours.samples[i] * scale)) - int(reference.samples[i]));
        if (difference > tolerance)
            ++differing;
        worst = std::max(worst, difference);
    }
    EXPECT_EQ(differing, 0u) << "largest difference " << worst;
}

struct Format {
    const char* name;
    const char* extension;
    int format;
    bool scaledByConverter;
};

const Format kFormats[] = {
    {"Wav16", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
    {"Wav8", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, false},
    {"Wav24", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, false},
    {"WavFloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, false},
    {"Aiff", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, false},
    {"Flac", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, false},
    {"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
    {"Mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true},
};

// Stereo with different tones left (440 Hz) and right (660 Hz), 0.4 s at 44.1 kHz.
std::string writeStereoFixture(const TempDir& dir, const Format& format)
{
    const std::string path = dir.path() + std::string("fixture.") + format.extension;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return path;
    std::vector<double> samples;
    for (int i = 0; i < 17640; ++i) {
        samples.push_back(0.5 * std::sin(2 * M_PI * 440.0 * i / 44100));
        samples.push_back(0.4 * std::sin(2 * M_PI * 660.0 * i / 44100));
    }
    sf_writef_double(file, samples.data(), 17640);
    sf_close(file);
    return path;
}

class AudioDecoderFormatTest : public ::testing::TestWithParam<Format> {
protected:
    TempDir dir;
};

TEST_P(AudioDecoderFormatTest, DecodesLikeTheLibrarysConverter)
{
    const std::string path = writeStereoFixture(dir, GetParam());
    const PcmAudio ours = decodeAll(path);
    ASSERT_EQ(ours.channels, 2);
    EXPECT_EQ(ours.sampleRate, 44100);
    expectSamePcm(ours, convertWithSndfile(dir, path), GetParam().scaledByConverter);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDecoderFormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

const char* const kThemeDirectory = "/usr/share/sounds/freedesktop/stereo/";

TEST(AudioDecoderThemeSoundTest, ThemeSoundsDecodeLikeTheLibrarysConverter)
{
    TempDir dir;
    for (const char* name : {"bell.oga", "complete.oga", "message.oga"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(kThemeDirectory) + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << "sound-theme-freedesktop is installed by scripts/deps.sh";
        const PcmAudio ours = decodeAll(path);
        EXPECT_GT(ours.frames(), 0u);
        expectSamePcm(ours, convertWithSndfile(dir, path), false);
    }
}

class AudioThemeSoundPlayTest : public AudioEngineFixture {};

TEST_F(AudioThemeSoundPlayTest, ThemeSoundsPlayTogetherAndFinish)
{
    const std::string complete = std::string(kThemeDirectory) + "complete.oga";
    const std::string bell = std::string(kThemeDirectory) + "bell.oga";
    int finished = 0;
    const int a = AudioEngine::play2d(complete);
    const int b = AudioEngine::play2d(bell);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) { ++finished; });
    AudioEngine::setFinishCallback(b, [&](int, const std::string&) { ++finished; });
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(a) == State::PLAYING; }));
    EXPECT_NEAR(AudioEngine::getDuration(a), 48022 / 44100.0, 0.001);
    ASSERT_TRUE(runUntil([&] { return finished == 2; }));

    const PcmAudio out = endAndRead();
    const auto runs = soundRuns(out, 100, 4410);
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(peakLevel(out), 1000);
    // The longer sound sets the length heard (its quiet tail may fall under the threshold).
    EXPECT_NEAR((runs.back().end - runs.front().first) / double(out.sampleRate), 1.09, 0.15);
}

} // namespace
} // namespace rooktest

namespace rooktest {
namespace {

TEST(AudioDecoderTest, RefusesBadRequestsWithItsLogLines)
{
    TempDir dir;
    const std::string path = dir.path() + "tone.wav";
    ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.1));
    StdoutCapture out;
    char buffer[64];
    {
        AudioDecoder decoder;
        EXPECT_FALSE(decoder.openFile(nullptr));
        EXPECT_FALSE(decoder.openFile(""));
        EXPECT_EQ(decoder.readFrames(4, buffer), 0u);
        EXPECT_FALSE(decoder.seek(0));
        ASSERT_TRUE(decoder.openFile(path.c_str()));
        EXPECT_EQ(decoder.getTotalFrames(), 800u);
        EXPECT_EQ(decoder.readFrames(0, buffer), 0u);
        EXPECT_EQ(decoder.readFrames(AudioDecoder::INVALID_FRAME_INDEX, buffer), 0u);
        EXPECT_EQ(decoder.readFrames(4, nullptr), 0u);
        EXPECT_FALSE(decoder.seek(AudioDecoder::INVALID_FRAME_INDEX));
        // The last frames: a short read, then silence in the rest of an exact read.
        ASSERT_TRUE(decoder.seek(795));
        memset(buffer, 0x55, sizeof buffer);
        EXPECT_EQ(decoder.readExactFrames(8, buffer), 5u);
        EXPECT_EQ(std::count(buffer + 10, buffer + 16, 0), 6);
        decoder.closeFile();
        EXPECT_TRUE(decoder.isOpened()) << "closing keeps the opened flag";
        EXPECT_EQ(decoder.getTotalFrames(), 0u);
        EXPECT_EQ(decoder.readFrames(4, buffer), 0u);
    }
    const char* lines[] = {
        "E/AudioDecoder (57): (path == nullptr || strlen(path) == 0) failed, message: Invalid path!\n",
        "E/AudioDecoder (136): (!isOpened()) failed, message: decoder isn't openned\n",
        "E/AudioDecoder (179): (!isOpened()) failed, message: decoder isn't openned\n",
        "E/AudioDecoder (138): (framesToRead == 0) failed, message: frameToRead is 0\n",
        "E/AudioDecoder (137): (framesToRead == INVALID_FRAME_INDEX) failed, message: frameToRead is INVALID_FRAME_INDEX\n",
        "E/AudioDecoder (139): (pcmBuf == nullptr) failed, message: pcmBuf is nullptr\n",
        "E/AudioDecoder (180): (frameOffset == INVALID_FRAME_INDEX) failed, message: frameIndex is INVALID_FRAME_INDEX\n",
    };
    for (const char* line : lines)
        EXPECT_TRUE(out.contains(line)) << line << out.text();
}

} // namespace
} // namespace rooktest
