// The audio engine follows audio-session interruptions and the application's activity: the
// OpenAL context goes away while another audio user holds the device and comes back after.
#include <gtest/gtest.h>

#include <AL/alc.h>

#include "ios/Application.h"
#include "ios/AudioSession.h"
#include "rook/audio/AudioEngine.h"
#include "rook/audio/AudioEngineImpl.h"
#include "rook/foundation/Director.h"
#include "tests/audio/AudioEngineFixture.h"

using rook::experimental::AudioEngine;
using rook::experimental::AudioEngineImpl;

namespace rooktest {
namespace {

// The null back end is enough, because these tests look at the context, the session, the director
// and the log lines, not at sound.
class AudioSessionHandlerTest : public SilentAudioEngineFixture {
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the director. The session and the application are
        // shared by the whole process, and other tests here leave them changed, so both are put
        // back before each engine start.
        SilentAudioEngineFixture::SetUp();
        ios::AudioSession::sharedInstance().reset();
        ios::Application::shared().setState(ios::ApplicationState::Active);
    }

    ios::AudioSession& session = ios::AudioSession::sharedInstance();
    ios::Application& app = ios::Application::shared();

    // Null is ruled out first: with no engine context either, two null pointers would compare
    // equal and pass for a current context.
    static bool contextCurrent() { return alcGetCurrentContext() != nullptr && alcGetCurrentContext() == AudioEngineImpl::getContext(); }
};

TEST_F(AudioSessionHandlerTest, StartSetsTheAmbientCategory)
{
    // Made before the engine starts, or the start's log lines would be missed. The first call to
    // contains or text ends the capture, so the tests here make it after the last step that logs.
    StdoutCapture out;
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_EQ(session.category(), ios::kAudioSessionCategoryAmbient);
    EXPECT_TRUE(contextCurrent());
    EXPECT_TRUE(out.contains("I/AudioEngine-inl (373): OpenAL was initialized successfully!\n"));
}

TEST_F(AudioSessionHandlerTest, RefusedCategoryIsLoggedAndTheEngineStartsAnyway)
{
    // Refuses a single request, the one made by the engine's start.
    session.refuseCategory(1);
    StdoutCapture out;
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_TRUE(out.contains("E/AudioEngine-inl (122): Fail to set audio session.\n"));
}

TEST_F(AudioSessionHandlerTest, InterruptionWhileActiveEndsTheContextAtResignAndRestoresItOnReturn)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    StdoutCapture out;
    session.beginInterruption();
    EXPECT_TRUE(contextCurrent()) << "still active: kept until the application resigns";
    app.setState(ios::ApplicationState::Inactive);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    session.endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "inactive: restored when the application returns";
    // Moves the session off the ambient category, so that finding it ambient below proves that the
    // return to activity sets it again rather than leaving it untouched.
    session.setCategory(ios::kAudioSessionCategoryPlayback);
    app.setState(ios::ApplicationState::Active);
    EXPECT_TRUE(contextCurrent());
    EXPECT_EQ(session.category(), ios::kAudioSessionCategoryAmbient);
    EXPECT_TRUE(session.isActive());

    // A reference into `out`, valid as long as that object lives.
    const std::string& text = out.text();
    const char* lines[] = {
        "D/AudioEngine-inl (147): AVAudioSessionInterruptionTypeBegan, application == UIApplicationStateActive, "
        "pauseOnResignActive = true\n",
        "D/AudioEngine-inl (182): UIApplicationWillResignActiveNotification\n",
        "D/AudioEngine-inl (186): UIApplicationWillResignActiveNotification, alcMakeContextCurrent(nullptr)\n",
        "D/AudioEngine-inl (175): AVAudioSessionInterruptionTypeEnded, application != UIApplicationStateActive, "
        "resumeOnBecomingActive = true\n",
        "D/AudioEngine-inl (192): UIApplicationDidBecomeActiveNotification\n",
        "D/AudioEngine-inl (196): UIApplicationDidBecomeActiveNotification, alcMakeContextCurrent(s_ALContext)\n",
    };
    size_t at = 0;
    for (const char* line : lines) {
        // Each search starts where the previous line was found, so a line that was logged too
        // early is not found and the order is checked along with the text.
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "in order: " << line << "\n" << text;
        at = found;
    }
}

TEST_F(AudioSessionHandlerTest, ReturningWhileStillInterruptedPausesTheDirectorAndTheEndResumesIt)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    auto* director = rook::Director::getInstance();
    StdoutCapture out;
    // The reverse of the test above: the application is inactive before the interruption begins,
    // so there is no later resign to wait for.
    app.setState(ios::ApplicationState::Inactive);
    session.beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr) << "inactive: the context goes at once";
    // The application returns before the interruption is over. The context cannot come back yet,
    // so the director is paused until the end arrives.
    app.setState(ios::ApplicationState::Active);
    EXPECT_TRUE(director->isPaused());
    session.endInterruption();
    EXPECT_TRUE(contextCurrent());
    EXPECT_FALSE(director->isPaused());

    // The first line shows the context dropped at the beginning itself, the others the paused
    // director and the two steps of the recovery.
    EXPECT_TRUE(out.contains("D/AudioEngine-inl (142): AVAudioSessionInterruptionTypeBegan, application != "
                             "UIApplicationStateActive, alcMakeContextCurrent(nullptr)\n"));
    EXPECT_TRUE(out.contains("D/AudioEngine-inl (212): Audio session is still interrupted, pause director!\n"));
    EXPECT_TRUE(out.contains("D/AudioEngine-inl (158): AVAudioSessionInterruptionTypeEnded, application == "
                             "UIApplicationStateActive, alcMakeContextCurrent(s_ALContext)\n"));
    EXPECT_TRUE(out.contains("D/AudioEngine-inl (169): AVAudioSessionInterruptionTypeEnded, director was paused, try "
                             "to resume it.\n"));
}

TEST_F(AudioSessionHandlerTest, RefusedActivationKeepsTheContextAway)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    StdoutCapture out;
    app.setState(ios::ApplicationState::Inactive);
    session.beginInterruption();
    // One refusal, meant for the request made when the interruption ends. The return to activity
    // in between must not use it up, and the line expected below names the interruption's end as
    // the place of the failure.
    session.refuseActivation(1);
    app.setState(ios::ApplicationState::Active);
    session.endInterruption();
    // Unlike the manager's handler, which restores its context after its retries fail, this one
    // leaves the context away when activation is refused.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // The error code is built from the constant, so the line must carry the very code that the
    // session reports for the refusal.
    EXPECT_NE(out.text().find("E/AudioEngine-inl (162): AVAudioSessionInterruptionTypeEnded, AVAudioSession setActive "
                              "fail, " +
                              std::to_string(ios::kAudioSessionErrorCodeCannotInterruptOthers) + "\n"),
              std::string::npos)
        << out.text();
}

} // namespace
} // namespace rooktest
