// Files that cannot be played, and more plays than the engine has room for: each request
// fails the documented way, with its log line, and the worker threads carry on.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "rook/audio/AudioEngine.h"
#include "rook/audio/AudioEngineImpl.h"
#include "tests/audio/AudioEngineFixture.h"
#include "tests/support/LogCapture.h"

using rook::experimental::AudioEngine;
using rook::experimental::AudioEngineImpl;
using State = rook::experimental::AudioEngine::InstanceState;

namespace rooktest {
namespace {

// Reads the bytes unchanged, as binary mode does no newline translation. A file that cannot be
// opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BadFile {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Writes the file into the directory and returns its path.
    std::function<std::string(const TempDir&)> make;
    // Searched for as a part of the output, so it may stop before text that varies, such as an
    // error number or a path.
    const char* expectedLine;
};

// Writes a whole second of mono sound beside the wanted file, then copies only its first keep
// bytes. With 44 for the WAV file the header is left and none of its 88,200 bytes of samples.
std::string cutFile(const TempDir& dir, const char* name, int format, size_t keep)
{
    const std::string full = dir.path() + "full-" + name;
    writeTone(full, format, 44100, 1, 1.0);
    return dir.write(name, readFile(full).substr(0, keep));
}

// The table is built at program start, when no fixture and no directory exist yet. It therefore
// holds functions, and each file is written only when its test calls make.
const BadFile kBadFiles[] = {
    {"NotAudio", [](const TempDir& dir) { return dir.write("text.wav", "this is no sound at all\n"); },
     "E/AudioDecoder (65): (status != noErr) failed, message: ExtAudioFileOpenURL FAILED, Error = "},
    {"WavHeaderOnly", [](const TempDir& dir) { return cutFile(dir, "cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44); },
     "E/AudioDecoder (99): (totalFrames <= 0) failed, message: Total frames is 0, it's an invalid audio file: "},
    {"TruncatedOgg", [](const TempDir& dir) { return cutFile(dir, "cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 120); },
     "E/AudioDecoder (65): "},
    {"ThreeChannels",
     [](const TempDir& dir) {
         const std::string path = dir.path() + "three.wav";
         writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, 0.2);
         return path;
     },
     "E/AudioDecoder (73): (fileFormat.mChannelsPerFrame > 2) failed, message: Unsupported Format, channel count "
     "is greater than stereo!"},
};

class AudioBadFileTest : public SilentAudioEngineFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AudioBadFileTest, GivesAnIdThatGoesWithoutCallbackAndLogsTheDecoderLine)
{
    const std::string path = GetParam().make(dir);
    // Set up before the first request, so that lines printed by the worker threads are caught from
    // the start.
    StdoutCapture out;
    bool loaded = true;
    bool loadAnswered = false;
    AudioEngine::preload(path, [&](bool ok) {
        loaded = ok;
        loadAnswered = true;
    });
    bool finished = false;
    const int id = AudioEngine::play2d(path);
    ASSERT_GE(id, 0) << "the failure shows once the file has been read";
    // Set before any frame runs. The instance must then vanish without this being called, as a
    // failed load is not a finish.
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
    // The preload's answer and the end of the instance are separate results and need not come in
    // the same frame, so both are awaited.
    ASSERT_TRUE(runUntil([&] { return loadAnswered && AudioEngine::getState(id) == State::ERROR; }));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(finished);
    // A later play of the same file fails at once, without decoding again.
    const int again = AudioEngine::play2d(path);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(again) == State::ERROR; }));

    // The workers still decode good files.
    const std::string good = tone("good.wav", 0.1);
    const int fine = AudioEngine::play2d(good);
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(fine) == State::PLAYING; }));
    // Reading the text closes the capture, so the engine is ended first and what it prints up to
    // then is included.
    AudioEngine::end();

    const std::string& text = out.text();
    EXPECT_NE(text.find(GetParam().expectedLine), std::string::npos) << text;
    EXPECT_NE(text.find("D/AudioEngine-inl (472): AudioEngineImpl::_play2d, cache was destroyed or not ready!\n"),
              std::string::npos)
        << text;
}

// The last argument names each test after its table entry; without it the tests would be numbered
// 0 to 3.
INSTANTIATE_TEST_SUITE_P(Files, AudioBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

class AudioEngineFailureTest : public SilentAudioEngineFixture {};

TEST_F(AudioEngineFailureTest, MissingFileIsRefusedAtOnceWithoutALogLine)
{
    LogCapture log;
    StdoutCapture out;
    // The missing file is noticed inside the call, unlike a damaged one, which first gets an id
    // and fails later.
    EXPECT_EQ(AudioEngine::play2d(dir.path() + "missing.wav"), AudioEngine::INVALID_INSTANCE_ID);
    int answers = 0;
    bool loaded = true;
    AudioEngine::preload(dir.path() + "missing.wav", [&](bool ok) {
        ++answers;
        loaded = ok;
    });
    EXPECT_EQ(answers, 1) << "answered at once";
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(log.lines().empty());
    AudioEngine::end();
    // The decoder's error lines begin with this mark, so its absence shows that no such error was
    // printed for the missing file.
    EXPECT_EQ(out.text().find("E/"), std::string::npos) << out.text();
}

TEST_F(AudioEngineFailureTest, MoreInstancesThanTheLimitAreRefusedWithTheLogLine)
{
    const std::string path = tone("tone.wav", 0.5);
    LogCapture log;
    std::vector<int> ids;
    // 24 is the limit in force, as checked below. The sounds loop so that none ends and frees a
    // place while the others start.
    for (int i = 0; i < 24; ++i) {
        ids.push_back(AudioEngine::play2d(path, true));
        ASSERT_GE(ids.back(), 0);
    }
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 24);
    EXPECT_EQ(AudioEngine::play2d(path, true), AudioEngine::INVALID_INSTANCE_ID);
    EXPECT_TRUE(log.contains("Fail to play " + path + " cause by limited max instance of AudioEngine"));
    ASSERT_TRUE(runUntil([&] { return AudioEngine::getState(ids.back()) == State::PLAYING; }));
    AudioEngine::pause(ids[0]);
    EXPECT_EQ(AudioEngine::play2d(path), AudioEngine::INVALID_INSTANCE_ID) << "paused instances count";

    // Two are stopped and one is started, which leaves 23 instances, one below the limit.
    AudioEngine::stop(ids[0]);
    AudioEngine::stop(ids[1]);
    EXPECT_GE(AudioEngine::play2d(path), 0) << "a stopped instance frees its place";

    // 0 and 25 lie just outside the accepted range; a refused value leaves the limit at 24.
    EXPECT_FALSE(AudioEngine::setMaxAudioInstance(0));
    EXPECT_FALSE(AudioEngine::setMaxAudioInstance(25));
    EXPECT_EQ(AudioEngine::getMaxAudioInstance(), 24);
    // Clears the count, so that exactly two plays fill the new limit. The limit outlasts the
    // engine, and the fixture's TearDown sets it back to 24.
    AudioEngine::stopAll();
    EXPECT_TRUE(AudioEngine::setMaxAudioInstance(2));
    EXPECT_GE(AudioEngine::play2d(path, true), 0);
    EXPECT_GE(AudioEngine::play2d(path, true), 0);
    EXPECT_EQ(AudioEngine::play2d(path, true), AudioEngine::INVALID_INSTANCE_ID);
}

TEST_F(AudioEngineFailureTest, AnImplementationRefusesPlaysBeyondItsSources)
{
    const std::string path = tone("tone.wav", 0.5);
    ASSERT_TRUE(AudioEngine::lazyInit());
    // Used directly, so the front's own instance limit does not step in and the implementation's
    // shortage of sources is what refuses the play.
    auto* impl = new AudioEngineImpl();
    ASSERT_TRUE(impl->init());
    for (int i = 0; i < AudioEngineImpl::SOURCE_COUNT; ++i)
        EXPECT_EQ(impl->playInstance(path, true, 1.0f), i);
    EXPECT_EQ(impl->playInstance(path, true, 1.0f), -1);
    // Frees one source. The next id is SOURCE_COUNT, not 3, and not one higher either: the refused
    // play before used up no id.
    impl->stopInstance(3);
    EXPECT_EQ(impl->playInstance(path, true, 1.0f), AudioEngineImpl::SOURCE_COUNT) << "ids are never reused";
    impl->stopAllInstances();
    impl->release();
}

} // namespace
} // namespace rooktest
