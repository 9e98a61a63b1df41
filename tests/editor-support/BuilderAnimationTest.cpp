// Builder timelines: the builder actions on their own, and sequences of loaded documents played
// on the director's fixed-step clock: the tween to the first keyframes, keyframe segments with
// their easing, properties put back to their start values, callback channels bound to code or
// registered by scripts, completion, chaining and interruption, and the unit conversions of
// animated positions and scales.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "ios/AudioSession.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/editor-support/builder/RKBAnimationManager.h"
#include "rook/editor-support/builder/RKBAnimationManagerDelegate.h"
#include "rook/editor-support/builder/RKBKeyframe.h"
#include "rook/editor-support/builder/RKBSequence.h"
#include "rook/editor-support/builder/RKBSequenceProperty.h"
#include "rook/editor-support/builder/actions/RKBEaseInstant.h"
#include "rook/editor-support/builder/actions/RKBRotateTo.h"
#include "rook/editor-support/builder/actions/RKBSetSpriteFrame.h"
#include "rook/editor-support/builder/actions/RKBSoundEffect.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/PropertyActions.h"
#include "tests/editor-support/BuilderFiles.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/SheetFiles.h"

using namespace rooktest;
using rook::Node;
using rook::Size;
using rook::Vec2;
using rookbuilder::RKBAnimationManager;
using rookbuilder::RKBReader;

namespace {

// Says on which object a callback is looked up. The same number is the prefix of the key under
// which scripts register, as in "1:onShow".
constexpr int kOwner = 2;
constexpr int kRoot = 1;
// The clock's step: a power of two, so that keyframe times fall on frames exactly.
constexpr double kStep = 1.0 / 16;

// Records each completed sequence with the sequence running when it is told.
class Listener : public rook::Ref, public rookbuilder::RKBAnimationManagerDelegate {
public:
    // Keeps a plain pointer without a reference. The manager holds the listener as its delegate,
    // so a reference back would keep both alive.
    explicit Listener(RKBAnimationManager* manager) : _manager(manager) {}
    void onSequenceCompleted(const char* name) override
    {
        // Asked inside the notification, so the entry shows what already runs at that moment:
        // "intro>loop" when a chained sequence has taken over, plain "outro" when nothing follows.
        const char* running = _manager->getRunningSequenceName();
        heard.push_back(std::string(name) + (running ? std::string(">") + running : ""));
    }
    // The completion callback.
    void completed() { heard.push_back("completed"); }
    // One list for the delegate and the completion callback, so their relative order can be
    // compared.
    std::vector<std::string> heard;

private:
    RKBAnimationManager* _manager;
};

// Adds a clock to the builder tests. A test calls start once and then advanceTo with growing
// times, all measured from the start of the sequence.
class BuilderAnimation : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        writeImage("red.png", 8, 8, RGBA{255, 0, 0, 255});
    }

    // Shows the tree, starts a sequence and runs the frame on which its actions start: the clock
    // then stands at 0.
    void start(Node* root, RKBAnimationManager* manager, const char* sequence, float tween)
    {
        show(root);
        // The tween is the time taken from the current values to the first keyframes. With 0 they
        // are set at once and the keyframe times need no shift.
        manager->runAnimationsForSequenceNamedTweenDuration(sequence, tween);
        frame(kStep);
        now = 0;
    }
    void advanceTo(double time)
    {
        // Takes an absolute time and does nothing when it is already past. The small margin avoids
        // an extra frame when now equals the target; a time between frames runs on to the next
        // one, so 0.6 would end at 0.625.
        while (now + 1e-9 < time) {
            frame(kStep);
            now += kStep;
        }
    }
    RKBReader* recordingReader()
    {
        // Uses the library that knows "RKRecorder", the class of the hero document's root; the
        // root then records the callbacks it receives.
        auto* reader = new RKBReader(recordingLibrary());
        reader->autorelease();
        return reader;
    }

    // Raised only after a frame has run, so code called inside a frame still reads the time before
    // it.
    double now = 0;
};

// The hero of the timing tests: a sprite in a 200 x 100 layer, animated in "intro" (2 s, chained
// to "loop") and in "loop" (0.5 s, chained to itself).
RkbiDocument heroDocument()
{
    // Shared by several tests whose expected times and values follow from these numbers; a change
    // here has to be carried into each of them.
    RkbiDocument document;
    // Duration 2, id 0, followed by the sequence with id 1. "outro" below is given no follower,
    // and "loop" names its own id.
    RkbiSequence intro(2, "intro", 0, 1);
    // Each entry has a time, a method name and a target. The times count from the start of the
    // sequence and are not shifted by a tween.
    intro.callbacks = {{0.5f, "onShow", kOwner}, {1.5f, "onRoot", kRoot}};
    document.sequences = {intro, RkbiSequence(0.5f, "loop", 1, 1), RkbiSequence(1, "outro", 2)};
    document.root = RkbiNode("RKRecorder");
    document.root.property(rkbi::kSize, "contentSize", rkbi::size(200, 100));
    RkbiNode hero("RKSprite");
    // The third argument picks the corner that positions are measured from. In the 200 x 100 root
    // this one gives (200, 100), and a keyframe of (10, 20) then means (190, 80).
    hero.property(rkbi::kPosition, "position", rkbi::position(0, 0, 2))
        .property(rkbi::kDegrees, "rotation", rkbi::number(30))
        .property(rkbi::kScale, "scale", rkbi::scale(2, 2))
        .property(rkbi::kByte, "opacity", rkbi::byte(255))
        .property(rkbi::kBoolean, "visible", rkbi::boolean(true))
        .property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("", "red.png"));
    // A keyframe holds its time, easing kind, easing rate and value, and its easing governs the
    // segment that starts there. The first one is at 0.25, so the position waits before it moves.
    hero.animate(
        0,
        {"position", rkbi::kPosition, {{0.25f, 1, 0, rkbi::point(10, 20)}, {1, 1, 0, rkbi::point(50, 60)}}});
    // Kind 0 is the instant easing: the rotation is at 90 as soon as the segment begins, not after
    // a second.
    hero.animate(0, {"rotation", rkbi::kDegrees, {{0, 0, 0, rkbi::number(0)}, {1, 1, 0, rkbi::number(90)}}});
    hero.animate(0, {"opacity", rkbi::kByte, {{0, 3, 2, rkbi::byte(255)}, {1, 1, 0, rkbi::byte(55)}}});
    // The middle keyframe carries an easing on purpose. Visibility has nothing between on and off,
    // and the timing test shows that the easing does not delay the switch.
    hero.animate(0, {"visible",
                     rkbi::kBoolean,
                     {{0, 1, 0, rkbi::boolean(true)},
                      {0.5f, 4, 3, rkbi::boolean(false)},
                      {1.5f, 1, 0, rkbi::boolean(true)}}});
    // The scale is animated only in "loop", so "intro" has to bring it back to its start value of
    // 2.
    hero.animate(1, {"scale", rkbi::kScale, {{0, 1, 0, rkbi::point(1, 1)}, {0.5f, 1, 0, rkbi::point(3, 3)}}});
    // A single keyframe has no segment after it, so the value is set when the sequence starts and
    // no action runs for it.
    hero.animate(1, {"rotation", rkbi::kDegrees, {{0, 1, 0, rkbi::number(45)}}});
    document.root.child(hero);
    return document;
}

} // namespace

// The angles are interpolated as plain numbers, without looking for the shorter way round; the X
// and Y variants each change one skew only.
TEST(BuilderActions, RotationsTurnPlainlyToTheirAngle)
{
    Node* node = Node::create();
    node->setRotation(350);
    auto* turn = rookbuilder::RKBRotateTo::create(1, 10);
    turn->startWithTarget(node);
    turn->update(0.5f);
    // Half way from 350 to 10 is (350 + 10) / 2 = 180. The shorter way would pass through 0.
    EXPECT_FLOAT_EQ(180, node->getRotation()) << "back through 340 degrees, not forward through 20";
    turn->update(1);
    EXPECT_FLOAT_EQ(10, node->getRotation());
    // An absolute target does not say where the turn began, so there is no reverse and callers
    // have to allow for null.
    EXPECT_EQ(nullptr, turn->reverse());
    auto* copy = turn->clone();
    EXPECT_EQ(1.0f, copy->getDuration());
    EXPECT_EQ(10.0f, copy->getDestinationAngle());

    Node* skewed = Node::create();
    skewed->setRotationSkewX(30);
    skewed->setRotationSkewY(5);
    auto* x = rookbuilder::RKBRotateXTo::create(1, 90);
    x->startWithTarget(skewed);
    x->update(0.5f);
    // Half way from 30 to 90 is 60, while the other skew keeps its 5.
    EXPECT_FLOAT_EQ(60, skewed->getRotationSkewX());
    EXPECT_FLOAT_EQ(5, skewed->getRotationSkewY());
    auto* y = rookbuilder::RKBRotateYTo::create(2, -15);
    y->startWithTarget(skewed);
    // Runs after the X turn on the same node, so the check below also shows that the finished X
    // value of 60 survives.
    y->update(1);
    EXPECT_FLOAT_EQ(-15, skewed->getRotationSkewY());
    EXPECT_FLOAT_EQ(60, skewed->getRotationSkewX());
    EXPECT_EQ(nullptr, x->reverse());
    EXPECT_EQ(2.0f, y->clone()->getDuration());
}

// The ease hands its inner action the end state for any time from 0 on, whatever the duration
// says.
TEST(BuilderActions, TheInstantEaseStandsAtTheEndFromItsFirstUpdate)
{
    Node* node = Node::create();
    auto* fade = rook::FadeTo::create(1, 0);
    auto* ease = rookbuilder::RKBEaseInstant::create(fade);
    ASSERT_NE(nullptr, ease);
    EXPECT_EQ(1.0f, ease->getDuration());
    ease->startWithTarget(node);
    ease->update(0);
    // The fade goes from 255 to 0, so opacity 0 at time 0 means that the inner action was already
    // given its end.
    EXPECT_EQ(0, node->getOpacity());
    ease->update(-0.25f);
    EXPECT_EQ(255, node->getOpacity()) << "only a time below zero is the start";
    auto* first = ease->clone();
    auto* second = ease->clone();
    EXPECT_EQ(fade, first->getInnerAction());
    // A clone costs no copy of the inner action. In return the copies also share its target and
    // progress, so they are not independent when run side by side.
    EXPECT_EQ(fade, second->getInnerAction()) << "copies share the inner action";
    EXPECT_EQ(nullptr, rookbuilder::RKBEaseInstant::create(nullptr));
    auto* back = rookbuilder::RKBEaseInstant::create(rook::MoveBy::create(1, Vec2(3, 4)))->reverse();
    ASSERT_NE(nullptr, back);
    back->startWithTarget(node);
    back->update(0);
    // The reverse wraps the reversed inner move, and the ease applies again: (-3, -4) is reached
    // at time 0.
    EXPECT_EQ(Vec2(-3, -4), node->getPosition());
}

// Checks what the frame action shows and, through reference counts, that actions and keyframes
// hold the frame exactly as long as they need it.
TEST_F(BuilderAnimation, SpriteFrameActionsAndKeyframeObjects)
{
    rook::Texture2D* texture = rook::Director::getInstance()->getTextureCache()->addImage("red.png");
    ASSERT_NE(nullptr, texture);
    // Only a 4 x 4 part of the 8 x 8 image, so it cannot be mistaken for the frame the sprite
    // starts with.
    rook::SpriteFrame* frame = rook::SpriteFrame::createWithTexture(texture, rook::Rect(0, 0, 4, 4));
    const unsigned int held = frame->getReferenceCount();
    auto* set = rookbuilder::RKBSetSpriteFrame::create(frame);
    auto* copy = set->clone();
    EXPECT_EQ(frame, copy->getSpriteFrame());
    // One reference for the action and one for its clone; neither borrows the frame from the
    // other.
    EXPECT_EQ(held + 2, frame->getReferenceCount());
    rook::Sprite* sprite = rook::Sprite::create("red.png");
    set->startWithTarget(sprite);
    set->update(1);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // Neither a plain node nor a null frame is touched.
    Node* plain = Node::create();
    copy->startWithTarget(plain);
    copy->update(1);
    auto* empty = rookbuilder::RKBSetSpriteFrame::create(nullptr);
    empty->startWithTarget(sprite);
    empty->update(1);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_NE(nullptr, dynamic_cast<rookbuilder::RKBSetSpriteFrame*>(set->reverse()));

    // Created with new and not autoreleased, so the test releases it by hand at the end.
    auto* keyframe = new rookbuilder::RKBKeyframe();
    const unsigned int before = frame->getReferenceCount();
    keyframe->setObject(frame);
    EXPECT_EQ(before + 1, frame->getReferenceCount());
    keyframe->setObject(nullptr);
    EXPECT_EQ(nullptr, keyframe->getObject());
    // Setting null drops the reference taken by setObject and brings the count back to where it
    // was.
    EXPECT_EQ(before, frame->getReferenceCount());
    keyframe->release();
    auto* sequence = new rookbuilder::RKBSequence();
    // Ids start at 0, as "intro" shows, so this value looks like a real id and a sequence built by
    // hand needs its chain set.
    EXPECT_EQ(0, sequence->getChainedSequenceId()) << "the reader sets it from the file";
    sequence->release();
}

// The action stores pitch, pan and gain and copies them on clone, but the sound is played with
// plain values.
TEST_F(BuilderAnimation, SoundEffectsPlayOnceAtTheirPlainPitch)
{
    ios::AudioSession::sharedInstance().reset();
    WaveCapture capture(false);
    ASSERT_TRUE(writeTone(dir.path() + "click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 1.0, 440.0));
    auto* effect = rookbuilder::RKBSoundEffect::create("click.wav", 2.0f, -0.5f, 0.25f);
    auto* copy = effect->clone();
    EXPECT_EQ("click.wav", copy->getSoundFile());
    EXPECT_EQ(2.0f, copy->getPitch());
    EXPECT_EQ(-0.5f, copy->getPan());
    EXPECT_EQ(0.25f, copy->getGain());
    effect->startWithTarget(Node::create());
    effect->update(1);
    int playing = 0;
    // The effect does not reveal its OpenAL source, so the names 1 to 255 are tried in turn and
    // those that are no source or are not playing are passed over.
    for (ALuint source = 1; source < 256; ++source) {
        if (!alIsSource(source))
            continue;
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            continue;
        ++playing;
        ALfloat pitch = 0, gain = 0;
        ALint looping = AL_TRUE;
        alGetSourcef(source, AL_PITCH, &pitch);
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSourcei(source, AL_LOOPING, &looping);
        // The effect was created with pitch 2 and gain 0.25, yet the source has 1 for both; the
        // stored values do not reach the player.
        EXPECT_FLOAT_EQ(1.0f, pitch);
        EXPECT_FLOAT_EQ(1.0f, gain);
        EXPECT_EQ(AL_FALSE, looping);
    }
    // Guards against a loop above that found nothing to check, and against a sound started twice.
    EXPECT_EQ(1, playing);
    // Shuts the shared engine down while the capture still exists, and leaves no playing sound for
    // the next test.
    RookSound::SimpleAudioEngine::end();
}

// Follows "intro" with a tween of 0.5 s and its change to "loop". The tween moves property
// keyframes 0.5 s later but leaves callbacks at their own times.
TEST_F(BuilderAnimation, ASequencePlaysOnTheClockWithItsTween)
{
    // The manager does not keep the owner: the test does.
    RecordingNode* owner = RecordingNode::create();
    owner->retain();
    RKBReader* reader = recordingReader();
    auto* root = dynamic_cast<RecordingNode*>(load(heroDocument(), reader, owner));
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    auto* hero = dynamic_cast<rook::Sprite*>(root->getChildren().front());
    ASSERT_NE(nullptr, hero);
    auto* listener = new Listener(manager);
    manager->setDelegate(listener);
    // The manager holds its delegate, so the test gives up its own reference and goes on using the
    // pointer as long as the manager lives.
    listener->release();
    EXPECT_EQ(nullptr, manager->getRunningSequenceName());
    // Loaded at its stored position from the top-right corner; then moved and scaled by hand.
    EXPECT_EQ(Vec2(200, 100), hero->getPosition());
    // Moves the scale away from its start value of 2, so that the tween has something to put back.
    hero->setScale(1);

    start(root, manager, "intro", 0.5f);
    EXPECT_STREQ("intro", manager->getRunningSequenceName());
    // The tween: every property moves to its first value over 0.5 s; the scale, which "intro"
    // does not animate, back to its start value.
    advanceTo(0.25);
    // After 0.25 s half of the tween is done, so each value stands midway between where it was and
    // its first keyframe.
    EXPECT_NEAR(195, hero->getPositionX(), 1e-3); // from (200, 100) to (190, 80)
    EXPECT_NEAR(90, hero->getPositionY(), 1e-3);
    EXPECT_NEAR(15, hero->getRotation(), 1e-3); // from 30 to 0
    EXPECT_NEAR(1.5f, hero->getScaleX(), 1e-4); // from 1 to 2
    EXPECT_TRUE(hero->isVisible());
    advanceTo(0.4375);
    // 0.4375 of 0.5 s leaves one eighth of the way from 30 to 0, which is 3.75.
    EXPECT_NEAR(3.75, hero->getRotation(), 1e-3);
    advanceTo(0.5);
    EXPECT_EQ(2.0f, hero->getScaleX());
    // Callbacks keep their own times: onShow on the owner at 0.5, with the root as sender.
    EXPECT_EQ(std::vector<std::string>{"keyframe"}, owner->calls);
    EXPECT_EQ(std::vector<rook::Ref*>{root}, owner->senders);
    // The rotation segment starts at 0.5 with the instant easing: at its end value at once.
    advanceTo(0.5625);
    EXPECT_NEAR(90, hero->getRotation(), 1e-3);
    // The opacity segment is eased out with rate 2: at a quarter of its time, half way.
    advanceTo(0.75);
    // The segment runs from 0.5 to 1.5. A quarter of it, eased out with rate 2, gives the square
    // root of 0.25 = 0.5, so the opacity is 255 - 0.5 * 200 = 155.
    EXPECT_NEAR(155, hero->getOpacity(), 2);
    // The position waits for its first keyframe (0.25 + 0.5) and moves for 0.75 s.
    EXPECT_NEAR(190, hero->getPositionX(), 1e-3);
    // Visibility switches at its keyframe times plus the tween, whatever their easing.
    advanceTo(0.9375);
    // The switch is due at 0.5 + 0.5 = 1.0. Checking the frame before and the frame on that time
    // pins it to a single step.
    EXPECT_TRUE(hero->isVisible());
    advanceTo(1.0);
    EXPECT_FALSE(hero->isVisible());
    advanceTo(1.125);
    // The move lasts from 0.75 to 1.5, so 1.125 is its middle: x from 190 to 150 gives 170, and y
    // from 80 to 40 gives 60.
    EXPECT_NEAR(170, hero->getPositionX(), 1e-3); // half way to (150, 40)
    EXPECT_NEAR(60, hero->getPositionY(), 1e-3);
    advanceTo(1.5);
    EXPECT_EQ(std::vector<std::string>{"keyframe"}, root->calls) << "onRoot on the document root";
    advanceTo(1.9375);
    EXPECT_FALSE(hero->isVisible());
    advanceTo(2.0);
    // The last visibility keyframe at 1.5 plus the tween of 0.5.
    EXPECT_TRUE(hero->isVisible());
    EXPECT_EQ(Vec2(150, 40), hero->getPosition());
    // Completion after the duration and the tween; the chained sequence starts at once.
    advanceTo(2.4375);
    // Due at 2 + 0.5 = 2.5, so nothing may be reported one frame earlier, although every animated
    // property is finished by now.
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_STREQ("intro", manager->getRunningSequenceName());
    advanceTo(2.5);
    EXPECT_EQ(std::vector<std::string>{"intro>loop"}, listener->heard);
    EXPECT_EQ("intro", manager->getLastCompletedSequenceName());
    EXPECT_STREQ("loop", manager->getRunningSequenceName());
    // "loop" chains to itself; it sets the rotation of its one keyframe at once. (A sequence
    // started by a completion starts its actions on the next frame.)
    EXPECT_EQ(45.0f, hero->getRotation());
    advanceTo(3.75);
    // "loop" lasts 0.5 s from 2.5 on. Even if each start costs a frame, two rounds end by 3.75, at
    // 3.0625 and 3.625, and the third is not due before 4.
    EXPECT_EQ((std::vector<std::string>{"intro>loop", "loop>loop", "loop>loop"}), listener->heard);
    EXPECT_EQ("loop", manager->getLastCompletedSequenceName());
    EXPECT_EQ(2u, root->calls.size() + owner->calls.size()) << "callbacks only in intro";
    owner->release();
}

// A sequence that is replaced while running must drop its completion as well. Otherwise "intro"
// would be reported at 2 s and start its chained "loop".
TEST_F(BuilderAnimation, InterruptedSequencesNeverComplete)
{
    RKBReader* reader = recordingReader();
    Node* root = load(heroDocument(), reader);
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    auto* listener = new Listener(manager);
    manager->setDelegate(listener);
    // The completion callback comes after the delegate, and its target is kept.
    manager->setCompletedAnimationCallback(listener, RK_CALLFUNC_SELECTOR(Listener::completed));
    const unsigned int held = listener->getReferenceCount();
    listener->release();
    // The count is read before the test's own release. The manager holds the listener twice, once
    // for each role, so it stays valid afterwards.
    EXPECT_EQ(3u, held) << "the test, the delegate and the completion target";
    start(root, manager, "intro", 0);
    advanceTo(1);
    manager->runAnimationsForSequenceNamed("outro");
    EXPECT_STREQ("outro", manager->getRunningSequenceName());
    // "outro" starts at 1 and lasts 1 s, so 3.5 leaves ample time for a leftover completion of
    // "intro" to show up.
    advanceTo(3.5);
    // The delegate's entry comes first and the callback's second, each once. No name follows a ">"
    // because nothing runs after "outro".
    EXPECT_EQ((std::vector<std::string>{"outro", "completed"}), listener->heard);
    EXPECT_EQ(nullptr, manager->getRunningSequenceName()) << "outro has no chain";
    EXPECT_EQ("outro", manager->getLastCompletedSequenceName());

    // Nothing runs for a name or id that no sequence has.
    manager->runAnimationsForSequenceNamed("none");
    // An unknown name turns into the id -1, which no sequence has; the call logs that and starts
    // nothing.
    EXPECT_TRUE(log->contains("RKBAnimationManager: no sequence with id -1"));
    EXPECT_EQ(nullptr, manager->getRunningSequenceName());
}

// Each case loads a document whose root has a single rotation channel, plays it without a tween
// and reads the angle at one time.
TEST_F(BuilderAnimation, KeyframeSegmentsOneByOne)
{
    struct SegmentCase {
        const char* what;
        RkbiChannel channel;
        double at;
        // The angle at the given time, worked out from the channel by hand.
        float expected; // the rotation
    };
    // Worked values: 0.625 is half way from 0.25 to 1, so 60 gives 30. A quarter of 64 is 16. Ease
    // in with rate 2 at half time is 0.25, so 100 gives 25. In the last case the second segment is
    // instant, so one frame after 0.5 the angle is 80.
    const SegmentCase cases[] = {
        {"one keyframe only sets its value",
         {"rotation", rkbi::kDegrees, {{0.5f, 1, 0, rkbi::number(40)}}},
         0,
         40},
        {"keyframes at 0.25 and 1.0: a wait",
         {"rotation", rkbi::kDegrees, {{0.25f, 1, 0, rkbi::number(0)}, {1, 1, 0, rkbi::number(60)}}},
         0.25,
         0},
        {"then a linear turn",
         {"rotation", rkbi::kDegrees, {{0.25f, 1, 0, rkbi::number(0)}, {1, 1, 0, rkbi::number(60)}}},
         0.625,
         30},
        {"a first keyframe at 0: no wait",
         {"rotation", rkbi::kDegrees, {{0, 1, 0, rkbi::number(0)}, {1, 1, 0, rkbi::number(64)}}},
         0.25,
         16},
        {"ease in with rate 2",
         {"rotation", rkbi::kDegrees, {{0, 2, 2, rkbi::number(0)}, {1, 1, 0, rkbi::number(100)}}},
         0.5,
         25},
        {"an unknown easing stays linear",
         {"rotation", rkbi::kDegrees, {{0, 20, 0, rkbi::number(0)}, {1, 1, 0, rkbi::number(100)}}},
         0.5,
         50},
        {"each segment by the easing of its start",
         {"rotation",
          rkbi::kDegrees,
          {{0, 1, 0, rkbi::number(0)}, {0.5f, 0, 0, rkbi::number(10)}, {1, 1, 0, rkbi::number(80)}}},
         0.5625,
         80},
    };
    for (const SegmentCase& c : cases) {
        // Document, reader and tree are new for each case, so no rotation or running action
        // carries over.
        SCOPED_TRACE(c.what);
        RkbiDocument document;
        document.sequences = {RkbiSequence(2, "only", 0)};
        document.root.animate(0, c.channel);
        RKBReader* reader = newReader();
        Node* root = load(document, reader);
        ASSERT_NE(nullptr, root);
        start(root, reader->getAnimationManager(), "only", 0);
        advanceTo(c.at);
        EXPECT_NEAR(c.expected, root->getRotation(), 1e-3);
    }
    // The log spans all cases; this line comes from the one with easing kind 20, which still had
    // to play as a linear segment.
    EXPECT_TRUE(log->contains("RKBReader: Unknown easing type 20"));
}

// Position keyframes are offsets from the corner named by the base value, scales follow the kind
// of the base value, and skews are taken as they stand.
TEST_F(BuilderAnimation, AnimatedPositionsAndScalesInEngineUnits)
{
    RKBReader::setResolutionScale(2);
    RkbiDocument document;
    document.sequences = {RkbiSequence(1, "move", 0)};
    // The base values decide how the keyframes are read, since the keyframes themselves carry
    // neither a corner nor a scale kind.
    document.root.property(rkbi::kPosition, "position", rkbi::position(0, 0, 2))
        .property(rkbi::kScale, "scale", rkbi::scale(1, 1, 1))
        .property(rkbi::kFloatPair, "skew", rkbi::point(0, 0));
    document.root.animate(
        0, {"position", rkbi::kPosition, {{0, 1, 0, rkbi::point(10, 20)}, {1, 1, 0, rkbi::point(30, 40)}}});
    document.root.animate(
        0, {"scale", rkbi::kScale, {{0, 1, 0, rkbi::point(1, 1.25f)}, {1, 1, 0, rkbi::point(1, 1.5f)}}});
    document.root.animate(
        0, {"skew", rkbi::kFloatPair, {{0, 1, 0, rkbi::point(0, 0)}, {1, 1, 0, rkbi::point(8, 4)}}});
    RKBReader* reader = newReader();
    Node* root = load(document, reader, nullptr, Size(300, 200));
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    // Without a parent, in the load's parent size; the scale kind 1 doubles the values.
    EXPECT_EQ(Vec2(300, 200), root->getPosition());
    manager->runAnimationsForSequenceNamed("move");
    // Measured from the top right of 300 x 200: 300 - 10 and 200 - 20. The resolution scale of 2
    // does not touch these offsets.
    EXPECT_EQ(Vec2(290, 180), root->getPosition()) << "the first keyframes are set at once";
    EXPECT_EQ(2.0f, root->getScaleX());
    // The keyframe's 1.25 times the resolution scale of 2. X and Y differ so that swapped axes
    // would be noticed.
    EXPECT_EQ(2.5f, root->getScaleY());
    // In a scene, the scene is the container; the base value's reference and kind still hold.
    start(root, manager, "move", 0);
    // The same keyframe in the 960 x 640 scene: 960 - 10 and 640 - 20. The container is looked up
    // when the sequence runs and is not kept from the load.
    EXPECT_EQ(Vec2(950, 620), root->getPosition());
    advanceTo(1);
    EXPECT_EQ(Vec2(930, 600), root->getPosition());
    EXPECT_EQ(2.0f, root->getScaleX());
    // The end value 1.5 is doubled as well, so both ends of the segment go through the same
    // conversion.
    EXPECT_EQ(3.0f, root->getScaleY());
    // The skew arrives exactly as stored, 8 and 4, with no resolution scale applied.
    EXPECT_EQ(8.0f, root->getSkewX());
    EXPECT_EQ(4.0f, root->getSkewY());
}

TEST_F(BuilderAnimation, ColoursFramesAndPropertiesWithoutAnimation)
{
    SheetFrame blue;
    blue.name = "blue";
    blue.rect = rook::Rect(0, 0, 8, 8);
    blue.sourceSize = Size(8, 8);
    writeImage("sheet.png", 8, 8, RGBA{0, 0, 255, 255});
    writePlist(dir, "sheet.plist", sheetDictionary(2, {blue}));
    RkbiDocument document;
    // "rest" animates nothing; it is there to show what happens to properties that only "paint"
    // changed.
    document.sequences = {RkbiSequence(1, "paint", 0), RkbiSequence(1, "rest", 1)};
    RkbiNode sprite("RKSprite");
    sprite.property(rkbi::kSpriteFrame, "displayFrame", rkbi::spriteFrame("", "red.png"))
        .property(rkbi::kColor3, "color", rkbi::color(255, 255, 255));
    sprite.animate(
        0, {"color", rkbi::kColor3, {{0, 1, 0, rkbi::color(0, 0, 0)}, {1, 1, 0, rkbi::color(200, 100, 50)}}});
    // The first keyframe is a whole image and the second a frame from a sheet, so the sprite has
    // to accept both kinds of source.
    sprite.animate(0, {"displayFrame",
                       rkbi::kSpriteFrame,
                       {{0, 1, 0, rkbi::spriteFrame("", "red.png")},
                        {0.5f, 1, 0, rkbi::spriteFrame("sheet.plist", "blue")}}});
    // No action exists for this name. The load and the other channels must go on regardless, with
    // only log lines to tell of it.
    sprite.animate(0, {"wobble", rkbi::kDegrees, {{0, 1, 0, rkbi::number(1)}, {1, 1, 0, rkbi::number(2)}}});
    document.root.child(sprite);
    RKBReader* reader = newReader();
    Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    auto* hero = dynamic_cast<rook::Sprite*>(root->getChildren().front());
    ASSERT_NE(nullptr, hero);
    RKBAnimationManager* manager = reader->getAnimationManager();
    // A frame is no plain value, so it is asked for through getObject and not as a base value like
    // rotation or colour.
    rook::SpriteFrame* initial = dynamic_cast<rook::SpriteFrame*>(manager->getObject(hero, "displayFrame"));
    ASSERT_NE(nullptr, initial) << "the start frame is kept as an object";
    // Already in the cache before the sequence runs, so reading the document has loaded the sheet.
    rook::SpriteFrame* sheetFrame = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue");
    ASSERT_NE(nullptr, sheetFrame);

    start(root, manager, "paint", 0);
    advanceTo(0.4375);
    // The frame changes at its keyframe time of 0.5 without any blending; one step earlier the old
    // one is still shown.
    EXPECT_FALSE(hero->isFrameDisplayed(sheetFrame));
    advanceTo(0.5);
    EXPECT_TRUE(hero->isFrameDisplayed(sheetFrame));
    // Half way from black to (200, 100, 50), with a tolerance of 1 for the conversion to whole
    // bytes.
    EXPECT_NEAR(100, hero->getColor().r, 1);
    EXPECT_NEAR(50, hero->getColor().g, 1);
    advanceTo(1);
    EXPECT_EQ(rook::Color3B(200, 100, 50), hero->getColor());
    EXPECT_TRUE(log->contains("RKBReader: Failed to create animation for property: wobble"));
    EXPECT_TRUE(log->contains("unsupported property name is wobble"));

    // A sequence that animates none of them puts them back to their start values at once.
    manager->runAnimationsForSequenceNamed("rest");
    EXPECT_EQ(rook::Color3B(255, 255, 255), hero->getColor());
    EXPECT_TRUE(hero->isFrameDisplayed(initial));
}

// In a script-controlled document callbacks are not bound to methods. The manager lists them by
// key, and a script registers an action for each key it cares about.
TEST_F(BuilderAnimation, CallbacksRegisteredByScriptsPlayAsCopies)
{
    RkbiDocument document = heroDocument();
    document.scriptControlled = true;
    document.sequences[0].callbacks = {{0.5f, "onShow", kRoot}, {1.5f, "onHide", kOwner}};
    RKBReader* reader = recordingReader();
    Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    // The keys join target number and name, in the order of the callback channel; scripts have to
    // use exactly this form.
    EXPECT_EQ((rook::ValueVector{rook::Value("1:onShow"), rook::Value("2:onHide")}),
              manager->getKeyframeCallbacks());

    std::vector<std::pair<double, Node*>> shown;
    // Registered first and then replaced under the same key, so running it at all is a failure.
    auto* first = rook::CallFuncN::create([](Node*) { ADD_FAILURE() << "replaced"; });
    // Keeps the action alive past its replacement, so its reference count can still be read.
    first->retain();
    const unsigned int held = first->getReferenceCount();
    manager->setCallFuncForLuaCallbackNamed(first, "1:onShow");
    EXPECT_EQ(held + 1, first->getReferenceCount());
    manager->setCallFuncForLuaCallbackNamed(
        rook::CallFuncN::create([&](Node* node) { shown.emplace_back(now, node); }), "1:onShow");
    EXPECT_EQ(held, first->getReferenceCount()) << "the first action is released";
    first->release();

    // Only 1:onShow is registered: a delay of 0.5, a copy of the action and a delay of 1.0.
    rook::Sequence* channel =
        manager->actionForCallbackChannel(manager->getSequences().at(0)->getCallbackChannel());
    ASSERT_NE(nullptr, channel);
    // "2:onHide" has no action, but its delay of 1.0 after the first callback still counts towards
    // the length.
    EXPECT_FLOAT_EQ(1.5f, channel->getDuration());

    start(root, manager, "intro", 0);
    advanceTo(3);
    ASSERT_EQ(1u, shown.size());
    // advanceTo raises now after the frame, so the callback due at 0.5 reads 0.4375; hence the
    // tolerance of one step.
    EXPECT_NEAR(0.5, shown.front().first, kStep);
    // The copy runs on the document root and passes it as the node.
    EXPECT_EQ(root, shown.front().second);
}

// Autoplay starts inside the load, before the tree is on screen; later the manager has to cope
// with an animated node that is gone, and with having no root at all.
TEST_F(BuilderAnimation, AutoPlayAndNodesThatLeftTheDocument)
{
    RkbiDocument document = heroDocument();
    // The id of the sequence to start, here "intro".
    document.autoPlay = 0;
    RKBReader* reader = recordingReader();
    Node* root = load(document, reader);
    ASSERT_NE(nullptr, root);
    RKBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_STREQ("intro", manager->getRunningSequenceName()) << "started by the load";
    // The hero is loaded with a rotation of 30, and the first keyframe of "intro" is 0.
    EXPECT_EQ(0.0f, root->getChildren().front()->getRotation()) << "set to its first keyframe at once";

    // The hero leaves the document and goes; sequences run on without it.
    show(root);
    root->removeAllChildren();
    frame(kStep);
    // "loop" has scale and rotation channels for the hero, who is no longer there. The sequence
    // must start without using the removed node.
    manager->runAnimationsForSequenceNamed("loop");
    frame(kStep);
    EXPECT_STREQ("loop", manager->getRunningSequenceName());

    // A manager without a root runs nothing.
    auto* bare = new RKBAnimationManager();
    // Borrows the sequences of the loaded manager, so "intro" is found by name and the missing
    // root is the only obstacle.
    bare->setSequences(manager->getSequences());
    bare->runAnimationsForSequenceNamed("intro");
    EXPECT_TRUE(log->contains("RKBAnimationManager: no root node to run sequence 0 on"));
    EXPECT_EQ(nullptr, bare->getRunningSequenceName());
    bare->release();
}

// Works on the manager alone, without a document: start values, start objects and sequence entries
// all have to change owner together.
TEST_F(BuilderAnimation, MovingAnimationsBetweenNodes)
{
    auto* manager = new RKBAnimationManager();
    Node* from = Node::create();
    Node* to = Node::create();
    rook::SpriteFrame* frame = rook::Sprite::create("red.png")->getSpriteFrame();
    manager->setBaseValue(rook::Value(12.0f), from, "rotation");
    // The target already has a value for the same property, which the move has to overwrite and
    // not keep.
    manager->setBaseValue(rook::Value(3.0f), to, "rotation");
    manager->setObject(frame, from, "displayFrame");
    RKBAnimationManager::SequenceTable table;
    auto* property = new rookbuilder::RKBSequenceProperty();
    property->autorelease();
    property->setName("rotation");
    // The table goes from sequence id to property name to the animated property, here a rotation
    // in sequence 4.
    table[4].insert("rotation", property);
    manager->addNode(from, table);
    // Read after addNode, so it includes the manager's reference along with that of the local
    // table.
    const unsigned int held = property->getReferenceCount();
    manager->moveAnimationsFromNode(from, to);
    EXPECT_EQ(rook::Value(12.0f), manager->getBaseValue(to, "rotation"));
    EXPECT_TRUE(manager->getBaseValue(from, "rotation").isNull());
    EXPECT_EQ(frame, manager->getObject(to, "displayFrame"));
    EXPECT_EQ(nullptr, manager->getObject(from, "displayFrame"));
    // The move neither takes an extra reference nor loses one; either would leak the property or
    // free it too early.
    EXPECT_EQ(held, property->getReferenceCount()) << "references move with their entries";
    // Nothing for a node without entries.
    manager->moveAnimationsFromNode(from, Node::create());
    // The source has no entries left after the first move, so a second move passes nothing on and
    // leaves the earlier target as it was.
    EXPECT_EQ(rook::Value(12.0f), manager->getBaseValue(to, "rotation"));
    manager->release();
}
