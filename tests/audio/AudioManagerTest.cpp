// The audio manager: modes and the audio session, background music through the long-audio
// player, muting, and the interruption handling of OpenAL.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <chrono>

#include "ios/AudioPlayer.h"
#include "ios/AudioSession.h"
#include "ios/NotificationCenter.h"
#include "rook/audio/simple/RAAudioManager.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/audio/simple/SimpleAudioEngine.h"
#include "tests/audio/AudioEngineFixture.h"
#include "tests/support/LogCapture.h"

namespace rooktest {
namespace {

// Stands on the plain gtest fixture, so no director or scheduler runs here. Each test makes its
// own manager through sharedManager, and TearDown ends it. The null back end is the default; a
// test that reads the sound passes true.
class AudioManagerTest : public ::testing::Test {
protected:
    explicit AudioManagerTest(bool toFile = false) : capture(toFile) {}
    // The session is shared by the whole process, so settings left by an earlier test are cleared
    // before a manager can see them.
    void SetUp() override { ios::AudioSession::sharedInstance().reset(); }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the manager is gone while the capture and the
        // directory of its music files still exist.
        RAAudioManager::end();
        // The configured mode outlives the manager: the mode test leaves 17 behind, with which
        // later tests would hear no music.
        RAAudioManager::configure(kRAModeMusicUnlessOtherAudio);
    }

    std::string music(const std::string& name, double seconds, double frequency = 440.0)
    {
        const std::string path = dir.path() + name;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a path.
        EXPECT_TRUE(writeTone(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, seconds, frequency));
        return path;
    }

    WaveCapture capture;
    TempDir dir;
    ios::AudioSession& session = ios::AudioSession::sharedInstance();
};

// Allocating either platform singleton of the simple audio engine while it exists is reported;
// the singletons go on working.
TEST_F(AudioManagerTest, ASecondInstanceOfEitherSingletonIsReported)
{
    const std::string report = "Attempted to allocate a second instance of a singleton.";
    LogCapture log;
    // Counts over the whole log at each call, so the expected numbers below are running totals: 0,
    // then 1, then 2.
    auto reports = [&] {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const std::string& line) { return line.find(report) != std::string::npos; });
    };
    // The manager is given back with release, the engine with delete. With no singleton in place
    // yet, neither allocation may be reported.
    RAAudioManager::alloc()->release();
    delete SimpleAudioEngine::alloc();
    EXPECT_EQ(reports(), 0) << "no singleton yet";

    SimpleAudioEngine* shared = SimpleAudioEngine::sharedEngine();
    // Only looks the manager up, so a result other than null shows that making the shared engine
    // created it.
    RAAudioManager* manager = RAAudioManager::existingManager();
    ASSERT_NE(manager, nullptr);
    RAAudioManager::alloc()->release();
    EXPECT_EQ(reports(), 1);
    delete SimpleAudioEngine::alloc();
    EXPECT_EQ(reports(), 2);

    EXPECT_EQ(SimpleAudioEngine::sharedEngine(), shared);
    EXPECT_EQ(RAAudioManager::sharedManager(), manager);
    const std::string click = dir.path() + "click.wav";
    ASSERT_TRUE(writeTone(click, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.1, 440.0));
    // A real sound played after the reports shows that the singletons still work, beyond keeping
    // their addresses.
    EXPECT_NE(shared->playEffect(click, false), kRASoundMuted);
    EXPECT_TRUE(manager->soundEngine()->functioning());
    // TearDown ends the manager but not this engine, so the test that made it has to end it.
    SimpleAudioEngine::end();
}

TEST_F(AudioManagerTest, ModesChooseTheCategoryAndWhetherMusicPlays)
{
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool willPlay;
    };
    // Other audio decides the outcome for kRAModeMusicUnlessOtherAudio, which is why that mode has
    // two rows. The modes that play music regardless are tried with other audio on, except for
    // kRAModePlayAndRecord. Mode 17 is none of the named ones and must end up like
    // kRAModeEffectsOnly: ambient, without music.
    const Case cases[] = {
        {kRAModeEffectsOnly, false, ios::kAudioSessionCategoryAmbient, false},
        {kRAModeEffectsAndMusic, true, ios::kAudioSessionCategorySoloAmbient, true},
        {kRAModeMusicUnlessOtherAudio, false, ios::kAudioSessionCategorySoloAmbient, true},
        {kRAModeMusicUnlessOtherAudio, true, ios::kAudioSessionCategoryAmbient, false},
        {kRAModePlayback, true, ios::kAudioSessionCategoryPlayback, true},
        {kRAModePlayAndRecord, false, ios::kAudioSessionCategoryPlayAndRecord, true},
        {17, true, ios::kAudioSessionCategoryAmbient, false},
    };
    int announced = 0;
    int observer = 0;
    // The address of `observer` serves merely as the key for removing it again. The callback holds
    // a reference to `announced`, so it must be removed before this test returns.
    ios::NotificationCenter::defaultCenter().addObserver(&observer, kRANAudioManagerInitialised,
                                                         [&](const ios::Notification&) { ++announced; });
    EXPECT_EQ(RAAudioManager::existingManager(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both the other-audio flag and the mode are set before sharedManager creates the manager
        // that reads them.
        session.setOtherAudioPlaying(c.otherAudio);
        RAAudioManager::configure(c.mode);
        RAAudioManager* manager = RAAudioManager::sharedManager();
        EXPECT_EQ(RAAudioManager::sharedManagerState(), kRAManagerReady);
        EXPECT_EQ(session.category(), c.category);
        EXPECT_EQ(manager->willPlayBackgroundMusic(), c.willPlay);
        EXPECT_FALSE(session.isActive()) << "the session is activated only when an interruption ends";
        // Ending the manager in each round makes the next configure apply to a new one, and yields
        // one announcement per row.
        RAAudioManager::end();
    }
    ios::NotificationCenter::defaultCenter().removeObserver(&observer);
    // One for each of the seven rows.
    EXPECT_EQ(announced, 7);
    EXPECT_EQ(RAAudioManager::sharedManagerState(), kRAManagerReady) << "the state outlives the manager";
}

TEST_F(AudioManagerTest, WithOtherAudioPlayingMusicLoadsButDoesNotStart)
{
    session.setOtherAudioPlaying(true);
    RAAudioManager* manager = RAAudioManager::sharedManager();
    const std::string path = music("music.ogg", 1.0);
    manager->playBackgroundMusic(path, true);
    EXPECT_EQ(manager->backgroundMusic()->state(), 1);
    EXPECT_EQ(manager->backgroundMusic()->audioSourceFilePath(), path);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // A pause followed by a resume must not become a way to start music that was held back.
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, LoopFlagAndReplayingTheLoadedFileRestartsIt)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    const std::string path = music("music.ogg", 2.0);
    manager->playBackgroundMusic(path, true);
    // True gives -1, which repeats without end; false gives 0 further on, which plays once.
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), -1);
    ASSERT_TRUE(manager->isBackgroundMusicPlaying());
    // A plain pointer that is good only while this file stays loaded. Once the other file is
    // played, it must not be followed any more.
    ios::AudioPlayer* first = manager->backgroundMusic()->audioSourcePlayer();
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return first->currentTime() > 0.25; }));
    EXPECT_GT(first->currentTime(), 0.2);
    // Started again, the place is no further than the time since the call (plus a mixer update);
    // played on, it would be past 0.25 s. Measured, not assumed: a busy machine may hold this
    // thread back while the player's thread plays on.
    const auto replayed = std::chrono::steady_clock::now();
    manager->playBackgroundMusic(path, false);
    const double placeAfterReplay = first->currentTime();
    // Taken after the place was read, so it is an upper limit for what can have played since the
    // restart. If the replay took 0.02 s, the place must be below 0.12 s, while music that had
    // played on would be past 0.25 s.
    const double sinceReplay = std::chrono::duration<double>(std::chrono::steady_clock::now() - replayed).count();
    EXPECT_EQ(manager->backgroundMusic()->audioSourcePlayer(), first) << "the same file keeps its player";
    EXPECT_LT(placeAfterReplay, sinceReplay + 0.1) << "and starts again";
    EXPECT_EQ(manager->backgroundMusic()->numberOfLoops(), 0);
    const std::string other = music("other.ogg", 1.0);
    manager->playBackgroundMusic(other, false);
    // Compared by file, not by address: the first player is freed first, and the allocator may
    // hand its memory to the new one.
    ASSERT_NE(manager->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(manager->backgroundMusic()->audioSourcePlayer()->path(), other) << "a new file gets a new player";
}

TEST_F(AudioManagerTest, ResumeContinuesAfterPauseButNotAfterStop)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    manager->playBackgroundMusic(music("music.ogg", 2.0), false);
    ios::AudioPlayer* player = manager->backgroundMusic()->audioSourcePlayer();
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return player->currentTime() > 0.25; }));
    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Read once paused, so it is the place from which the resume has to continue.
    const double pausedAt = player->currentTime();
    EXPECT_GT(pausedAt, 0.2);
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // The 0.01 s allows for a small step back; a restart from the beginning would be far below, as
    // pausedAt is over 0.2 s.
    EXPECT_GE(manager->backgroundMusic()->audioSourcePlayer()->currentTime(), pausedAt - 0.01);
    manager->stopBackgroundMusic();
    // The same call that continued paused music must do nothing after a stop. The rewind below
    // does start it again.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->rewindBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MuteSilencesTheEngineAndBothChannelsAndUnmuteRestoresTheirVolumes)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    // The two channels get different volumes, so restoring one channel's value to the other would
    // show.
    manager->audioSourceLoad(music("a.ogg", 1.0), 0)->setVolume(0.6f);
    manager->audioSourceLoad(music("b.ogg", 1.0), 1)->setVolume(0.3f);
    manager->soundEngine()->setMasterGain(0.9f);
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    // Looks at the player underneath, where the silence takes effect, not at the volume set on the
    // channel.
    EXPECT_EQ(manager->audioSourceForChannel(0)->audioSourcePlayer()->volume(), 0.0f);
    EXPECT_EQ(manager->audioSourceForChannel(1)->audioSourcePlayer()->volume(), 0.0f);
    // Replays the loaded file while muted. Unmuting must still find 0.6 for this channel, not the
    // zero in force during this call.
    manager->playBackgroundMusic(manager->backgroundMusic()->audioSourceFilePath(), false);
    manager->setMute(false);
    EXPECT_FLOAT_EQ(manager->audioSourceForChannel(0)->audioSourcePlayer()->volume(), 0.6f);
    EXPECT_FLOAT_EQ(manager->audioSourceForChannel(1)->audioSourcePlayer()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->soundEngine()->masterGain(), 0.9f);
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
}

TEST_F(AudioManagerTest, DisablingSilencesTheMusicUntilEnabled)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    manager->playBackgroundMusic(music("music.ogg", 2.0), true);
    ASSERT_TRUE(manager->isBackgroundMusicPlaying());
    manager->setEnabled(false);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->soundEngine()->enabled());
    // Goes straight to the channel, past the manager, to show that the channel itself refuses.
    manager->backgroundMusic()->play();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying()) << "a disabled channel does not play";
    manager->setEnabled(true);
    manager->backgroundMusic()->play();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // The music was not merely paused by disabling: it starts over.
    EXPECT_LT(manager->backgroundMusic()->audioSourcePlayer()->currentTime(), 0.1) << "from the beginning";
}

TEST_F(AudioManagerTest, InterruptionTakesTheContextAwayAndItsEndRestoresIt)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    // The starting point for the checks below: without a current context, its loss during the
    // interruption would prove nothing.
    ASSERT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
    session.beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(session.isActive());
    session.endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
    EXPECT_TRUE(session.isActive());

    LogCapture log;
    // A hand-made notification whose type is neither the beginning nor the end of an interruption,
    // to reach the handler's default branch.
    ios::Notification odd;
    odd.name = ios::kAudioSessionInterruptionNotification;
    odd.userInfo[ios::kAudioSessionInterruptionTypeKey] = "7";
    ios::NotificationCenter::defaultCenter().post(odd);
    EXPECT_TRUE(log.contains("Audio Session Interruption Notification case default."));
}

TEST_F(AudioManagerTest, RefusedReactivationIsRetriedTenTimesThenTheContextComesBackAnyway)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    session.beginInterruption();
    // Far more refusals than there are attempts, so that every retry fails and the handler has to
    // give up.
    session.refuseActivation(100);
    // Counted after the interruption began, so the difference holds just the requests made by its
    // end.
    const int before = session.activationRequests();
    const auto start = std::chrono::steady_clock::now();
    session.endInterruption();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first request and ten retries. The waits between them block this thread and add up to
    // about 5 s, roughly 0.5 s per retry.
    EXPECT_EQ(session.activationRequests() - before, 11);
    EXPECT_NEAR(waited, 5.0, 0.5);
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
}

TEST_F(AudioManagerTest, FailedEffectPlayDuringAnInterruptionResumesAtOnce)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    // 100 samples of 2 bytes each make the 200 bytes passed as the size below.
    std::vector<int16_t> pcm(100, 1000);
    ASSERT_TRUE(manager->soundEngine()->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 200, 44100));
    session.beginInterruption();
    EXPECT_EQ(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable);
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext()) << "the failed play brought it back";
    // The same call as the failed one, now with the context back, although endInterruption was
    // never called.
    EXPECT_NE(manager->soundEngine()->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kRANoSourceAvailable);
}

// Writes the sound to a file, so that its length and pitch can be measured.
class HeardAudioManagerTest : public AudioManagerTest {
protected:
    HeardAudioManagerTest() : AudioManagerTest(true) {}
};

TEST_F(HeardAudioManagerTest, MusicPlaysOnceAndTellsTheCompletionListener)
{
    RAAudioManager* manager = RAAudioManager::sharedManager();
    int completed = 0;
    // Set before the music starts so that its end cannot be missed. It refers to a local, which
    // outlives the manager ended below.
    manager->setBackgroundMusicCompletionListener([&] { ++completed; });
    manager->playBackgroundMusic(music("music.ogg", 0.5, 330.0), false);
    ASSERT_TRUE(waitDeliveringPlayerCalls([&] { return completed == 1; }));
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Ending the manager closes the device and so completes the file; reading before this could
    // find it cut short. TearDown's second call then finds no manager.
    RAAudioManager::end();

    const PcmAudio out = capture.read();
    const auto runs = soundRuns(out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].length() / double(out.sampleRate), 0.5, 0.02);
    EXPECT_NEAR(toneFrequency(out, runs[0].first, runs[0].end), 330.0, 1.0);
}

} // namespace
} // namespace rooktest
