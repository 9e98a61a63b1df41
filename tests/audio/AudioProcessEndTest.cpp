// Processes that end while the audio threads are at work inside OpenAL: forked children play
// streams (refill threads), keep the decoding threads loading into OpenAL buffers, or play
// background music (the long-audio player's thread), and call exit in the middle of it. None
// may crash or hang on its way out, where OpenAL's library destructor closes its devices.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "ios/AudioPlayer.h"
#include "rook/audio/AudioEngine.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/audio/AudioEngineFixture.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"

using rook::experimental::AudioEngine;
using RookSound::SimpleAudioEngine;

namespace rooktest {
namespace {

struct Sounds {
    std::string stream;               // long enough to stream
    std::vector<std::string> effects; // decoded whole
    std::string music;
};

// The audio engine: looping streams, and the effects loaded and dropped again and again.
struct EngineWork {
    explicit EngineWork(const Sounds& sounds) : sounds(sounds) {}
    void start()
    {
        for (int i = 0; i < 8; ++i)
            streams.push_back(AudioEngine::play2d(sounds.stream, true));
        for (const std::string& effect : sounds.effects)
            load(effect);
    }
    void load(const std::string& effect)
    {
        ++loading;
        AudioEngine::preload(effect, [this, effect](bool) {
            --loading;
            AudioEngine::uncache(effect);
            load(effect);
        });
    }
    int underWay() const
    {
        int playing = 0;
        for (int id : streams)
            playing += AudioEngine::getState(id) == AudioEngine::InstanceState::PLAYING ? 1 : 0;
        return playing == static_cast<int>(streams.size()) && loading > 0 ? playing + loading : 0;
    }
    const Sounds sounds;
    std::vector<int> streams;
    int loading = 0;
};

// The simple engine's background music, on a long-audio player, and more such players.
struct MusicWork {
    explicit MusicWork(const Sounds& sounds) : sounds(sounds) {}
    void start()
    {
        SimpleAudioEngine::getInstance()->playBackgroundMusic(sounds.music.c_str(), true);
        for (int i = 0; i < 4; ++i) {
            players.push_back(ios::AudioPlayer::createWithContentsOfFile(sounds.music));
            players.back()->setNumberOfLoops(-1);
            players.back()->play();
        }
    }
    int underWay() const
    {
        int playing = SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying() ? 1 : 0;
        for (const auto& player : players)
            playing += player->isPlaying() ? 1 : 0;
        return playing;
    }
    const Sounds sounds;
    std::vector<std::shared_ptr<ios::AudioPlayer>> players;
};

// Runs the work on the engine thread's passes until all of it plays (bounded: on a loaded
// machine the first decoding takes a while), then for `milliseconds`, then exits; what it holds
// is kept to the end of the process.
template <class Work>
[[noreturn]] void playThenExit(const Sounds& sounds, int milliseconds)
{
    static Work* work = new Work(sounds);
    work->start();
    const auto playing = [] { return work->underWay() > 0; };
    runPassesThenExit(playing, playing, milliseconds, 0.01f, 5);
}

class AudioProcessEndTest : public SilentAudioEngineFixture {};

} // namespace

// Each kind of audio thread at work when the process calls exit, 200 to 500 ms into it: every
// child ends with status 0, with sound playing (and loading) at the end. Before the threads were
// stopped at the end, up to 3 (streams) and 5 (long-audio players) children of 16 aborted in
// OpenAL, whose destructor had freed the lock of its lists.
TEST_F(AudioProcessEndTest, ExitWhileTheAudioThreadsPlayEndsCleanly)
{
    inFreshProcess([this] {
        Sounds sounds;
        // 96 kHz stereo, 4 s: 1.5 MB of samples, past the whole-buffer limit.
        sounds.stream = tone("stream.wav", 4.0, 440.0, 0.5, 96000, 2);
        for (int i = 0; i < 4; ++i)
            sounds.effects.push_back(tone("effect" + std::to_string(i) + ".wav", 1.0, 300.0 + 100 * i));
        sounds.music = tone("music.wav", 4.0, 220.0);
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);

        struct Row {
            const char* kind;
            void (*run)(const Sounds&, int);
        };
        const Row rows[] = {
            {"audio engine streams and loads", &playThenExit<EngineWork>},
            {"background music and long-audio players", &playThenExit<MusicWork>},
        };
        constexpr int kChildren = 16;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.kind);
            const std::vector<ChildEnd> ends = runForkedChildren(
                kChildren, 8, 20000, [&](int index) { row.run(sounds, 200 + index * 300 / (kChildren - 1)); });
            EXPECT_EQ(crashedOrHung(ends), 0) << describeChildEnds(ends);
            for (const ChildEnd& end : ends)
                EXPECT_EQ(end.status, 0) << describeChildEnds(ends);
        }
    });
}

namespace {

// A child's status when its sound loaded instead of stalling (the row shows nothing then).
constexpr int kTheLoadEnded = 6;

} // namespace

// The end of the process with the audio engine's decoding threads in a load that never ends (a
// sound file that is a FIFO no one writes to, as a sound on a stalled file system): the end
// waits for them for its bound, then ends the process without them, with one such load or two.
TEST_F(AudioProcessEndTest, ExitWhileSoundsLoadForEverEndsAfterTheBound)
{
    inFreshProcess([this] {
        const std::string fifo = dir.path() + "stalled.wav";
        const std::string secondFifo = dir.path() + "stalled2.wav";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo(secondFifo.c_str(), 0600), 0);
        struct Row {
            const char* kind;
            std::vector<std::string> stalled;  // loads that never end
        };
        const Row rows[] = {
            {"a load stalls", {fifo}},
            {"two loads stall", {fifo, secondFifo}},
        };
        constexpr int kChildren = 8;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.kind);
            const std::vector<ChildEnd> ends = runForkedChildren(kChildren, 8, 20000, [&](int) {
                static std::atomic<int> ended{0};
                for (const std::string& path : row.stalled)
                    AudioEngine::preload(path, [](bool) { ++ended; });
                // Long enough for the threads to be in their loads.
                runFor(0.2);
                std::exit(ended == 0 ? 0 : kTheLoadEnded);
            });
            const auto exitedWithZero = [](const ChildEnd& e) { return e.exited && e.status == 0; };
            EXPECT_EQ(std::count_if(ends.begin(), ends.end(), exitedWithZero), static_cast<long>(ends.size()))
                << describeChildEnds(ends);
        }
    });
}

} // namespace rooktest
