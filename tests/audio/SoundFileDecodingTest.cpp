// Effect files to PCM blocks: WAV and extension-less files are read as stored, the rest is
// converted to 16-bit samples; refused files leave the out values untouched.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "rook/audio/simple/RAOpenALSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

namespace rooktest {
namespace {

// The starting values are markers that a successful decode of these files does not give, so a
// refusal can be shown to have written nothing to the out values. The holder also owns the block:
// it is released with free, which accepts the null pointer of a refused file.
struct Decoded {
    void* data = nullptr;
    uint32_t size = 0xDEAD;
    int format = -7;
    int rate = -7;
    ~Decoded() { free(data); }
};

// The holder goes in by reference because Decoded can still be copied member by member, and two
// copies would free the same block twice.
void decode(const std::string& path, Decoded& out)
{
    out.data = RADecodeAudioFile(path, &out.size, &out.format, &out.rate);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SoundFileDecodingTest : public ::testing::Test {
protected:
    // The defaults make 0.1 s at 22050 Hz, that is 2205 frames, the number the size checks below
    // build on. The check is an EXPECT because an ASSERT needs a function returning void.
    std::string tone(const std::string& name, int format, int channels, double seconds = 0.1, int rate = 22050)
    {
        const std::string path = dir.path() + name;
        EXPECT_TRUE(writeTone(path, format, rate, channels, seconds));
        return path;
    }
    TempDir dir;
};

TEST_F(SoundFileDecodingTest, WavFilesAreReadAsStoredWhateverTheCaseOfTheirExtension)
{
    const std::string path = tone("TONE.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2);
    Decoded out;
    decode(path, out);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(out.rate, 22050);
    // 2205 frames of two channels with 2 bytes each make 8820 bytes. The check is fatal because
    // memcmp below reads out.size bytes from both blocks.
    ASSERT_EQ(out.size, 2205u * 4);
    const PcmAudio stored = readPcm(path);
    EXPECT_EQ(0, memcmp(out.data, stored.samples.data(), out.size));
}

TEST_F(SoundFileDecodingTest, EightBitMonoKeepsItsBytes)
{
    const std::string path = tone("byte.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1);
    Decoded out;
    decode(path, out);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.format, AL_FORMAT_MONO8);
    ASSERT_EQ(out.size, 2205u);
    const std::string file = readBytes(path);
    // In a WAV file the id "data" is followed by a 4-byte length, so the samples start 8 bytes
    // after the place where the id is found. Comparing with the raw file shows that the unsigned
    // bytes are passed on without any shift or scaling.
    EXPECT_EQ(std::string(static_cast<char*>(out.data), 2205), file.substr(file.find("data") + 8, 2205));
}

TEST_F(SoundFileDecodingTest, FilesWithoutExtensionAreReadAsStored)
{
    const std::string wav = tone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    const std::string bare = dir.path() + "sounds/tone";
    std::filesystem::create_directories(dir.path() + "sounds");
    std::filesystem::create_directories(dir.path() + "sounds.d");
    std::filesystem::copy_file(wav, bare);
    Decoded out;
    decode(bare, out);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(out.format, AL_FORMAT_MONO16);
    // A dot in a folder name is no extension: a 24-bit file there is still read as stored,
    // and refused.
    const std::string deep = dir.path() + "sounds.d/deep";
    // Null tells the two ways of reading apart: converted, 24-bit sound would come back as a
    // 16-bit block, as deep.flac does further down.
    writeTone(deep, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 22050, 1, 0.1);
    Decoded refused;
    decode(deep, refused);
    EXPECT_EQ(refused.data, nullptr);
}

TEST_F(SoundFileDecodingTest, FormatsItCannotHandToOpenALAreRefusedUntouched)
{
    // The list goes through sample width, sample type, byte order and channel count, then a file
    // without decodable music and one that does not exist. Three channels appear twice because the
    // WAV file is read as stored while the Ogg file takes the converting path.
    const std::string paths[] = {
        tone("deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1),
        tone("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1),
        tone("big-endian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1),
        tone("three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3),
        tone("three.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 3),
        dir.write("missing-data.mp3", "ID3 but no music"),
        dir.path() + "absent.wav",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Decoded out;
        decode(path, out);
        EXPECT_EQ(out.data, nullptr);
        // The markers survive only if the decoder fills the out values after it has accepted the
        // file, not while it is still reading the header.
        EXPECT_EQ(out.size, 0xDEADu);
        EXPECT_EQ(out.format, -7);
        EXPECT_EQ(out.rate, -7);
    }
}

TEST_F(SoundFileDecodingTest, OtherFilesAreConvertedToSixteenBits)
{
    struct Case {
        const char* name;
        int format;
        int channels;
        int alFormat;
    };
    // Sample width does not matter on this path: 8-bit sound is widened and 24-bit sound, refused
    // in a WAV file, is narrowed. Only the channel count decides between the mono and the stereo
    // format.
    const Case cases[] = {
        {"byte.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_S8, 1, AL_FORMAT_MONO16},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, AL_FORMAT_MONO16},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, AL_FORMAT_STEREO16},
        {"deep.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, AL_FORMAT_STEREO16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tone(c.name, c.format, c.channels);
        Decoded out;
        decode(path, out);
        ASSERT_NE(out.data, nullptr);
        EXPECT_EQ(out.format, c.alFormat);
        EXPECT_EQ(out.rate, 22050);
        // Two bytes per sample give 4410 bytes for mono and 8820 for stereo. The length has to be
        // exact for the lossy formats too.
        EXPECT_EQ(out.size, 2205u * 2 * c.channels);
    }
}

// Sets the total sample count that a FLAC file's stream information announces.
void announceFlacFrames(const std::string& path, uint64_t frames)
{
    std::string file = readBytes(path);
    ASSERT_EQ(file.substr(0, 4), "fLaC");
    // "fLaC", the block header, then the stream information: the count is the 36 bits that
    // start in the low half of its byte 13.
    const size_t at = 8 + 13;
    // The high half of this byte belongs to the field before the count and must stay as it is; the
    // low half takes bits 32 to 35. For 4410, which is 0x113A, it becomes 0 and the four bytes
    // after it 00 00 11 3A.
    file[at] = char((uint8_t(file[at]) & 0xF0) | uint8_t((frames >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i)
        file[at + 1 + i] = char(uint8_t(frames >> (24 - 8 * i)));
    std::ofstream(path, std::ios::binary) << file;
}

TEST_F(SoundFileDecodingTest, ConvertedFileShorterThanAnnouncedEndsInSilence)
{
    const std::string path = tone("short.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0.1);
    // Twice the 2205 frames really stored; the sound data itself is not changed, so the decoder
    // runs out of frames halfway.
    announceFlacFrames(path, 4410);
    Decoded out;
    decode(path, out);
    ASSERT_NE(out.data, nullptr);
    ASSERT_EQ(out.size, 4410u * 2) << "the announced length";
    const auto* samples = static_cast<const int16_t*>(out.data);
    int loud = 0;
    for (int i = 0; i < 2205; ++i)
        loud = std::max(loud, std::abs(int(samples[i])));
    // Without this check a block of nothing but zeros would pass the test for silence below.
    EXPECT_GT(loud, 10000);
    for (int i = 2205; i < 4410; ++i)
        ASSERT_EQ(samples[i], 0) << "frame " << i;
}

TEST_F(SoundFileDecodingTest, ConvertedBlocksAreBoundedWhateverTheFileAnnounces)
{
    const std::string path = tone("huge.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 0.1);
    // 2^29 stereo frames would be a 2 GiB block.
    announceFlacFrames(path, uint64_t(1) << 29);
    Decoded out;
    decode(path, out);
    // 2^29 frames of 4 bytes are 2^31 bytes, one more than a signed 32-bit int can hold. The file
    // still stores only 2205 frames, so the refusal has to come from the announced count.
    EXPECT_EQ(out.data, nullptr);
}

} // namespace
} // namespace rooktest
