// The audio stand-ins: the audio file readers over libsndfile, the audio session's settings
// and interruptions, and the long-audio player heard through OpenAL's wave writer.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <thread>

#include "ios/AudioFile.h"
#include "ios/AudioPlayer.h"
#include "ios/AudioSession.h"
#include "ios/NotificationCenter.h"
#include "ios/ProcessExit.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

namespace rooktest {
namespace {

// Writes a short tone in each format, opens it and compares the description field by field. The
// compressed formats are expected with no flags and 0 bits per channel, since a sample has no
// fixed stored size there.
TEST(AudioFileStandIn, DescribesStoredFormatsLikeThePlatform)
{
    TempDir dir;
    struct Case {
        const char* name;
        int format;
        uint32_t formatID;
        uint32_t flags;
        uint32_t bits;
    };
    const uint32_t packed = ios::kAudioFormatFlagIsPacked;
    const uint32_t sint = ios::kAudioFormatFlagIsSignedInteger;
    // The flags follow the stored samples: 8-bit WAV is unsigned and so lacks the signed flag,
    // while AIFF and the WAV written with SF_ENDIAN_BIG add the big-endian one.
    const Case cases[] = {
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, ios::kAudioFormatLinearPCM, packed | sint, 16},
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, ios::kAudioFormatLinearPCM, packed, 8},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, ios::kAudioFormatLinearPCM, packed | ios::kAudioFormatFlagIsFloat, 32},
        {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, ios::kAudioFormatLinearPCM,
         packed | sint | ios::kAudioFormatFlagIsBigEndian, 16},
        {"big.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, ios::kAudioFormatLinearPCM,
         packed | sint | ios::kAudioFormatFlagIsBigEndian, 16},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ios::kAudioFormatFLAC, 0, 0},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, ios::kAudioFormatVorbis, 0, 0},
        {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ios::kAudioFormatMPEGLayer3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + c.name;
        ASSERT_TRUE(writeTone(path, c.format, 22050, 2, 0.1));
        std::unique_ptr<ios::AudioFile> file;
        ASSERT_EQ(ios::AudioFile::openForReading(path, file), ios::kNoErr);
        ios::AudioStreamBasicDescription format;
        ASSERT_EQ(file->dataFormat(format), ios::kNoErr);
        EXPECT_EQ(format.mFormatID, c.formatID);
        EXPECT_EQ(format.mFormatFlags, c.flags);
        EXPECT_EQ(format.mBitsPerChannel, c.bits);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);
        EXPECT_EQ(format.mSampleRate, 22050.0);
        uint64_t bytes = 0;
        // Only for linear PCM does the size follow from the length.
        if (c.formatID == ios::kAudioFormatLinearPCM) {
            ASSERT_EQ(file->audioDataByteCount(bytes), ios::kNoErr);
            // 0.1 s at 22050 Hz is 2205 frames of two channels: 4410 bytes for u8, 8820 for the
            // 16-bit files and 17640 for f32.
            EXPECT_EQ(bytes, 2205u * 2 * (c.bits / 8));
        }
    }
    std::unique_ptr<ios::AudioFile> none;
    EXPECT_NE(ios::AudioFile::openForReading(dir.path() + "missing.wav", none), ios::kNoErr);
    // Unlike the missing file above, this one exists and can be read, but its content is no audio,
    // whatever its name says.
    EXPECT_NE(ios::AudioFile::openForReading(dir.write("text.wav", "no sound here"), none), ios::kNoErr);
}

TEST(AudioFileStandIn, PlainReaderHandsOutTheStoredBytes)
{
    TempDir dir;
    PcmAudio audio;
    audio.sampleRate = 8000;
    audio.channels = 1;
    // Holds both ends of the 16-bit range, and values whose two bytes differ, so a swapped byte
    // order or a conversion on the way would show.
    audio.samples = {0, 256, -256, 32767, -32768, 1234};
    const std::string path = dir.path() + "bytes.wav";
    ASSERT_TRUE(writePcm(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, audio));
    std::unique_ptr<ios::AudioFile> file;
    ASSERT_EQ(ios::AudioFile::openForReading(path, file), ios::kNoErr);
    int16_t stored[8] = {};
    // The count goes in as the room in the buffer, 16 bytes, and comes back as the bytes read, 12
    // for six samples.
    uint32_t count = sizeof stored;
    ASSERT_EQ(file->readBytes(0, count, stored), ios::kNoErr);
    EXPECT_EQ(count, 12u);
    // Compares raw bytes, which holds on a little-endian host because WAV stores its samples that
    // way.
    EXPECT_EQ(0, memcmp(stored, audio.samples.data(), 12));
    count = 4;
    // Byte 6 is the start of the fourth sample, so four bytes give 32767 and -32768.
    ASSERT_EQ(file->readBytes(6, count, stored), ios::kNoErr);
    EXPECT_EQ(stored[0], 32767);
    EXPECT_EQ(stored[1], -32768);
    // A mono 16-bit frame is two bytes long, so offset 1 falls inside the first frame.
    EXPECT_NE(file->readBytes(1, count, stored), ios::kNoErr) << "not at a frame";
}

TEST(AudioFileStandIn, ExtendedReaderDecodesToTheClientFormatOnly)
{
    TempDir dir;
    const std::string path = dir.path() + "tone.ogg";
    ASSERT_TRUE(writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 16000, 1, 0.25));
    std::unique_ptr<ios::ExtAudioFile> file;
    ASSERT_EQ(ios::ExtAudioFile::openURL(path, file), ios::kNoErr);
    int16_t buffer[256];
    uint32_t frames = 256;
    // No client format is set yet, so the reader cannot know what to decode to and refuses on
    // account of the order of the calls.
    EXPECT_EQ(file->read(frames, buffer, sizeof buffer), ios::kExtAudioFileError_InvalidOperationOrder);

    ios::AudioStreamBasicDescription client;
    client.mSampleRate = 16000;
    client.mFormatID = ios::kAudioFormatLinearPCM;
    client.mFormatFlags = ios::kAudioFormatFlagIsSignedInteger | ios::kAudioFormatFlagIsPacked;
    client.mChannelsPerFrame = 1;
    client.mBitsPerChannel = 16;
    // One channel of 16 bits makes 2 bytes a frame, and a packet of linear PCM is one frame, so
    // both sizes are equal.
    client.mBytesPerFrame = client.mBytesPerPacket = 2;
    client.mFramesPerPacket = 1;
    // Differs from the accepted format in the rate alone, so the refusal can only come from that:
    // the reader does not resample.
    ios::AudioStreamBasicDescription otherRate = client;
    otherRate.mSampleRate = 44100;
    EXPECT_EQ(file->setClientDataFormat(otherRate), ios::kAudioConverterErr_FormatNotSupported);
    ios::AudioStreamBasicDescription floats = client;
    // The sample type is changed and the rate kept, to test the second refusal by itself.
    floats.mFormatFlags = ios::kAudioFormatFlagIsFloat | ios::kAudioFormatFlagIsPacked;
    EXPECT_EQ(file->setClientDataFormat(floats), ios::kAudioConverterErr_FormatNotSupported);
    ASSERT_EQ(file->setClientDataFormat(client), ios::kNoErr);

    int64_t length = 0;
    ASSERT_EQ(file->fileLengthFrames(length), ios::kNoErr);
    // 0.25 s at 16000 Hz.
    EXPECT_EQ(length, 4000);
    // The capacity limits a read.
    frames = 256;
    // 256 frames are asked for, but 100 bytes hold 50 frames of 2 bytes; the count comes back
    // lowered to that.
    ASSERT_EQ(file->read(frames, buffer, 100), ios::kNoErr);
    EXPECT_EQ(frames, 50u);
    // Half of the 4000 frames lie behind the new place, so the loop must add up to 2000 whatever
    // the earlier read took.
    ASSERT_EQ(file->seek(2000), ios::kNoErr);
    uint32_t rest = 0;
    do {
        // Set again in each round because the read overwrites it with what it delivered. The end
        // of the file is 0 frames with no error, which ends the loop.
        frames = 256;
        ASSERT_EQ(file->read(frames, buffer, sizeof buffer), ios::kNoErr);
        rest += frames;
    } while (frames > 0);
    EXPECT_EQ(rest, 2000u);
    EXPECT_EQ(file->seek(-1), ios::kExtAudioFileError_InvalidSeek);
}

// The session is one object for the whole process, so it is reset before and after each test; a
// category, a refusal still to come or an active state would otherwise reach the next one.
class AudioSessionStandIn : public ::testing::Test {
protected:
    void SetUp() override { session.reset(); }
    void TearDown() override { session.reset(); }
    ios::AudioSession& session = ios::AudioSession::sharedInstance();
};

TEST_F(AudioSessionStandIn, RefusalsCountDownAndInterruptionsArePostedWithTheirType)
{
    EXPECT_EQ(session.category(), ios::kAudioSessionCategorySoloAmbient);
    // Refuses the next request only: the first setCategory fails with an error code, the second
    // succeeds.
    session.refuseCategory(1);
    int error = 0;
    EXPECT_FALSE(session.setCategory(ios::kAudioSessionCategoryPlayback, &error));
    EXPECT_EQ(error, ios::kAudioSessionErrorCodeCannotInterruptOthers);
    EXPECT_TRUE(session.setCategory(ios::kAudioSessionCategoryPlayback));
    EXPECT_EQ(session.category(), ios::kAudioSessionCategoryPlayback);

    session.refuseActivation(2);
    EXPECT_FALSE(session.setActive(true));
    EXPECT_FALSE(session.setActive(true));
    // Asked between the refusals and the success, to show that switching off neither fails nor
    // counts as a request.
    EXPECT_TRUE(session.setActive(false)) << "deactivation is never refused";
    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.isActive());
    // Two refused activations and one granted; refused ones count too.
    EXPECT_EQ(session.activationRequests(), 3);

    std::vector<std::string> types;
    int observer = 0;
    ios::NotificationCenter::defaultCenter().addObserver(
        &observer, ios::kAudioSessionInterruptionNotification, [&](const ios::Notification& n) {
            // The notification must carry the session itself, so an observer can tell who sent it.
            EXPECT_EQ(n.object, &session);
            types.push_back(n.userInfo.at(ios::kAudioSessionInterruptionTypeKey));
        });
    // Needs the session active, as the lines above left it; otherwise the check after it would
    // prove nothing.
    session.beginInterruption();
    EXPECT_FALSE(session.isActive());
    session.endInterruption();
    // The callback holds references to locals of this test, so it must be gone from the shared
    // center before they are.
    ios::NotificationCenter::defaultCenter().removeObserver(&observer);
    // "1" is posted at the beginning of the interruption and "0" at its end.
    EXPECT_EQ(types, (std::vector<std::string>{"1", "0"}));

    EXPECT_FALSE(session.isOtherAudioPlaying());
    session.setOtherAudioPlaying(true);
    EXPECT_TRUE(session.isOtherAudioPlaying());
    EXPECT_EQ(session.currentRoute(), "Speaker");
}

// Counts the calls and keeps the thread of the last "finished" one. The plain fields need no lock
// as long as the calls arrive on the test's own thread, which the test checks.
class RecordingPlayerDelegate : public ios::AudioPlayer::Delegate {
public:
    void audioPlayerDidFinishPlaying(ios::AudioPlayer&, bool successfully) override
    {
        ++finished;
        success = successfully;
        thread = std::this_thread::get_id();
    }
    void audioPlayerBeginInterruption(ios::AudioPlayer&) override { ++begun; }
    void audioPlayerEndInterruption(ios::AudioPlayer&) override { ++ended; }
    int finished = 0;
    bool success = false;
    int begun = 0;
    int ended = 0;
    std::thread::id thread;
};

TEST(AudioPlayerStandIn, PlaysLoopsPausesAndTellsItsDelegateOnTheMainThread)
{
    WaveCapture capture;
    TempDir dir;
    const std::string path = dir.path() + "music.ogg";
    ASSERT_TRUE(writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.4));
    // Declared outside the block so that it outlives the player that is given its address.
    RecordingPlayerDelegate delegate;
    {
        // Starts as a failure, so kNoErr below must have been written by the call.
        ios::OSStatus status = -1;
        auto player = ios::AudioPlayer::createWithContentsOfFile(path, &status);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(status, ios::kNoErr);
        EXPECT_NEAR(player->duration(), 0.4, 0.001);
        player->setDelegate(&delegate);
        // The number counts repeats after the first round: 1 gives 0.8 s of the 0.4 s tone.
        player->setNumberOfLoops(1); // twice in all
        ASSERT_TRUE(player->play());
        EXPECT_TRUE(player->isPlaying());
        // The wait also delivers the players' queued calls; a plain sleep on this thread would
        // leave the count at 0.
        ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return delegate.finished == 1; }));
        EXPECT_TRUE(delegate.success);
        EXPECT_EQ(delegate.thread, std::this_thread::get_id());
        EXPECT_FALSE(player->isPlaying());
        // A play that reaches its end goes back to the start, unlike a stop or a pause.
        EXPECT_EQ(player->currentTime(), 0.0);

        // Pause keeps the place; an interruption pauses and is told at both ends.
        player->setNumberOfLoops(0);
        player->setVolume(0.5f);
        ASSERT_TRUE(player->play());
        // Lets some sound out first, so the interruption falls inside the tone and leaves a piece
        // on each side of it.
        ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return player->currentTime() > 0.06; }));
        ios::AudioSession::sharedInstance().beginInterruption();
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(delegate.begun, 1);
        const double pausedAt = player->currentTime();
        EXPECT_GT(pausedAt, 0.05);
        // Shows that the time stands still, and puts enough silence into the output to part the
        // two pieces of the second play.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NEAR(player->currentTime(), pausedAt, 0.001);
        ios::AudioSession::sharedInstance().endInterruption();
        EXPECT_EQ(delegate.ended, 1);
        EXPECT_FALSE(player->isPlaying()) << "the delegate decides whether to go on";
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return delegate.finished == 2; }));
    }
    // The player made and closed its own device: the output is complete.
    const PcmAudio out = capture.read();
    // Three stretches of sound are expected: the looped play, then the second play before and
    // after the interruption.
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), 0.8, 0.03) << "two rounds without a gap";
    // Together the pieces make one whole tone: starting over after the pause would give more than
    // 0.4 s, skipping ahead less.
    EXPECT_NEAR((runs[1].length() + runs[2].length()) / double(out.sampleRate), 0.4, 0.03);
    // The second play ran at volume 0.5, so its peak should be half that of the first, which ran
    // at the volume a player starts with.
    const double ratio = double(peakLevel(out, runs[1].first, runs[1].end)) / peakLevel(out, runs[0].first, runs[0].end);
    EXPECT_NEAR(ratio, 0.5, 0.03);
}

// The players' lists outlive the stops at the end of the process, which come after the
// destructors of statics made later than the first stop's registration: in forked children a
// stop registers, then a player plays to its end (its thread queues its "finished" call, the
// queue first made then), and during the end a stop delivers the players' calls, as anything a
// thread runs before its stop may touch the lists. Every child exits with 0; before, the queue
// was a static destroyed before the stops, and the children crashed.
TEST(AudioPlayerStandIn, ThePlayersListsOutliveTheStopsAtTheEnd)
{
    // The queue must first be made inside the children, after the stop is registered; in a process
    // where an earlier test had played something it would already exist.
    inFreshProcess([] {
        WaveCapture capture(false);
        TempDir dir;
        const std::string path = dir.path() + "short.wav";
        ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.1));
        const std::vector<ChildEnd> ends = runForkedChildren(4, 4, 20000, [&](int) {
            // Must come before the player is made, since work at exit runs in the reverse order of
            // registration. The object is never deleted, so the registration stays in force until
            // the process ends.
            static auto* delivers = new ios::ProcessExit::Registration(
                ios::ProcessExit::add([] { ios::AudioPlayer::deliverPendingCallbacks(); }));
            (void)delivers;
            // Left to the end of the process, as a game's music is.
            static auto* player = new std::shared_ptr<ios::AudioPlayer>(ios::AudioPlayer::createWithContentsOfFile(path));
            // Leaves at once, without the work at exit, and with a status of its own, so a child
            // that could not play is told apart from one that crashed.
            if (!*player || !(*player)->play())
                std::_Exit(kChildHadNothingUnderWay);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Only polls and delivers nothing, so the "finished" call is still queued when the
            // stop runs. The deadline keeps a stuck player from holding the child here.
            while ((*player)->isPlaying() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Past the queueing that follows the end of the play.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Runs the destructors of statics and the registered stops, which is what this test is
            // about; std::_Exit would skip them and prove nothing.
            std::exit(0);
        });
        const auto exitedWithZero = [](const ChildEnd& e) { return e.exited && e.status == 0; };
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(), exitedWithZero), 4) << describeChildEnds(ends);
    });
}

TEST(AudioPlayerStandIn, StopKeepsTheTimeAndSettingTheTimeMovesThePlace)
{
    WaveCapture capture(false);
    TempDir dir;
    const std::string path = dir.path() + "music.wav";
    ASSERT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 2.0));
    auto player = ios::AudioPlayer::createWithContentsOfFile(path);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return player->currentTime() > 0.12; }));
    player->stop();
    // Unlike a play that ends by itself, a stop does not go back to 0.
    const double stoppedAt = player->currentTime();
    EXPECT_GT(stoppedAt, 0.1);
    EXPECT_FALSE(player->isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NEAR(player->currentTime(), stoppedAt, 0.001);
    // The place can be set while nothing plays, and is read back exactly.
    player->setCurrentTime(1.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);
    // Times outside the file are drawn to its nearer end: 99 becomes the length, 2.0, and -3
    // becomes 0.
    player->setCurrentTime(99);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
    player->setCurrentTime(-3);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    // The volume is limited as well: 7 is kept as 1.
    player->setVolume(7.0f);
    EXPECT_EQ(player->volume(), 1.0f);

    // Starts as success, so the failure seen below must have been written by the call.
    ios::OSStatus status = ios::kNoErr;
    EXPECT_EQ(ios::AudioPlayer::createWithContentsOfFile(dir.write("text.mp3", "not music"), &status), nullptr);
    EXPECT_NE(status, ios::kNoErr);
}

} // namespace
} // namespace rooktest
