// The audio engine's front: profiles and their limits, queries of loading and paused
// instances, preloading, dropping decoded data, disabling and ending the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "rook/audio/AudioEngine.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "tests/audio/AudioEngineFixture.h"
#include "tests/support/LogCapture.h"

using rook::experimental::AudioEngine;
using rook::experimental::AudioProfile;
using State = rook::experimental::AudioEngine::InstanceState;

namespace rooktest {
namespace {

class AudioEngineBookkeepingTest : public SilentAudioEngineFixture {
protected:
    // Runs frames until the instance is seen playing. A load that fails or never ends gives false
    // once runUntil times out, so callers assert on the result.
    bool playing(int id)
    {
        return runUntil([&] { return AudioEngine::getState(id) == State::PLAYING; });
    }
};

TEST_F(AudioEngineBookkeepingTest, ProfileInstanceLimitCountsLiveInstancesOnly)
{
    const std::string path = tone("tone.wav", 0.5);
    AudioProfile profile;
    profile.name = "ui";
    profile.maxInstances = 2;
    LogCapture log;
    // Both plays loop, so neither can finish by itself and give its place back before the limit is
    // tried.
    const int first = AudioEngine::play2d(path, true, 1.0f, &profile);
    const int second = AudioEngine::play2d(path, true, 1.0f, &profile);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(AudioEngine::play2d(path, true, 1.0f, &profile), AudioEngine::INVALID_INSTANCE_ID);
    EXPECT_TRUE(log.contains("Fail to play " + path + " cause by limited max instance of AudioProfile"));
    EXPECT_GE(AudioEngine::play2d(path, true), 0) << "plays without the profile are not limited by it";
    // No frame runs between this stop and the next play, so the place has to be free at once: one
    // live instance of two allowed. The play without a profile is still live but takes no place
    // here.
    AudioEngine::stop(first);
    EXPECT_GE(AudioEngine::play2d(path, true, 1.0f, &profile), 0);
    // The lookup by instance and the lookup by name lead to the same stored object, so the
    // pointers can be compared.
    EXPECT_EQ(AudioEngine::getProfile(second), AudioEngine::getProfile("ui"));
    EXPECT_EQ(AudioEngine::getProfile(second)->maxInstances, 2u);
}

TEST_F(AudioEngineBookkeepingTest, ProfileMinimumDelayIsMeasuredBetweenAcceptedPlays)
{
    const std::string path = tone("tone.wav", 0.1);
    AudioProfile profile;
    profile.name = "steps";
    profile.minDelay = 0.5;
    LogCapture log;
    using Clock = std::chrono::steady_clock;
    // Read before the first play and compared after the second, so the measured span encloses the
    // gap between the two. If the span is under 500 ms, the gap is too, and the refusal is
    // certain.
    const Clock::time_point beforeFirst = Clock::now();
    EXPECT_GE(AudioEngine::play2d(path, false, 1.0f, &profile), 0) << "the first play is never too early";
    Clock::time_point lastAccepted = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int early = AudioEngine::play2d(path, false, 1.0f, &profile);
    // Too early, unless a busy machine held this thread back past the delay.
    if (Clock::now() - beforeFirst < std::chrono::milliseconds(500)) {
        EXPECT_EQ(early, AudioEngine::INVALID_INSTANCE_ID);
        EXPECT_TRUE(log.contains("Fail to play " + path + " cause by limited minimum delay"));
    } else if (early != AudioEngine::INVALID_INSTANCE_ID) {
        // A slow machine may get the second play accepted. The delay then counts from that play,
        // so the waiting point moves with it.
        lastAccepted = Clock::now();
    }
    // This also shows that a refused play does not restart the delay. The refusal came at about
    // 200 ms; were it counted, only some 400 ms would have passed by now, less than the 500
    // required, and the next play would fail.
    std::this_thread::sleep_until(lastAccepted + std::chrono::milliseconds(600));
    EXPECT_GE(AudioEngine::play2d(path, false, 1.0f, &profile), 0) << "0.6 s after the last accepted play";
}

TEST_F(AudioEngineBookkeepingTest, ProfilesOfOneNameShareTheirUsageAndTheLatestLimitsWin)
{
    const std::string path = tone("tone.wav", 0.5);
    AudioProfile a;
    a.name = "shared";
    a.maxInstances = 5;
    AudioProfile b;
    b.name = "shared";
    b.maxInstances = 1;
    b.minDelay = 0.25;
    EXPECT_GE(AudioEngine::play2d(path, true, 1.0f, &a), 0);
    EXPECT_EQ(AudioEngine::play2d(path, true, 1.0f, &b), AudioEngine::INVALID_INSTANCE_ID)
        << "b's limit of one counts a's instance";
    AudioProfile* stored = AudioEngine::getProfile("shared");
    ASSERT_NE(stored, nullptr);
    // The refused play has still stored its limits: 1 and 0.25 are b's values, where a had set 5
    // instances.
    EXPECT_EQ(stored->maxInstances, 1u);
    EXPECT_DOUBLE_EQ(stored->minDelay, 0.25);
    EXPECT_EQ(AudioEngine::getProfile("nobody"), nullptr);
}

TEST_F(AudioEngineBookkeepingTest, DefaultProfileAppliesOnceItExists)
{
    const std::string path = tone("tone.wav", 0.5);
    // Played while no default profile exists, so it belongs to none, and it stays outside the
    // default's count later on.
    const int before = AudioEngine::play2d(path, true);
    EXPECT_EQ(AudioEngine::getProfile(before), nullptr);
    AudioProfile* defaults = AudioEngine::getDefaultProfile();
    EXPECT_EQ(defaults, AudioEngine::getDefaultProfile());
    EXPECT_EQ(defaults->name, "");
    // The pointer leads to the engine's own profile, so writing through it changes the limit for
    // the plays that follow without any further call.
    defaults->maxInstances = 3;
    const int a = AudioEngine::play2d(path, true);
    const int b = AudioEngine::play2d(path, true, 1.0f, defaults);
    const int c = AudioEngine::play2d(path, true);
    EXPECT_EQ(AudioEngine::getProfile(a), defaults);
    EXPECT_EQ(AudioEngine::getProfile(b), defaults) << "passing the default profile is passing none";
    EXPECT_GE(c, 0);
    // a, b and c fill the default profile's three places. The earlier instance is not among them,
    // otherwise c would already have been refused.
    EXPECT_EQ(AudioEngine::play2d(path, true), AudioEngine::INVALID_INSTANCE_ID);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 4) << "the play before the default existed still counts here";
}

TEST_F(AudioEngineBookkeepingTest, QueriesOfLoadingPausedAndAbsentInstances)
{
    const std::string path = tone("tone.wav", 0.5);
    LogCapture log;
    const int id = AudioEngine::play2d(path, true, 0.25f);
    // Asked before a frame has run, to catch the instance while it is still loading. The duration
    // is unknown then, whereas the current time is simply 0.
    EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::NO_TIME) << "not while loading";
    EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
    ASSERT_TRUE(playing(id));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    // A paused instance still counts as playing here.
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    AudioEngine::setLoop(id, false);
    EXPECT_FALSE(AudioEngine::isLoop(id));

    // Volumes are clamped to 0..1, not-a-number counting as 1.
    const int clampedHigh = AudioEngine::play2d(path, true, 3.0f);
    const int clampedLow = AudioEngine::play2d(path, true, -2.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(clampedHigh), 1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(clampedLow), 0.0f);
    // The volume stands at 0 before this call, so the 1 read afterwards can only come from it.
    // Comparisons with not-a-number are false, which is why this input needs a check besides the
    // two ends of the range.
    AudioEngine::setVolume(clampedLow, NAN);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(clampedLow), 1.0f);
    AudioEngine::stop(clampedHigh);
    AudioEngine::stop(clampedLow);

    // Ids count up from 0 and this test has made three plays, so 999 belongs to no instance.
    const int absent = 999;
    EXPECT_EQ(AudioEngine::getState(absent), State::ERROR);
    EXPECT_EQ(AudioEngine::getDuration(absent), AudioEngine::NO_TIME);
    EXPECT_EQ(AudioEngine::getCurrentTime(absent), 0.0f);
    EXPECT_FALSE(AudioEngine::setCurrentTime(absent, 0.1f));
    EXPECT_EQ(AudioEngine::getProfile(absent), nullptr);
    EXPECT_FALSE(AudioEngine::isLoop(absent));
    EXPECT_EQ(AudioEngine::getVolume(absent), 0.0f);
    EXPECT_TRUE(log.contains("AudioEngine::isLoop-->The audio instance 999 is non-existent"));
    EXPECT_TRUE(log.contains("AudioEngine::getVolume-->The audio instance 999 is non-existent"));
    AudioEngine::stop(absent);
    AudioEngine::setVolume(absent, 0.5f);
    AudioEngine::resume(absent);
    // The calls on the absent id changed nothing: the one instance left is the paused one, as the
    // two clamped ones were stopped.
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
}

TEST_F(AudioEngineBookkeepingTest, PreloadAnswersOnTheEngineThreadAndAtOnceWhenKnown)
{
    const std::string path = tone("tone.wav", 0.2);
    int answers = 0;
    bool result = false;
    std::thread::id thread;
    AudioEngine::preload(path, [&](bool ok) {
        ++answers;
        result = ok;
        thread = std::this_thread::get_id();
    });
    // The first answer needs frames: it comes while runUntil updates the scheduler, hence on this
    // thread and not on the one that decoded the file.
    ASSERT_TRUE(runUntil([&] { return answers == 1; }));
    EXPECT_TRUE(result);
    EXPECT_EQ(thread, std::this_thread::get_id());
    // No frame runs between this call and the check, so the second answer must be given inside
    // preload itself.
    AudioEngine::preload(path, [&](bool ok) {
        ++answers;
        result = ok;
    });
    EXPECT_EQ(answers, 2) << "a decoded file answers at once";
    AudioEngine::preload(path);

    // While disabled, preload answers false at once even for a file whose data is already decoded,
    // and play2d gives no id. Enabling again is enough to play.
    AudioEngine::setEnabled(false);
    AudioEngine::preload(path, [&](bool ok) {
        ++answers;
        result = ok;
    });
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(result);
    AudioEngine::preload(path);
    EXPECT_EQ(AudioEngine::play2d(path), AudioEngine::INVALID_INSTANCE_ID);
    AudioEngine::setEnabled(true);
    EXPECT_GE(AudioEngine::play2d(path), 0);
}

// What the decoding threads hand to the engine thread arrives whatever a script does meanwhile
// and however the director restarts: with the scheduler's queue of functions emptied before every
// frame (a script may), or the director restarted while the files decode, every preload answers
// once, every sound started is seen playing, and each finishes once.
TEST_F(AudioEngineBookkeepingTest, ResultsArriveWhateverEmptiesTheQueueOrRestartsTheDirector)
{
    rook::Director* director = rook::Director::getInstance();
    struct Case {
        const char* name;
        bool emptyEveryFrame;
        bool restart;
    };
    for (const Case c : {Case{"the queue emptied before every frame", true, false},
                         Case{"the director restarted", false, true}}) {
        SCOPED_TRACE(c.name);
        constexpr int kFiles = 4;
        std::vector<int> answers(kFiles, 0);
        std::vector<int> ids, finishes;
        std::vector<bool> seenPlaying;
        // The name pieces are cut from the case's text: "queue" and "direc", giving files such as
        // queuep0.wav and direcs3.wav. They must differ between the cases, because the engine is
        // not ended in between and a file it already knows would answer without being decoded.
        for (int i = 0; i < kFiles; ++i) {
            const std::string preloaded = tone(std::string(c.name).substr(4, 5) + "p" + std::to_string(i) + ".wav", 0.3);
            // A good answer adds 1 and a failed one 100, so a sum of exactly 1 means one answer
            // and a good one; 2 would be a repeated answer, 100 a failure.
            AudioEngine::preload(preloaded, [&answers, i](bool ok) { answers[i] += ok ? 1 : 100; });
            const std::string played = tone(std::string(c.name).substr(4, 5) + "s" + std::to_string(i) + ".wav", 0.4);
            ids.push_back(AudioEngine::play2d(played));
            ASSERT_GE(ids.back(), 0);
            const size_t index = finishes.size();
            finishes.push_back(0);
            seenPlaying.push_back(false);
            // The callback keeps an index, not a reference to the element, because later push_back
            // calls may move the vector's storage. It is set before any frame runs, so the finish
            // cannot be missed.
            AudioEngine::setFinishCallback(ids.back(), [&finishes, index](int, const std::string&) { ++finishes[index]; });
        }
        if (c.restart) {
            director->restart();
            director->mainLoop();
        }
        // Any answer or finish ends the wait, even a failed or repeated one; the exact counts are
        // checked after the loop.
        auto allDone = [&] {
            for (int i = 0; i < kFiles; ++i) {
                if (answers[i] == 0 || finishes[i] == 0)
                    return false;
            }
            return true;
        };
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        // Written out instead of using runUntil, since the queue has to be emptied right before
        // each update and the states read right after it. The 20 s bound turns a lost result into
        // a failed check instead of a hang.
        while (!allDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            rook::Scheduler* scheduler = director->getScheduler();
            // Whatever was queued since the last frame is thrown away just before update would run
            // it, so a result handed over through this queue would never arrive.
            if (c.emptyEveryFrame)
                scheduler->removeAllFunctionsToBePerformedInRookThread();
            scheduler->update(static_cast<float>(std::chrono::duration<double>(now - last).count()));
            last = now;
            // Once seen, playing stays recorded, because a finished instance no longer reports
            // that state. With steps of about 5 ms, a sound of 0.4 s is sampled many times.
            for (int i = 0; i < kFiles; ++i)
                seenPlaying[i] = seenPlaying[i] || AudioEngine::getState(ids[i]) == State::PLAYING;
        }
        runFor(0.1); // a second call would show up here
        EXPECT_EQ(answers, std::vector<int>(kFiles, 1)) << "each preload answered once, loaded";
        EXPECT_EQ(finishes, std::vector<int>(kFiles, 1)) << "each sound finished once";
        EXPECT_EQ(seenPlaying, std::vector<bool>(kFiles, true));
    }
}

TEST_F(AudioEngineBookkeepingTest, DisablingStopsEverything)
{
    const std::string path = tone("tone.wav", 0.5);
    const int a = AudioEngine::play2d(path, true);
    const int b = AudioEngine::play2d(path, true);
    ASSERT_TRUE(playing(b));
    AudioEngine::setEnabled(false);
    EXPECT_FALSE(AudioEngine::isEnabled());
    // A stopped instance reads as ERROR, the same answer as for an id that was never given out.
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineBookkeepingTest, UncacheStopsTheFilesInstancesAndDropsItsData)
{
    const std::string path = tone("sound.wav", 0.5);
    const std::string other = tone("other.wav", 0.5);
    const int a = AudioEngine::play2d(path, true);
    const int b = AudioEngine::play2d(path, true);
    const int kept = AudioEngine::play2d(other, true);
    // All three must be playing first, so that uncache meets live instances and the other file's
    // sound is known to have started.
    ASSERT_TRUE(playing(a) && playing(b) && playing(kept));
    AudioEngine::uncache(path);
    EXPECT_EQ(AudioEngine::getState(a), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(kept), State::PLAYING);

    // The file is decoded anew: a changed file shows its new length.
    tone("sound.wav", 0.25);
    const int again = AudioEngine::play2d(path);
    ASSERT_TRUE(playing(again));
    // The old data would still give 0.5 here.
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(again), 0.25f);

    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineBookkeepingTest, FinishCallbackMayPlayAndStopOtherInstances)
{
    const std::string shortTone = tone("short.wav", 0.1);
    const std::string longTone = tone("long.wav", 0.5);
    const int looping = AudioEngine::play2d(longTone, true);
    const int first = AudioEngine::play2d(shortTone);
    const int second = AudioEngine::play2d(shortTone);
    int next = -1;
    int calls = 0;
    // Runs while the engine is handling a finish, and changes its instances from there: it stops
    // two, one of which may be the very instance that finished, and starts another. The check on
    // next lets only the first call start a sound, and that sound has no callback, so the chain
    // ends.
    auto callback = [&](int, const std::string&) {
        ++calls;
        AudioEngine::stop(looping);
        AudioEngine::stop(second);
        if (next < 0)
            next = AudioEngine::play2d(shortTone);
    };
    AudioEngine::setFinishCallback(first, callback);
    AudioEngine::setFinishCallback(second, callback);
    // The id has to be tested first, since next is -1 until a callback has run. ERROR then means
    // the new sound has played out and is gone.
    ASSERT_TRUE(runUntil([&] { return next >= 0 && AudioEngine::getState(next) == State::ERROR; }));
    EXPECT_EQ(AudioEngine::getState(looping), State::ERROR);
    // Both short sounds may end at about the same time. One call means the other was stopped
    // before its own finish was reported, two that both were reported; either is accepted.
    EXPECT_LE(calls, 2);
    EXPECT_GE(calls, 1);
}

TEST_F(AudioEngineBookkeepingTest, EndForgetsTheInstancesAndANewEngineStartsAfresh)
{
    const std::string path = tone("tone.wav", 0.5);
    AudioProfile profile;
    profile.name = "one";
    profile.maxInstances = 1;
    const int old = AudioEngine::play2d(path, true, 0.5f, &profile);
    ASSERT_TRUE(playing(old));
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getState(old), State::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // Calls with an id from before the end must do no harm, although the engine that gave it is
    // gone.
    AudioEngine::pause(old);
    AudioEngine::setVolume(old, 1.0f);

    // The profile allows one instance and the old one was never stopped by itself, so an accepted
    // play shows that end also cleared the profile's usage. As ids start from 0 again, an id kept
    // across an end may name another sound afterwards.
    const int fresh = AudioEngine::play2d(path, true, 1.0f, &profile);
    EXPECT_EQ(fresh, 0) << "a new implementation counts from 0";
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(fresh), 1.0f);
    ASSERT_TRUE(playing(fresh));
}

TEST_F(AudioEngineBookkeepingTest, EndWithReadsStillQueuedReturns)
{
    // More files than workers: some reads are still queued when the pool stops.
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(tone("tone" + std::to_string(i) + ".wav", 1.0, 440.0, 0.5, 44100, 2));
    for (const auto& path : paths)
        AudioEngine::play2d(path);
    // No frame has run since the plays. The main check is that this call returns at all; a pool
    // waiting for reads that never start would hang here.
    AudioEngine::end();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_GE(AudioEngine::play2d(paths[0]), 0);
}

} // namespace
} // namespace rooktest
