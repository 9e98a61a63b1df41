// The editor's audio component over the simple audio engine: its forwarding, the playable's
// start and stop, and that leaving or removal stops only the sounds the component started.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <set>
#include <string>

#include "ios/AudioSession.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

using rookstudio::ComAudio;
using RookSound::SimpleAudioEngine;

namespace {

class ComAudioTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can rely on both sound
    // files being there.
    void SetUp() override
    {
        ios::AudioSession::sharedInstance().reset();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        for (const char* name : {"click.wav", "music.wav"})
            ASSERT_TRUE(rooktest::writeTone(dir.path() + name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 2.0, 440.0));
    }
    // The engine is shared by the whole process, so it is ended after each test to leave no sound
    // playing for the next. This runs before the fixture's members are destroyed, while the
    // capture and the sound files still exist.
    void TearDown() override { SimpleAudioEngine::end(); }

    static ALint state(unsigned int source)
    {
        // For a name that is no source OpenAL reports an error and leaves the variable alone. The
        // 0 then remains, which equals neither AL_PLAYING nor AL_STOPPED.
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    }
    static bool looping(unsigned int source)
    {
        ALint value = 0;
        alGetSourcei(source, AL_LOOPING, &value);
        return value == AL_TRUE;
    }
    // The sources that play now (the engine's sound ids are OpenAL source names, small numbers).
    static std::set<unsigned int> playingSources()
    {
        std::set<unsigned int> playing;
        // Starts at 1 because 0 serves here as the answer for no source. A source named 1024 or
        // higher would go unnoticed.
        for (unsigned int source = 1; source < 1024; ++source)
            if (alIsSource(source) == AL_TRUE && state(source) == AL_PLAYING)
                playing.insert(source);
        return playing;
    }
    // The one source that started playing since `before`; 0 when there is not exactly one.
    static unsigned int startedSince(const std::set<unsigned int>& before)
    {
        unsigned int started = 0;
        int count = 0;
        for (unsigned int source : playingSources())
            if (before.count(source) == 0) {
                started = source;
                ++count;
            }
        // With {1} before and {1, 2} now the result is 2. With {1, 2, 3} now it is 0, so an
        // ambiguous start fails the caller's assertion instead of picking a source at random.
        return count == 1 ? started : 0;
    }

    rooktest::WaveCapture capture{false};  // OpenAL Soft's null back end
    rooktest::TempDir dir;
};

} // namespace

TEST_F(ComAudioTest, ComponentBasics)
{
    ComAudio* audio = ComAudio::create();
    ASSERT_NE(nullptr, audio);
    EXPECT_EQ("RKComAudio", audio->getName());
    EXPECT_NE(nullptr, dynamic_cast<ComAudio*>(rook::ObjectFactory::getInstance()->createObject("ComAudio")));

    // A preloaded effect is the component's file, played without looping.
    audio->setLoop(true);
    audio->preloadEffect("click.wav");
    EXPECT_STREQ("click.wav", audio->getFile());
    EXPECT_FALSE(audio->isLoop());
    // Without arguments the component's own file and loop flag apply, and preloading has just
    // cleared the flag set above.
    const unsigned int id = audio->playEffect();
    EXPECT_EQ(AL_PLAYING, state(id));
    EXPECT_FALSE(looping(id));

    // As a playable: start plays the file, stop stops exactly that effect; a second start
    // replaces the one remembered.
    audio->setLoop(true);
    // Start is not asked for a sound id, so the new source is found by comparing the playing
    // sources before and after the call.
    std::set<unsigned int> before = playingSources();
    audio->start();
    const unsigned int first = startedSince(before);
    ASSERT_NE(0u, first);
    EXPECT_TRUE(looping(first));
    // Taken again so that it includes the first sound, which keeps playing. With the older set two
    // sources would count as new and the result would be 0.
    before = playingSources();
    audio->start();
    const unsigned int second = startedSince(before);
    ASSERT_NE(0u, second);
    // Played directly instead of through start, so the stop below must leave it alone and end only
    // the second sound.
    const unsigned int other = audio->playEffect("click.wav", true);
    audio->stop();
    EXPECT_NE(AL_PLAYING, state(second));
    EXPECT_EQ(AL_PLAYING, state(first));
    EXPECT_EQ(AL_PLAYING, state(other));
    audio->stopAllEffects();
    EXPECT_EQ(AL_STOPPED, state(other));

    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(0.5f, audio->getBackgroundMusicVolume());
    audio->playBackgroundMusic("music.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(ComAudioTest, RemovingOneComponentStopsOnlyItsOwnSounds)
{
    rook::Node* first = rook::Node::create();
    rook::Node* second = rook::Node::create();
    ComAudio* a = ComAudio::create();
    ComAudio* b = ComAudio::create();
    first->addComponent(a);
    second->addComponent(b);

    a->preloadEffect("click.wav");
    // The three effects loop and cannot run out by themselves, so a stopped state further down can
    // only come from the removal.
    const unsigned int fromA = a->playEffect("click.wav", true);
    const unsigned int fromB = b->playEffect("click.wav", true);
    // Goes past both components straight to the engine, so neither removal may touch it.
    const unsigned int direct = SimpleAudioEngine::getInstance()->playEffect("click.wav", true);
    b->playBackgroundMusic("music.wav", true);
    ASSERT_EQ(AL_PLAYING, state(fromA));
    ASSERT_TRUE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());

    // The music belongs to the other component and must survive this removal; it ends only when
    // that component is removed below.
    first->removeComponent(a);
    EXPECT_EQ(AL_STOPPED, state(fromA));
    EXPECT_EQ(AL_PLAYING, state(fromB));
    EXPECT_EQ(AL_PLAYING, state(direct));
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());

    second->removeComponent(b);
    EXPECT_EQ(AL_STOPPED, state(fromB));
    EXPECT_EQ(AL_PLAYING, state(direct));
    EXPECT_FALSE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
}
