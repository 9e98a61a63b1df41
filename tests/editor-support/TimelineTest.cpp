// Editor timelines below the layout loader: every keyframe kind putting its value on a node and
// interpolating towards the next (a table of frames), the kinds that act rather than
// interpolate (texture, inner action, event, playable), the span search and forward walk of a
// timeline, and the action timeline's ticks, ranges, loops, named animations and callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "rook/editor-support/scene/ComExtensionData.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/Frames.h"
#include "rook/editor-support/timeline/Timeline.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Component.h"
#include "rook/scene/PlayableProtocol.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/actions/TweenFunction.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio::timeline;

namespace {

class TimelineTest : public rooktest::DirectorFixture {
protected:
};

// Arguments are taken as doubles, so integers, bytes and bools can be passed without a cast and
// true reads as "1". A pattern may use fewer than three values, as printf ignores the surplus, but
// it has to use floating point conversions such as %g.
std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char text[96];
    std::snprintf(text, sizeof(text), pattern, a, b, c);
    return text;
}

// ---- the kinds, as a table ----

// One keyframe kind: two keyframes at 0 and 10 on a sprite, and the value the sprite shows.
struct KindCase {
    const char* name;
    std::function<Frame*(int which)> make; // which: 0 the first keyframe, 1 the second
    // Turning the sprite's state into text lets one table compare positions, colours and flags
    // alike.
    std::function<std::string(rook::Sprite*)> read;
    // The samples are visited in the order listed on one timeline, so a smaller frame after a
    // larger one also tests seeking backwards.
    std::vector<std::pair<int, std::string>> samples; // frame → value read
};

// The frame index is left as created, which the tests rely on being 0; a later keyframe needs
// setFrameIndex from the caller.
Frame* positionFrame(float x, float y)
{
    PositionFrame* frame = PositionFrame::create();
    frame->setPosition(rook::Vec2(x, y));
    return frame;
}

std::string positionOf(rook::Sprite* sprite) { return format("%g,%g", sprite->getPositionX(), sprite->getPositionY()); }

// A position frame from (0, 0) to (100, 0) with the given tween type and easing parameters.
std::function<Frame*(int)> easedPosition(int tweenType, std::vector<float> params)
{
    // The type and parameters are captured by value because the function is stored in a static
    // table and runs long after this call has returned.
    return [tweenType, params](int which) {
        // Moving from 0 to 100 along x makes the x read back equal to the eased percent times 100.
        // Halfway, quadratic in gives 0.5 * 0.5 = 0.25 and so 25, while the type 10000 has no
        // easing and gives 50.
        Frame* frame = positionFrame(which == 0 ? 0 : 100, 0);
        frame->setTweenType(tweenType);
        // The custom curve takes its parameters as x, y pairs, so eight numbers make four points.
        // With y values 0, 1, 1, 1 the cubic at 0.5 is 1 - 0.5 * 0.5 * 0.5 = 0.875, read as 87.5.
        // Four numbers make just two points, and the result stays at 50.
        frame->setEasingParams(params);
        return frame;
    };
}

const std::vector<KindCase>& kindCases()
{
    // In the position row frame 5 is halfway, 10 + 100 * 0.5 = 60 and 20 + 50 * 0.5 = 45, and
    // frame 2 is a fifth of the way, giving 30 and 30. Frame 15 lies past the last keyframe, whose
    // value is held.
    static const std::vector<KindCase> cases = {
        {"position", [](int w) { return w == 0 ? positionFrame(10, 20) : positionFrame(110, 70); }, positionOf,
         {{0, "10,20"}, {5, "60,45"}, {2, "30,30"}, {10, "110,70"}, {15, "110,70"}}},
        {"scale",
         [](int w) {
             // The axes move in opposite directions, 1 to 3 and 1 to 0.5, so mixing them up would
             // show: halfway they are 2 and 0.75.
             ScaleFrame* f = ScaleFrame::create();
             f->setScaleX(w == 0 ? 1 : 3);
             f->setScaleY(w == 0 ? 1 : 0.5f);
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g", s->getScaleX(), s->getScaleY()); },
         {{0, "1,1"}, {5, "2,0.75"}, {10, "3,0.5"}}},
        {"rotation",
         [](int w) {
             RotationFrame* f = RotationFrame::create();
             f->setRotation(w == 0 ? 0 : 90);
             return f;
         },
         [](rook::Sprite* s) { return format("%g", s->getRotation()); }, {{0, "0"}, {5, "45"}, {10, "90"}}},
        {"skew",
         [](int w) {
             // The second axis ends at a negative value, which checks that interpolation runs
             // downwards below zero as well: -5 at frame 5.
             SkewFrame* f = SkewFrame::create();
             f->setSkewX(w == 0 ? 0 : 20);
             f->setSkewY(w == 0 ? 0 : -10);
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g", s->getSkewX(), s->getSkewY()); },
         {{0, "0,0"}, {5, "10,-5"}, {10, "20,-10"}}},
        {"rotation skew",
         [](int w) {
             // These values are read back through the rotation skew getters, which are separate
             // from the plain skew of the row before.
             RotationSkewFrame* f = RotationSkewFrame::create();
             f->setSkewX(w == 0 ? 0 : 30);
             f->setSkewY(w == 0 ? 0 : 60);
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g", s->getRotationSkewX(), s->getRotationSkewY()); },
         {{0, "0,0"}, {5, "15,30"}, {10, "30,60"}}},
        {"anchor point",
         [](int w) {
             AnchorPointFrame* f = AnchorPointFrame::create();
             f->setAnchorPoint(w == 0 ? rook::Vec2(0, 0) : rook::Vec2(1, 0.5f));
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g", s->getAnchorPoint().x, s->getAnchorPoint().y); },
         {{0, "0,0"}, {5, "0.5,0.25"}, {10, "1,0.5"}}},
        {"colour",
         [](int w) {
             // Channels are cut to whole numbers, not rounded: halfway between 255 and 0 is 127.5
             // and reads 127 in both directions. At frame 2 a fifth of the change is done, 255 -
             // 51 = 204 for red and 51 for blue.
             ColorFrame* f = ColorFrame::create();
             f->setColor(w == 0 ? rook::Color3B(255, 0, 0) : rook::Color3B(0, 0, 255));
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g,%g", s->getColor().r, s->getColor().g, s->getColor().b); },
         {{0, "255,0,0"}, {5, "127,0,127"}, {2, "204,0,51"}, {10, "0,0,255"}}},
        {"alpha",
         [](int w) {
             // As with colours, 127.5 is cut to 127.
             AlphaFrame* f = AlphaFrame::create();
             f->setAlpha(w == 0 ? 0 : 255);
             return f;
         },
         [](rook::Sprite* s) { return format("%g", s->getOpacity()); }, {{0, "0"}, {5, "127"}, {10, "255"}}},
        {"visible",
         [](int w) {
             // Visibility cannot be blended, so the first keyframe's value holds until frame 10.
             // The last sample goes back to frame 3, where the sprite must become visible again.
             VisibleFrame* f = VisibleFrame::create();
             f->setVisible(w == 0);
             return f;
         },
         [](rook::Sprite* s) { return format("%g", s->isVisible()); }, {{0, "1"}, {5, "1"}, {10, "0"}, {3, "1"}}},
        {"z order",
         [](int w) {
             // The order is held as well; an interpolated value would read 3 at frame 5 instead of
             // 1.
             ZOrderFrame* f = ZOrderFrame::create();
             f->setZOrder(w == 0 ? 1 : 5);
             return f;
         },
         [](rook::Sprite* s) { return format("%g", s->getLocalZOrder()); }, {{0, "1"}, {5, "1"}, {10, "5"}}},
        {"blend function",
         [](int w) {
             // Both factors switch together at frame 10 and keep the first pair until then.
             BlendFuncFrame* f = BlendFuncFrame::create();
             f->setBlendFunc(w == 0 ? rook::BlendFunc{770, 1} : rook::BlendFunc{1, 771});
             return f;
         },
         [](rook::Sprite* s) { return format("%g,%g", s->getBlendFunc().src, s->getBlendFunc().dst); },
         {{0, "770,1"}, {5, "770,1"}, {10, "1,771"}}},
        {"no tween",
         [](int w) {
             // Tweening is off on the first keyframe and on for the second. The sprite stays at 0
             // through frame 5, which shows that the keyframe a span starts from decides whether
             // the span is interpolated.
             Frame* f = positionFrame(w == 0 ? 0 : 100, 0);
             f->setTween(w != 0);
             return f;
         },
         positionOf, {{0, "0,0"}, {5, "0,0"}, {10, "100,0"}}},
        {"quadratic in", easedPosition(rook::tweenfunc::TWEEN_QUAD_IN, {}), positionOf,
         {{5, "25,0"}, {10, "100,0"}}},
        {"uneased type", easedPosition(10000, {}), positionOf, {{5, "50,0"}}},
        // The custom curve's values are the y of four control points: 0, 1, 1, 1.
        {"custom curve", easedPosition(rook::tweenfunc::TWEEN_CUSTOM_BEZIER, {0, 0, 0.3f, 1, 0.6f, 1, 1, 1}),
         positionOf, {{5, "87.5,0"}}},
        // Fewer than four control points: the percent is taken as it is.
        {"short custom curve", easedPosition(rook::tweenfunc::TWEEN_CUSTOM_BEZIER, {0, 1, 1, 1}), positionOf,
         {{5, "50,0"}}},
    };
    return cases;
}

// ---- helpers of the other tests ----

// A frame that records how the timeline calls it.
class RecordingFrame : public Frame {
public:
    // The log belongs to the test and is only pointed to, so it has to outlive the frame and its
    // clones. The new frame is autoreleased, so a timeline or a test that wants to keep it must
    // hold it.
    static RecordingFrame* create(unsigned int index, bool enterWhenPassed, std::vector<std::string>* log)
    {
        auto* frame = new RecordingFrame();
        frame->setFrameIndex(index);
        frame->_enterWhenPassed = enterWhenPassed;
        frame->_log = log;
        frame->autorelease();
        return frame;
    }
    // The next frame is read without a null check. At the last keyframe the timeline passes the
    // frame itself as next, which is why logs contain entries such as "enter 20->20".
    void enterFrame(Frame* next, int current) override
    {
        _log->push_back("enter " + std::to_string(getFrameIndex()) + "->" + std::to_string(next->getFrameIndex()) +
                        " at " + std::to_string(current));
    }
    void apply(float percent) override
    {
        _log->push_back("apply " + std::to_string(getFrameIndex()) + " " + format("%g", percent));
    }
    // A clone writes to the same log and keeps the index and the passing flag; nothing else of the
    // frame is carried over.
    Frame* clone() override { return create(getFrameIndex(), _enterWhenPassed, _log); }

private:
    std::vector<std::string>* _log = nullptr;
};

Timeline* recordingTimeline(const std::vector<unsigned>& indexes, std::vector<std::string>* log,
                            const std::vector<bool>& passed = {})
{
    Timeline* timeline = Timeline::create();
    // The flags may be fewer than the indexes, and frames without a flag are not entered when
    // passed. With indexes 0, 5, 10, 20 and flags false, true, only the frame at 5 asks for it.
    for (size_t i = 0; i < indexes.size(); ++i)
        timeline->addFrame(RecordingFrame::create(indexes[i], i < passed.size() && passed[i], log));
    return timeline;
}

// A node counting the calls that frames make on it.
class CountingNode : public rook::Node {
public:
    static CountingNode* create()
    {
        auto* node = new CountingNode();
        node->init();
        node->autorelease();
        return node;
    }
    // The call is counted even when the value is unchanged, then handed on so that the node still
    // behaves as usual.
    void setRotation(float rotation) override
    {
        ++rotations;
        Node::setRotation(rotation);
    }
    void setOpacity(uint8_t opacity) override
    {
        ++opacities;
        Node::setOpacity(opacity);
    }
    int rotations = 0;
    int opacities = 0;
};

// It is both a component, so that a node can hold it, and a playable, so that a frame can start
// and stop it. Its start and stop just note that they were called.
class PlayableComponent : public rook::Component, public rook::PlayableProtocol {
public:
    static PlayableComponent* create()
    {
        auto* component = new PlayableComponent();
        component->init();
        component->setName("playable_extension");
        component->autorelease();
        return component;
    }
    void start() override { acts.push_back("start"); }
    void stop() override { acts.push_back("stop"); }
    std::vector<std::string> acts;
};

// A node carrying an editor action tag.
rook::Node* taggedNode(int actionTag, const std::string& name)
{
    // The action tag is kept in extension data attached to the node and is separate from the
    // node's ordinary tag. Action timelines find their nodes by it, so a node without the matching
    // action tag stays unbound.
    rook::Node* node = rook::Node::create();
    node->setName(name);
    rookstudio::ComExtensionData::attachTo(node, "", actionTag);
    return node;
}

// One step of a little more than a frame, so that every step moves one frame whatever the
// rounding of the sums.
constexpr float kStep = 1.001f / 60.0f;

} // namespace

// ---- keyframe kinds ----

TEST_F(TimelineTest, EveryKindPutsAndInterpolatesItsValue)
{
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(kind.name);
        // Sprite and timeline are new for each kind, so nothing left by one row can make the next
        // one pass.
        rook::Sprite* sprite = rook::Sprite::create();
        Timeline* timeline = Timeline::create();
        Frame* first = kind.make(0);
        Frame* second = kind.make(1);
        // The first keyframe keeps the index it was created with, and the second goes to 10, so a
        // sample frame divided by 10 is the percent of the span.
        second->setFrameIndex(10);
        timeline->addFrame(first);
        timeline->addFrame(second);
        // Setting the node on the timeline hands it to the frames already added, so this comes
        // after both addFrame calls.
        timeline->setNode(sprite);
        for (const auto& sample : kind.samples) {
            timeline->gotoFrame(sample.first);
            EXPECT_EQ(sample.second, kind.read(sprite)) << "at frame " << sample.first;
        }
    }
}

TEST_F(TimelineTest, UnchangedRotationMakesNoCallsButAlphaAlwaysDoes)
{
    CountingNode* node = CountingNode::create();
    RotationFrame* rotation = RotationFrame::create();
    rotation->setRotation(30);
    RotationFrame* same = RotationFrame::create();
    same->setRotation(30);
    AlphaFrame* alpha = AlphaFrame::create();
    alpha->setAlpha(100);
    AlphaFrame* sameAlpha = AlphaFrame::create();
    sameAlpha->setAlpha(100);
    // No timeline is involved here, so each frame has to be given its node directly. The casts
    // give the list one element type, which the loop needs.
    for (Frame* f : {static_cast<Frame*>(rotation), static_cast<Frame*>(same), static_cast<Frame*>(alpha),
                     static_cast<Frame*>(sameAlpha)})
        f->setNode(node);
    // Entering puts the starting value on the node, one call for each kind, and prepares the
    // difference to the next keyframe that apply then uses.
    rotation->enterFrame(same, 0);
    alpha->enterFrame(sameAlpha, 0);
    EXPECT_EQ(1, node->rotations);
    EXPECT_EQ(1, node->opacities);
    // Between two equal rotations there is nothing to add, so apply leaves the node alone and the
    // count stays at 1. Alpha is written again regardless, which takes its count to 2 with the
    // same value of 100.
    rotation->apply(0.5f);
    alpha->apply(0.5f);
    EXPECT_EQ(1, node->rotations);
    EXPECT_EQ(2, node->opacities);
    EXPECT_EQ(100, node->getOpacity());
}

TEST_F(TimelineTest, TextureFramesKeepTheSpritesBlendingAndLeaveOtherNodes)
{
    rooktest::TempDir dir;
    rooktest::writePng(dir, "green.png", std::vector<rooktest::RGBA>(16, rooktest::RGBA{0, 255, 0, 255}), 4, 4);
    TextureFrame* frame = TextureFrame::create();
    // The name is appended without a separator, so path() has to end with one.
    frame->setTextureName(dir.path() + "green.png");

    rook::Node* plain = rook::Node::create();
    frame->setNode(plain);
    frame->enterFrame(frame, 0); // nothing to do on a node that is no sprite

    rook::Sprite* sprite = rook::Sprite::create();
    // The blend function is set before the texture arrives, so a frame that let the new texture
    // reset it would be noticed below.
    sprite->setBlendFunc(rook::BlendFunc::ADDITIVE);
    frame->setNode(sprite);
    frame->enterFrame(frame, 0);
    ASSERT_NE(nullptr, sprite->getTexture());
    // A width of 4 matches the file written above, so the sprite holds that picture and not some
    // default texture.
    EXPECT_EQ(4, sprite->getTexture()->getPixelsWide());
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, sprite->getBlendFunc());
}

TEST_F(TimelineTest, InnerActionFramesPlayTheNodesOwnTimeline)
{
    rook::Node* node = rook::Node::create();
    node->setTag(3);
    ActionTimeline* inner = ActionTimeline::create();
    inner->setDuration(50);
    inner->addAnimationInfo(AnimationInfo("walk", 5, 15));
    node->runAction(inner);
    // Running the action gave it the node's tag, 3, although none was set on the timeline itself.
    EXPECT_EQ(3, inner->getTag());

    ActionTimeline* outer = ActionTimeline::create();
    outer->setDuration(30);
    Timeline* timeline = Timeline::create();
    // The frame reaches the outer duration through its timeline and that timeline's action, so
    // both links have to exist before it is entered.
    outer->addTimeline(timeline);
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setFrameIndex(10);
    timeline->addFrame(frame);
    timeline->setNode(node);

    // Entering by name: the start and end frames are not set.
    frame->setEnterWithName(true);
    // While the frame enters by name these two setters have no effect, and both indexes stay at 0.
    // The "none" case below depends on that range of 0 to 0.
    frame->setStartFrameIndex(1);
    frame->setEndFrameIndex(2);
    EXPECT_EQ(0, frame->getStartFrameIndex());
    EXPECT_EQ(0, frame->getEndFrameIndex());

    struct Case {
        int type;
        const char* name;
        int start, end, current;
        bool playing;
    };
    // In the first row 30 - 10 - 50 = -30 is added to the inner duration of 50, so the inner range
    // ends at 20. The second row takes 5 to 15 from "walk". The last one stops on frame 7 whatever
    // name is set, and its end value is not compared.
    const Case cases[] = {
        // The whole inner action, shortened to end with the outer timeline: 30 - 10 - 50 < 0.
        {InnerActionFrame::LoopAction, "-- ALL --", 0, 20, 0, true},
        {InnerActionFrame::NoLoopAction, "walk", 5, 15, 5, true},
        // An unknown name keeps the frame's own range.
        {InnerActionFrame::LoopAction, "none", 0, 0, 0, true},
        {InnerActionFrame::SingleFrame, "walk", 7, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner timeline is put back to frame 0 and paused before each case, so a playing
        // state seen afterwards comes from the frame under test and not from the case before.
        inner->gotoFrameAndPlay(0, 0, false);
        inner->pause();
        frame->setInnerActionType(c.type);
        // The index is set for every type, yet only SingleFrame goes to 7; the other cases start
        // at the beginning of their range.
        frame->setSingleFrameIndex(7);
        frame->setAnimationName(c.name);
        frame->enterFrame(frame, 10);
        EXPECT_EQ(c.start, inner->getStartFrame());
        if (c.type != InnerActionFrame::SingleFrame) {
            EXPECT_EQ(c.end, inner->getEndFrame());
        }
        EXPECT_EQ(c.current, inner->getCurrentFrame());
        EXPECT_EQ(c.playing, inner->isPlaying());
    }
}

TEST_F(TimelineTest, EventFramesReportOnceWithinTheRange)
{
    ActionTimeline* action = ActionTimeline::create();
    Timeline* timeline = Timeline::create();
    // An event finds the callback and the playing range through its timeline's action, so this
    // link is needed even though the test calls enterFrame itself.
    action->addTimeline(timeline);
    EventFrame* event = EventFrame::create();
    event->setFrameIndex(10);
    event->setEvent("bang");
    timeline->addFrame(event);
    timeline->setNode(rook::Node::create());
    std::vector<std::string> heard;
    action->setFrameEventCallFunc([&heard](Frame* f) { heard.push_back(static_cast<EventFrame*>(f)->getEvent()); });

    action->gotoFrameAndPlay(0, 60, false); // no target: only the range is set
    // The event sits at 10. Entering at 10 or at 12, a little late, reports it, while 8 is before
    // it and reports nothing, which leaves two entries.
    event->enterFrame(event, 10);
    event->enterFrame(event, 12);
    event->enterFrame(event, 8);
    EXPECT_EQ((std::vector<std::string>{"bang", "bang"}), heard);
    // The range now starts at 20, after the event's index of 10, so entering at 12 adds nothing.
    action->gotoFrameAndPlay(20, 60, false);
    event->enterFrame(event, 12);
    EXPECT_EQ(2u, heard.size());
}

TEST_F(TimelineTest, PlayableFramesStartAndStopTheNodesPlayable)
{
    rook::Node* node = rook::Node::create();
    PlayableComponent* playable = PlayableComponent::create();
    node->addComponent(playable);
    // The act has to match exactly: "Start" differs in case and "pause" is not an act the frame
    // carries out, so both are ignored and two calls remain.
    for (const char* act : {"start", "Start", "stop", "pause"}) {
        PlayableFrame* frame = PlayableFrame::create();
        frame->setPlayableAct(act);
        frame->setNode(node);
        frame->enterFrame(frame, 0);
    }
    EXPECT_EQ((std::vector<std::string>{"start", "stop"}), playable->acts);
    PlayableFrame* alone = PlayableFrame::create();
    alone->setPlayableAct("start");
    alone->enterFrame(alone, 0); // no node: nothing
}

TEST_F(TimelineTest, ClonesCopyValueAndBaseButNotNodeOrTimeline)
{
    Timeline* timeline = Timeline::create();
    rook::Node* node = rook::Node::create();
    PositionFrame* position = PositionFrame::create();
    position->setPosition(rook::Vec2(3, 4));
    // The index, tween flag, tween type and parameters are given particular values so that a field
    // the clone fails to copy is likely to show up as a default.
    position->setFrameIndex(7);
    position->setTween(false);
    position->setTweenType(5);
    position->setEasingParams({1, 2});
    // The original gets a timeline and a node first; otherwise the null checks on the copy would
    // prove nothing.
    timeline->addFrame(position);
    timeline->setNode(node);
    auto* copy = static_cast<PositionFrame*>(position->clone());
    EXPECT_EQ(rook::Vec2(3, 4), copy->getPosition());
    EXPECT_EQ(7u, copy->getFrameIndex());
    EXPECT_FALSE(copy->isTween());
    EXPECT_EQ(5, copy->getTweenType());
    EXPECT_EQ((std::vector<float>{1, 2}), copy->getEasingParams());
    EXPECT_EQ(nullptr, copy->getNode());
    EXPECT_EQ(nullptr, copy->getTimeline());

    InnerActionFrame* named = InnerActionFrame::create();
    named->setEnterWithName(true);
    named->setAnimationName("walk");
    named->setInnerActionType(InnerActionFrame::NoLoopAction);
    auto* namedCopy = static_cast<InnerActionFrame*>(named->clone());
    EXPECT_EQ(InnerActionFrame::NoLoopAction, namedCopy->getInnerActionType());
    // Start and end indexes are refused while entering by name, and the copy has taken over that
    // mode. It has to be switched off before the 4 is accepted.
    namedCopy->setEnterWithName(false);
    namedCopy->setStartFrameIndex(4);
    EXPECT_EQ(4, namedCopy->getStartFrameIndex());

    EventFrame* event = EventFrame::create();
    event->setEvent("x");
    auto* eventCopy = static_cast<EventFrame*>(event->clone());
    // Event frames ask to be entered when a walk passes over them, and the clone keeps that.
    // Position frames do not, since a later keyframe replaces their value anyway.
    EXPECT_TRUE(eventCopy->isEnterWhenPassed());
    EXPECT_EQ("x", eventCopy->getEvent());
    EXPECT_FALSE(PositionFrame::create()->isEnterWhenPassed());
}

// ---- timelines ----

TEST_F(TimelineTest, SeekAndWalkFindTheirSpans)
{
    // The calls are what this single step must log. A step within the current span logs an apply
    // without an enter.
    struct Step {
        const char* how; // "goto" or "step"
        int frame;
        std::vector<std::string> calls;
    };
    struct Case {
        const char* name;
        std::vector<unsigned> indexes;
        std::vector<bool> passed;
        std::vector<Step> steps;
    };
    // The percent is the distance from the span's first keyframe divided by its length: 7 in 0 to
    // 10 gives 0.7. Before a first keyframe at 10, that frame is both ends and frame 4 gives 4 /
    // 10 = 0.4. In the walk from 2 to 17 the flagged frame is entered at its own index 5, then 10
    // to 20 at 17 with 0.7. A step to a smaller frame, as from 40 to 4, starts again from the
    // first keyframe.
    const Case cases[] = {
        {"jumps inside and past the frames",
         {0, 10, 20},
         {},
         {{"goto", 5, {"enter 0->10 at 5", "apply 0 0.5"}},
          {"goto", 7, {"apply 0 0.7"}},
          {"goto", 20, {"enter 20->20 at 20", "apply 20 0"}},
          {"goto", 25, {"apply 20 0"}}}},
        {"before the first frame",
         {10},
         {},
         {{"goto", 4, {"enter 10->10 at 4", "apply 10 0.4"}},
          {"goto", 15, {"apply 10 0"}},
          {"goto", 4, {"enter 10->10 at 4", "apply 10 0.4"}}}},
        {"equal indexes: the seek ends on the last of them, the walk on the first",
         {0, 5, 5, 10},
         {},
         {{"goto", 2, {"enter 0->5 at 2", "apply 0 0.4"}},
          {"step", 5, {"enter 5->5 at 5", "apply 5 0"}},
          {"goto", 5, {"enter 5->10 at 5", "apply 5 0"}}}},
        {"a walk enters the frames it passes that ask for it",
         {0, 5, 10, 20},
         {false, true},
         {{"goto", 2, {"enter 0->5 at 2", "apply 0 0.4"}},
          {"step", 17, {"enter 5->10 at 5", "enter 10->20 at 17", "apply 10 0.7"}}}},
        {"past the end, then wrapping",
         {0, 10},
         {},
         {{"step", 3, {"enter 0->10 at 3", "apply 0 0.3"}},
          {"step", 30, {"enter 10->10 at 10", "apply 10 0"}},
          {"step", 40, {"apply 10 0"}},
          {"step", 4, {"enter 0->10 at 4", "apply 0 0.4"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is declared before the timeline that writes to it and emptied ahead of each
        // step, so every comparison sees the calls of one step. The timeline itself is kept, as
        // the current span carries over between steps.
        std::vector<std::string> log;
        Timeline* timeline = recordingTimeline(c.indexes, &log, c.passed);
        for (const Step& step : c.steps) {
            log.clear();
            // The text is made a std::string first, because comparing two char pointers would
            // compare addresses.
            if (std::string(step.how) == "goto")
                timeline->gotoFrame(step.frame);
            else
                timeline->stepToFrame(step.frame);
            EXPECT_EQ(step.calls, log) << step.how << " " << step.frame;
        }
    }
}

TEST_F(TimelineTest, FramesOutOfOrderAreSortedSoEveryWalkEnds)
{
    std::vector<std::string> log;
    // Added as a file might list them.
    Timeline* timeline = recordingTimeline({20, 0, 10}, &log, {true, true, true});
    std::vector<unsigned> order;
    for (Frame* frame : timeline->getFrames())
        order.push_back(frame->getFrameIndex());
    // The frames were added as 20, 0, 10, so addFrame itself sorts by index. The seek and the walk
    // look for neighbouring spans and depend on that order.
    EXPECT_EQ((std::vector<unsigned>{0, 10, 20}), order);
    // An insertion at a position that would break the order goes where the order puts it.
    timeline->insertFrame(RecordingFrame::create(15, false, &log), 0);
    // Here the position agrees with the order: 1 lies between the frames at 0 and 10, just where 5
    // belongs.
    timeline->insertFrame(RecordingFrame::create(5, false, &log), 1);
    order.clear();
    for (Frame* frame : timeline->getFrames())
        order.push_back(frame->getFrameIndex());
    EXPECT_EQ((std::vector<unsigned>{0, 5, 10, 15, 20}), order);

    // Every index, forwards and wrapping, ends.
    for (int lap = 0; lap < 2; ++lap)
        for (int f = 0; f <= 25; ++f)
            timeline->stepToFrame(f);
    // Going down from 25 covers places after the last keyframe, on keyframes and between them,
    // with each seek moving to an earlier frame than the one before.
    for (int f = 25; f >= 0; --f)
        timeline->gotoFrame(f);
    // The loops mainly have to finish; this check just makes sure that they called frames at all.
    EXPECT_FALSE(log.empty());
}

TEST_F(TimelineTest, RemovingAndCloning)
{
    std::vector<std::string> log;
    Timeline* timeline = recordingTimeline({0, 10}, &log);
    timeline->setActionTag(9);
    rook::Node* node = rook::Node::create();
    timeline->setNode(node);
    // The frames were added before the node was set, so setNode has to pass it on to them.
    EXPECT_EQ(node, timeline->getFrames().at(0)->getNode());

    Timeline* copy = timeline->clone();
    EXPECT_EQ(9, copy->getActionTag());
    EXPECT_EQ(2, copy->getFrames().size());
    EXPECT_EQ(nullptr, copy->getNode());
    // The copied frames point to the copy, not to the timeline they came from, so changing one
    // timeline does not reach into the other.
    EXPECT_EQ(copy, copy->getFrames().at(1)->getTimeline());

    RecordingFrame* stranger = RecordingFrame::create(3, false, &log);
    // The stranger names this timeline as its own without being in its list. Removing it clears
    // that link and leaves the two listed frames in place.
    stranger->setTimeline(timeline);
    timeline->removeFrame(stranger);
    EXPECT_EQ(nullptr, stranger->getTimeline());
    EXPECT_EQ(2, timeline->getFrames().size());

    // A removed frame that was current is not applied afterwards.
    timeline->gotoFrame(5);
    // Seeking to 5 made the keyframe at 0 the current one, so this removes the frame the timeline
    // is working with.
    Frame* current = timeline->getFrames().at(0);
    timeline->removeFrame(current);
    log.clear();
    timeline->stepToFrame(6);
    // What is left is a lone keyframe at 10, entered afresh with 6 / 10 = 0.6, and nothing is
    // logged for index 0.
    EXPECT_EQ((std::vector<std::string>{"enter 10->10 at 6", "apply 10 0.6"}), log);
}

// ---- action timelines ----

TEST_F(TimelineTest, TicksNeedDurationAndTimelines)
{
    rook::Node* root = taggedNode(1, "root");
    ActionTimeline* action = ActionTimeline::create();
    // Target and start are both in place from here on, so the two steps that stay at 0 are held
    // back by the missing timeline and then by the missing duration.
    action->startWithTarget(root);
    action->start();
    action->step(kStep);
    EXPECT_EQ(0, action->getCurrentFrame()); // no timelines
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(1);
    timeline->addFrame(positionFrame(0, 0));
    action->addTimeline(timeline);
    action->step(kStep);
    EXPECT_EQ(0, action->getCurrentFrame()); // duration 0
    action->setDuration(10);
    action->start();
    action->step(kStep);
    // With a timeline and a duration present, one step after the new start moves one frame.
    EXPECT_EQ(1, action->getCurrentFrame());
}

TEST_F(TimelineTest, RangesLoopAndEndWithTheirCallbacks)
{
    rook::Node* root = taggedNode(1, "root");
    ActionTimeline* action = ActionTimeline::create();
    Timeline* timeline = Timeline::create();
    // The tag matches the root's action tag, so startWithTarget below binds the timeline to the
    // root.
    timeline->setActionTag(1);
    timeline->addFrame(positionFrame(0, 0));
    Frame* last = positionFrame(60, 0);
    last->setFrameIndex(60);
    timeline->addFrame(last);
    action->addTimeline(timeline);
    action->setDuration(60);
    action->startWithTarget(root);
    std::vector<std::string> calls;
    // The callback reads the current frame while it runs, which shows that the timeline already
    // stands on the last frame at that moment.
    action->setLastFrameCallFunc([&] { calls.push_back("last at " + std::to_string(action->getCurrentFrame())); });
    action->addFrameEndCallFunc(60, "end", [&] { calls.push_back("end"); });

    // Looping: the end frame's callbacks, then the range starts again without callbacks.
    action->start();
    for (int i = 1; i <= 60; ++i) {
        action->step(kStep);
        ASSERT_EQ(i, action->getCurrentFrame());
        // The position goes from 0 to 60 over 60 frames, so x equals the frame number on every
        // tick.
        EXPECT_FLOAT_EQ(float(i), root->getPositionX());
    }
    EXPECT_EQ((std::vector<std::string>{"end", "last at 60"}), calls);
    // One step beyond 60 brings the loop back to frame 0. The count of calls stays at 2, so
    // restarting does not report the end again.
    action->step(kStep);
    EXPECT_EQ(0, action->getCurrentFrame());
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(2u, calls.size());
    action->step(kStep);
    EXPECT_EQ(1, action->getCurrentFrame());

    // Not looping, jumping over the end: the end frame is reached on the tick that passes it.
    calls.clear();
    action->gotoFrameAndPlay(0, 60, false);
    // 55.5 steps of 1.001 frames are about 55.56 frames, which is cut to 55.
    action->step(kStep * 55.5f);
    EXPECT_EQ(55, action->getCurrentFrame());
    // Another 6.006 frames come to about 61.56, beyond the end. The frame is held at 60 and the
    // callbacks run once, on the same tick that stops playback.
    action->step(kStep * 6);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(60, action->getCurrentFrame());
    EXPECT_EQ((std::vector<std::string>{"end", "last at 60"}), calls);
    // After it has stopped, further steps change nothing and call nothing.
    action->step(kStep);
    EXPECT_EQ(2u, calls.size());

    // Not looping, landing on the end: no second round of callbacks when it stops.
    calls.clear();
    action->gotoFrameAndPlay(50, 60, false);
    // The tenth step lands on 60 and reports the end. The remaining two take it past the end,
    // where it stops without reporting again.
    for (int i = 0; i < 12; ++i)
        action->step(kStep);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"end", "last at 60"}), calls);
}

TEST_F(TimelineTest, SpeedNamedAnimationsAndCallbackOrder)
{
    rook::Node* root = taggedNode(1, "root");
    ActionTimeline* action = ActionTimeline::create();
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(1);
    timeline->addFrame(positionFrame(0, 0));
    action->addTimeline(timeline);
    action->setDuration(100);
    action->startWithTarget(root);

    action->setTimeSpeed(2);
    action->gotoFrameAndPlay(0);
    // At double speed five steps cover a little over 10 frames, which is cut to frame 10.
    for (int i = 0; i < 5; ++i)
        action->step(kStep);
    EXPECT_EQ(10, action->getCurrentFrame());
    // A speed of 0 freezes the frame without pausing the action.
    action->setTimeSpeed(0);
    action->step(kStep);
    EXPECT_EQ(10, action->getCurrentFrame());
    action->setTimeSpeed(1);

    int walked = 0;
    action->addAnimationInfo(AnimationInfo("walk", 10, 30));
    action->addAnimationInfo(AnimationInfo("walk", 0, 1)); // a name keeps its first animation
    EXPECT_EQ(30, action->getAnimationInfo("walk").endIndex);
    // Asking for an unknown name returns an info with an empty name rather than failing, so
    // callers can test the name.
    EXPECT_EQ("", action->getAnimationInfo("run").name);
    action->setAnimationEndCallFunc("walk", [&walked] { ++walked; });
    action->play("walk", false);
    EXPECT_EQ(10, action->getStartFrame());
    // Playing from 10, 25 steps would reach 35; the animation's own end holds it at 30 and its
    // callback runs once.
    for (int i = 0; i < 25; ++i)
        action->step(kStep);
    EXPECT_EQ(30, action->getCurrentFrame());
    EXPECT_EQ(1, walked);
    // Removing the animation takes its end callback along. The range from 25 to 35 played next
    // passes frame 30, and the count stays at 1.
    action->removeAnimationInfo("walk");
    EXPECT_FALSE(action->IsAnimationInfoExists("walk"));
    action->gotoFrameAndPlay(25, 35, false);
    for (int i = 0; i < 12; ++i)
        action->step(kStep);
    EXPECT_EQ(1, walked);

    std::vector<std::string> order;
    // Callbacks on one frame run in the order of their names, not the order they were added: "a"
    // comes before "b". The empty function under "c" is skipped instead of being called.
    action->addFrameEndCallFunc(1, "b", [&order] { order.push_back("b"); });
    action->addFrameEndCallFunc(1, "a", [&order] { order.push_back("a"); });
    action->addFrameEndCallFunc(1, "c", nullptr);
    action->callFrameEndCallFuncs(1);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), order);

    // Pausing at a frame makes it the range's start; playing again from 0 replays to the end.
    action->gotoFrameAndPause(5);
    EXPECT_EQ(5, action->getStartFrame());
    EXPECT_FALSE(action->isPlaying());
    // Playing with just a start frame and a loop flag sets the end back to the duration of 100,
    // replacing the shorter range used earlier.
    action->gotoFrameAndPlay(0, true);
    EXPECT_EQ(0, action->getStartFrame());
    EXPECT_EQ(100, action->getEndFrame());
    // The value lies beyond the end frame of 100 and is not taken over: the current frame reads 0
    // afterwards.
    action->setCurrentFrame(200);
    EXPECT_EQ(0, action->getCurrentFrame());

    // A clone is stopped and keeps only the callbacks of its named animations.
    action->addAnimationInfo(AnimationInfo("run", 1, 2));
    // The action is still playing when it is cloned, so the copy being stopped is the clone's
    // doing.
    ActionTimeline* copy = action->clone();
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(100, copy->getDuration());
    EXPECT_EQ(1, copy->getTimelines().size());
    EXPECT_TRUE(copy->IsAnimationInfoExists("run"));
}

TEST_F(TimelineTest, TimelinesBindByActionTagTheLastVisitedWinning)
{
    rook::Node* root = taggedNode(0, "root");
    rook::Node* a = taggedNode(7, "a");
    rook::Node* a1 = taggedNode(7, "a1");
    rook::Node* b = taggedNode(7, "b");
    rook::Node* other = taggedNode(8, "other");
    // Three nodes carry action tag 7: "a", its child "a1" and its later sibling "b". The tree is
    // walked in child order, so "b" is met last and gets the timeline.
    a->addChild(a1);
    root->addChild(a);
    root->addChild(b);
    root->addChild(other);
    ActionTimeline* action = ActionTimeline::create();
    Timeline* seven = Timeline::create();
    seven->setActionTag(7);
    Timeline* nine = Timeline::create();
    // No node has action tag 9, so this timeline stays without a node after the start, which is
    // not an error.
    nine->setActionTag(9);
    action->addTimeline(seven);
    action->addTimeline(nine);
    action->addTimeline(seven); // once only
    EXPECT_EQ(2, action->getTimelines().size());
    // The root's ordinary tag is 44 and its action tag is 0. The action takes the ordinary one
    // when it starts.
    root->setTag(44);
    action->startWithTarget(root);
    EXPECT_EQ(b, seven->getNode());
    EXPECT_EQ(nullptr, nine->getNode());
    EXPECT_EQ(44, action->getTag());
    action->removeTimeline(nine);
    // Removing a timeline also clears its link back to the action, so it no longer points to an
    // action that does not hold it.
    EXPECT_EQ(nullptr, nine->getActionTimeline());
    EXPECT_EQ(1, action->getTimelines().size());
}

TEST_F(TimelineTest, EventsThenFrameEndsThenLastFrameWithinATick)
{
    rook::Node* root = taggedNode(1, "root");
    root->addChild(taggedNode(2, "child"));
    ActionTimeline* action = ActionTimeline::create();
    // Both timelines have events at frames 2 and 3, named by tag and index, so the log shows
    // whether a tick goes through them frame by frame or timeline by timeline.
    for (int tag : {1, 2}) {
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(tag);
        timeline->addFrame(positionFrame(0, 0));
        for (unsigned index : {2u, 3u}) {
            EventFrame* event = EventFrame::create();
            event->setFrameIndex(index);
            event->setEvent(std::to_string(tag) + ":" + std::to_string(index));
            timeline->addFrame(event);
        }
        action->addTimeline(timeline);
    }
    action->setDuration(5);
    action->startWithTarget(root);
    std::vector<std::string> calls;
    action->setFrameEventCallFunc([&calls](Frame* f) { calls.push_back(static_cast<EventFrame*>(f)->getEvent()); });
    action->addFrameEndCallFunc(5, "k", [&calls] { calls.push_back("end"); });
    action->setLastFrameCallFunc([&calls] { calls.push_back("last"); });
    action->gotoFrameAndPlay(0, 5, false);
    action->step(kStep);
    // This single tick moves from frame 1 to 5 and passes both event frames as well as the end.
    // The first timeline finishes its whole walk before the second begins, giving 1:2, 1:3, 2:2,
    // 2:3, and the callbacks for the frame reached follow.
    action->step(kStep * 4);
    EXPECT_EQ((std::vector<std::string>{"1:2", "1:3", "2:2", "2:3", "end", "last"}), calls);
}

TEST_F(TimelineTest, NodesAndFramesMayGoWhileTheAnimationRuns)
{
    rook::Node* root = taggedNode(1, "root");
    rook::Node* child = taggedNode(2, "child");
    root->addChild(child);
    // The autorelease pool is cleared in the middle of this test, so the root and the action need
    // a reference of their own. They are released at the very end.
    root->retain();
    ActionTimeline* action = ActionTimeline::create();
    action->retain();
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(2);
    timeline->addFrame(positionFrame(0, 0));
    Frame* end = positionFrame(50, 0);
    end->setFrameIndex(50);
    timeline->addFrame(end);
    EventFrame* event = EventFrame::create();
    event->setFrameIndex(3);
    timeline->addFrame(event);
    action->addTimeline(timeline);
    action->setDuration(50);
    action->startWithTarget(root);
    // The event's callback removes its own frame.
    action->setFrameEventCallFunc([timeline](Frame* f) { timeline->removeFrame(f); });
    action->gotoFrameAndPlay(0);
    action->step(kStep * 5);
    // The event at 3 is gone and the two position keyframes are left.
    EXPECT_EQ(2, timeline->getFrames().size());

    // The animated child leaves the tree and is freed by its owner; the timeline keeps it.
    child->removeFromParent();
    // Clearing the pool now drops the references it still holds, so an object nobody else keeps is
    // freed here and not at the end of the test.
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The tick moves the child, which is out of the tree by now. It works because the timeline
    // holds a reference to its node.
    action->step(kStep);
    EXPECT_EQ(6, action->getCurrentFrame());

    // A callback that takes the timeline out of the action (its last holder) while it runs.
    EventFrame* later = EventFrame::create();
    later->setFrameIndex(8);
    timeline->addFrame(later);
    action->setFrameEventCallFunc([action, timeline](Frame*) { action->removeTimeline(timeline); });
    // The extra reference carries the timeline over the clearing of the pool and is given back
    // right after. The action is then its last holder, so the removal in the callback drops the
    // final reference while the timeline is still walking.
    timeline->retain();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    timeline->release();
    action->gotoFrameAndPlay(7, 50, false); // a seek: the new frame joins the spans
    // Two frames on from 7 pass the event at 8, whose callback removes the timeline in the middle
    // of the tick.
    action->step(kStep * 2);
    EXPECT_TRUE(action->getTimelines().empty());
    // These match the two retains at the top of the test.
    action->release();
    root->release();
}
