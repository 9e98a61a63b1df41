// The animations of the older widget files: keyframes and their eases, action nodes (sequences,
// jumping to a time), action objects played on the director's fixed-step clock from widget files
// written by the test in JSON and compact binary JSON, and the manager that keeps them by file.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "rook/editor-support/actions/ActionFrame.h"
#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/actions/ActionNode.h"
#include "rook/editor-support/actions/ActionObject.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/scene/Scene.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/controls/Button.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;
using rook::ui::Widget;

namespace {

template <class Kind>
Kind* frameAt(int index, int easing = 0)
{
    auto* frame = new Kind();
    frame->autorelease();
    frame->setFrameIndex(index);
    frame->setEasingType(easing);
    return frame;
}

ActionMoveFrame* moveAt(int index, float x, float y, int easing = 0)
{
    ActionMoveFrame* frame = frameAt<ActionMoveFrame>(index, easing);
    frame->setPosition(rook::Vec2(x, y));
    return frame;
}

} // namespace

TEST(ActionFrames, EachEasingTypeWrapsItsEase)
{
    struct Case {
        int easing;
        const std::type_info& wrapper;
    } cases[] = {
        {0, typeid(rook::MoveTo)},
        {1, typeid(rook::EaseSineIn)},
        {3, typeid(rook::EaseSineInOut)},
        {5, typeid(rook::EaseQuadraticActionOut)},
        {9, typeid(rook::EaseCubicActionInOut)},
        {11, typeid(rook::EaseQuarticActionOut)},
        {13, typeid(rook::EaseQuinticActionIn)},
        {17, typeid(rook::EaseExponentialOut)},
        {21, typeid(rook::EaseCircleActionInOut)},
        {22, typeid(rook::EaseElasticIn)},
        {24, typeid(rook::EaseElasticInOut)},
        {26, typeid(rook::EaseBackOut)},
        {28, typeid(rook::EaseBounceIn)},
        {30, typeid(rook::EaseBounceInOut)},
        {31, typeid(rook::MoveTo)},
        {-2, typeid(rook::MoveTo)},
        {-1, typeid(rook::MoveTo)},  // a curve without its four control values
    };
    for (const Case& c : cases) {
        rook::ActionInterval* action = moveAt(0, 5, 5, c.easing)->getAction(2.0f);
        ASSERT_NE(nullptr, action) << c.easing;
        EXPECT_EQ(std::string(c.wrapper.name()), typeid(*action).name()) << c.easing;
        EXPECT_FLOAT_EQ(2.0f, action->getDuration()) << c.easing;
    }
    auto* elastic = dynamic_cast<rook::EaseElastic*>(moveAt(0, 0, 0, 23)->getAction(1));
    ASSERT_NE(nullptr, elastic);
    EXPECT_FLOAT_EQ(0.3f, elastic->getPeriod());

    // Easing -1 is a Bezier curve through the frame's first four parameters.
    ActionMoveFrame* curved = moveAt(0, 100, 0, -1);
    curved->setEasingParameter({0, 0, 0, 1});
    rook::ActionInterval* bezier = curved->getAction(1);
    ASSERT_NE(nullptr, dynamic_cast<rook::EaseBezierAction*>(bezier));
    rook::Node* node = rook::Node::create();
    bezier->startWithTarget(node);
    bezier->update(0.5f);
    EXPECT_NEAR(12.5f, node->getPositionX(), 1e-3);  // 0.5 ** 3 of the way

    // The base frame has no action of its own.
    rooktest::LogCapture log;
    ActionFrame plain;
    EXPECT_EQ(nullptr, plain.getAction(1));
    EXPECT_TRUE(log.contains("Need a definition of <getAction> for ActionFrame"));
}

TEST(ActionFrames, KindsActOnTheirProperty)
{
    rook::Node* node = rook::Node::create();
    auto run = [node](rook::ActionInterval* action, float percent) {
        ASSERT_NE(nullptr, action);
        action->startWithTarget(node);
        action->update(percent);
    };
    ActionScaleFrame* scale = frameAt<ActionScaleFrame>(0);
    EXPECT_EQ(1.0f, scale->getScaleX());
    scale->setScaleX(3);
    scale->setScaleY(5);
    run(scale->getAction(1), 1);
    EXPECT_EQ(3.0f, node->getScaleX());
    EXPECT_EQ(5.0f, node->getScaleY());

    ActionTintFrame* tint = frameAt<ActionTintFrame>(0);
    EXPECT_EQ(rook::Color3B::WHITE, tint->getColor());
    tint->setColor(rook::Color3B(10, 20, 30));
    run(tint->getAction(1), 1);
    EXPECT_EQ(rook::Color3B(10, 20, 30), node->getColor());

    ActionFadeFrame* fade = frameAt<ActionFadeFrame>(0);
    EXPECT_EQ(255, fade->getOpacity());
    fade->setOpacity(100);
    run(fade->getAction(1), 1);
    EXPECT_EQ(100, node->getOpacity());
    // Held as a float: the largest int comes back whole, not past the int range.
    fade->setOpacity(std::numeric_limits<int>::max());
    EXPECT_EQ(std::numeric_limits<int>::max(), fade->getOpacity());
    run(fade->getAction(1), 1);
    EXPECT_EQ(255, node->getOpacity());

    // A rotation from a source frame turns by the difference; alone it turns to its angle.
    ActionRotationFrame* from = frameAt<ActionRotationFrame>(0);
    from->setRotation(350);
    ActionRotationFrame* to = frameAt<ActionRotationFrame>(10);
    to->setRotation(370);
    node->setRotation(350);
    run(to->getAction(1, from), 0.5f);
    EXPECT_FLOAT_EQ(360.0f, node->getRotation());
    node->setRotation(0);
    run(to->getAction(1, nullptr), 1);
    EXPECT_FLOAT_EQ(10.0f, std::fmod(node->getRotation(), 360.0f));

    EXPECT_EQ(int(ActionFrame::kMove), moveAt(0, 0, 0)->getFrameType());
    EXPECT_EQ(int(ActionFrame::kFade), fade->getFrameType());
}

TEST(ActionNodes, SequencesAndJumpsToATime)
{
    Widget* root = rook::ui::Layout::create();
    Widget* target = Widget::create();
    target->setActionTag(7);
    root->addChild(target);

    ActionNode* node = ActionNode::create();
    node->setActionTag(7);
    // Without a target there is nothing to build.
    node->addFrame(moveAt(0, 0, 0));
    EXPECT_EQ(nullptr, node->rebuildActions());
    node->bindTargetFromRoot(root);
    ASSERT_EQ(target, node->getTarget());

    // Frames at 0, 10 and 30: two moves of 1 s and 2 s; a single scale frame: a 0 s action.
    node->addFrame(moveAt(10, 100, 0));
    node->addFrame(moveAt(30, 100, 200));
    ActionScaleFrame* scale = frameAt<ActionScaleFrame>(5);
    scale->setScaleX(2);
    node->addFrame(scale);
    node->updateUnitTime(0.1f);
    rook::Spawn* spawn = node->rebuildActions();
    ASSERT_NE(nullptr, spawn);
    EXPECT_FLOAT_EQ(3.0f, spawn->getDuration());
    EXPECT_EQ(0, node->firstKeyframeIndex());
    EXPECT_EQ(30, node->lastKeyframeIndex());
    EXPECT_TRUE(node->isActionFinished());

    struct Case {
        float time;
        bool result;
        rook::Vec2 position;
    } cases[] = {
        // The answer is the last list's that reached a frame: at 0 s the scale list is before
        // its only keyframe (0.5 s); past 0.5 s it has none to reach and leaves the answer to
        // the move list; past 3 s neither list changes anything.
        {0.0f, false, {0, 0}},     {0.5f, true, {50, 0}},      {1.0f, true, {100, 0}},
        {2.0f, true, {100, 100}},  {3.0f, true, {100, 200}},   {4.0f, false, {100, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, node->applyTimelineTime(c.time)) << c.time;
        EXPECT_NEAR(c.position.x, target->getPositionX(), 1e-3) << c.time;
        EXPECT_NEAR(c.position.y, target->getPositionY(), 1e-3) << c.time;
        EXPECT_FLOAT_EQ(2.0f, target->getScaleX()) << c.time;
    }

    // Before a list's first keyframe, that frame applies fully and the answer is false.
    ActionNode* late = ActionNode::create();
    late->setTarget(target);
    late->addFrame(moveAt(10, 40, 40));
    late->addFrame(moveAt(20, 80, 40));
    EXPECT_FALSE(late->applyTimelineTime(0.5f));
    EXPECT_EQ(rook::Vec2(40, 40), target->getPosition());
    EXPECT_TRUE(late->applyTimelineTime(1.5f));
    EXPECT_NEAR(60.0f, target->getPositionX(), 1e-3);

    // An empty node has no span and no sequence to wait for.
    ActionNode* empty = ActionNode::create();
    EXPECT_EQ(0, empty->firstKeyframeIndex());
    EXPECT_EQ(0, empty->lastKeyframeIndex());
    EXPECT_FALSE(empty->applyTimelineTime(1));
    EXPECT_TRUE(empty->isActionFinished());
}

namespace {

// A panel with a child panel (action tag 7, at (10, 20)) and two animations: "move" goes right
// in 1 s, then up in 2 s, eased out in its second step, fading on the way; "blink" loops a fade
// of 0.5 s. Time goes in editor frames of 0.1 s.
const char* kAnimatedFile = R"({
  "version": "1.6.0.0", "designWidth": 480, "designHeight": 320, "textures": [],
  "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 480, "height": 320, "ignoreSize": false},
    "children": [{"classname": "Panel", "options": {"name": "box", "actiontag": 7, "x": 10, "y": 20, "width": 40,
                  "height": 40, "ignoreSize": false}, "children": []}]},
  "animation": {"name": "AnimationManager", "actionlist": [
    {"name": "move", "loop": false, "unittime": 0.1, "actionnodelist": [
      {"ActionTag": 7, "actionframelist": [
        {"frameid": 0, "tweenType": 0, "tweenParameter": [], "positionx": 10, "positiony": 20, "opacity": 255},
        {"frameid": 10, "tweenType": 0, "tweenParameter": [], "positionx": 110, "positiony": 20},
        {"frameid": 30, "tweenType": 5, "tweenParameter": [], "positionx": 110, "positiony": 220, "opacity": 55}]}]},
    {"name": "blink", "loop": true, "unittime": 0.1, "actionnodelist": [
      {"ActionTag": 7, "actionframelist": [
        {"frameid": 0, "tweenType": 0, "tweenParameter": [], "opacity": 255},
        {"frameid": 5, "tweenType": 0, "tweenParameter": [], "opacity": 0}]}]}]}
})";

// Where "move" has the box after a number of 1/60 s frames of play (the opacity eased with the
// second position keyframe, being in the same frame element).
struct BoxAt {
    int frames;
    float x, y;
    int opacity;
};

float quadraticOut(float t) { return -t * (t - 2); }

// The first frame after play starts the actions (an action's first step is its start), so after
// n frames an action has run n - 1 frames' time.
const BoxAt kMoveTable[] = {
    {0, 10, 20, 255},
    {31, 60, 20, int(255 - 200 * quadraticOut(0.5f / 3))},
    {61, 110, 20, int(255 - 200 * quadraticOut(1.0f / 3))},
    {121, 110, 20 + 200 * quadraticOut(0.5f), int(255 - 200 * quadraticOut(2.0f / 3))},
    {181, 110, 220, 55},
    {240, 110, 220, 55},
};

} // namespace

class WidgetAnimations : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = rook::Scene::create();
        director->runWithScene(scene);
        frame();
        dir.write("ui/anim.json", kAnimatedFile);
        const rooktest::Bytes binary = rooktest::encodeCompactJson(kAnimatedFile, true);
        dir.write("ui/anim.rsb", std::string(binary.begin(), binary.end()));
    }
    void TearDown() override
    {
        ActionManagerEx::destroyInstance();
        DirectorFixture::TearDown();
    }

    // Loads the file and shows its root; the box inside it.
    Widget* load(const std::string& file)
    {
        const std::string path = dir.path() + file;
        Widget* root = file.find(".json") != std::string::npos
                           ? rookstudio::GUIReader::getInstance()->widgetFromJsonFile(path.c_str())
                           : rookstudio::GUIReader::getInstance()->widgetFromBinaryFile(path.c_str());
        if (root == nullptr)
            return nullptr;
        scene->removeAllChildren();
        scene->addChild(root);
        return static_cast<Widget*>(root->getChildByName("box"));
    }

    rook::Scene* scene = nullptr;
    rooktest::TempDir dir;
};

TEST_F(WidgetAnimations, AWidgetFilesAnimationPlaysOverFrames)
{
    for (const char* file : {"ui/anim.json", "ui/anim.rsb"}) {
        SCOPED_TRACE(file);
        Widget* box = load(file);
        ASSERT_NE(nullptr, box);
        // The animations are kept under the file's base name.
        ActionObject* move = ActionManagerEx::getInstance()->getActionByName("anim.json", "move");
        if (std::string(file).find(".rsb") != std::string::npos)
            move = ActionManagerEx::getInstance()->getActionByName("other/dir/anim.rsb", "move");
        ASSERT_NE(nullptr, move);
        EXPECT_FLOAT_EQ(3.0f, move->getTotalTime());
        EXPECT_FALSE(move->getLoop());
        EXPECT_FLOAT_EQ(0.1f, move->getUnitTime());
        EXPECT_FALSE(move->isPlaying());

        int ends = 0;
        box->setPosition(rook::Vec2(300, 300));
        move->play(rook::CallFunc::create([&ends] { ++ends; }));
        EXPECT_TRUE(move->isPlaying());
        int played = 0;
        for (const BoxAt& at : kMoveTable) {
            while (played < at.frames) {
                frame();
                ++played;
            }
            EXPECT_NEAR(at.x, box->getPositionX(), 0.01) << at.frames;
            EXPECT_NEAR(at.y, box->getPositionY(), 0.01) << at.frames;
            EXPECT_NEAR(at.opacity, box->getOpacity(), 1) << at.frames;
            // Playing until the frame after all nodes finished, then not.
            EXPECT_EQ(at.frames <= 181, move->isPlaying()) << at.frames;
        }
        EXPECT_EQ(1, ends);
        EXPECT_FALSE(rook::Director::getInstance()->getScheduler()->isScheduled(
            RK_SCHEDULE_SELECTOR(ActionObject::simulationActionUpdate), move));

        // Jumping to a time puts the box there without playing.
        move->updateToFrameByTime(2.0f);
        EXPECT_FLOAT_EQ(2.0f, move->getCurrentTime());
        EXPECT_NEAR(110.0f, box->getPositionX(), 1e-3);
        EXPECT_NEAR(20 + 200 * quadraticOut(0.5f), box->getPositionY(), 1e-3);
        EXPECT_FALSE(move->isPlaying());
    }
}

TEST_F(WidgetAnimations, LoopingStopPauseAndTheManager)
{
    Widget* box = load("ui/anim.json");
    ASSERT_NE(nullptr, box);
    ActionManagerEx* manager = ActionManagerEx::getInstance();
    EXPECT_EQ(1600, manager->getStudioVersionNumber());

    // A looping animation runs its end callback once per pass and keeps playing.
    int ends = 0;
    ActionObject* blink = manager->playActionByName("ui/anim.json", "blink", rook::CallFunc::create([&ends] { ++ends; }));
    ASSERT_NE(nullptr, blink);
    EXPECT_TRUE(blink->getLoop());
    std::vector<int> opacities;
    for (int i = 0; i < 100; ++i) {
        frame();
        opacities.push_back(box->getOpacity());
    }
    EXPECT_TRUE(blink->isPlaying());
    EXPECT_GE(ends, 2);
    EXPECT_LE(ends, 4);  // 100 frames of passes of 0.5 s and a frame
    int restarts = 0;
    for (size_t i = 1; i < opacities.size(); ++i)
        restarts += opacities[i] > opacities[i - 1] + 100;
    EXPECT_EQ(ends, restarts);

    // Stopping holds the box where it is and ends the play.
    EXPECT_EQ(blink, manager->stopActionByName("anim.json", "blink"));
    EXPECT_FALSE(blink->isPlaying());
    const int held = box->getOpacity();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(held, box->getOpacity());

    // Pausing holds it too, and the play reports that it no longer plays.
    ActionObject* move = manager->playActionByName("anim.json", "move");
    for (int i = 0; i < 20; ++i)
        frame();
    move->pause();
    EXPECT_FALSE(move->isPlaying());
    const rook::Vec2 paused = box->getPosition();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(paused, box->getPosition());
    EXPECT_GT(paused.x, 10.0f);

    // Unknown names find nothing and change nothing.
    EXPECT_EQ(nullptr, manager->playActionByName("anim.json", "jump"));
    EXPECT_EQ(nullptr, manager->playActionByName("nothing.json", "move"));
    EXPECT_EQ(nullptr, manager->stopActionByName("anim.json", nullptr));
    EXPECT_EQ(paused, box->getPosition());

    // A new load of a file of the same base name replaces the animations; releasing them
    // stops every play.
    blink->retain();
    manager->playActionByName("anim.json", "blink");
    ASSERT_NE(nullptr, load("ui/anim.json"));
    EXPECT_NE(blink, manager->getActionByName("anim.json", "blink"));
    blink->release();
    ActionObject* fresh = manager->playActionByName("anim.json", "blink");
    ASSERT_NE(nullptr, fresh);
    fresh->retain();
    manager->releaseActions();
    EXPECT_FALSE(fresh->isPlaying());
    EXPECT_EQ(nullptr, manager->getActionByName("anim.json", "blink"));
    fresh->release();
}

TEST_F(WidgetAnimations, EachFormsReadingRules)
{
    // The compact binary form: "loop" is on for 1 only; the frame index and easing carry over to
    // a frame object without them; a red value before green and blue makes the colour with green
    // and blue 255; opacity is an integer; without "unittime" the unit time stays 0.1.
    const char* json = R"({"actionlist": [
      {"name": "two", "loop": 2, "actionnodelist": [
        {"ActionTag": 7, "actionframelist": [
          {"frameid": 4, "tweenType": 11, "colorr": 10, "colorg": 20, "colorb": 30},
          {"scalex": 3, "scaley": 4},
          {"frameid": 8, "rotation": 45, "opacity": 90}]}]},
      {"name": "one", "loop": 1, "unittime": 0.25, "actionnodelist": []}]})";
    rapidjson::Document document;
    document.Parse(json);
    rooktest::Bytes bytes = rooktest::encodeCompactJson(json);
    RookLoader loader;
    ASSERT_TRUE(loader.loadBuffer(bytes.data(), bytes.size()));

    Widget* root = rook::ui::Layout::create();
    Widget* box = Widget::create();
    box->setActionTag(7);
    root->addChild(box);

    ActionManagerEx* manager = ActionManagerEx::getInstance();
    manager->loadActionsFromBinary("b.rsb", root, &loader, loader.getRootNode());
    manager->loadActionsFromJson("j.json", document, root, 1600);
    ActionObject* binaryTwo = manager->getActionByName("b.rsb", "two");
    ActionObject* jsonTwo = manager->getActionByName("j.json", "two");
    ASSERT_TRUE(binaryTwo != nullptr && jsonTwo != nullptr);
    EXPECT_FALSE(binaryTwo->getLoop());
    EXPECT_TRUE(manager->getActionByName("b.rsb", "one")->getLoop());
    EXPECT_FLOAT_EQ(0.25f, manager->getActionByName("b.rsb", "one")->getUnitTime());
    EXPECT_FLOAT_EQ(0.1f, binaryTwo->getUnitTime());
    // JSON: a loop must be the value true, and a missing unit time is 0.
    EXPECT_FALSE(manager->getActionByName("j.json", "one")->getLoop());
    EXPECT_FLOAT_EQ(0.0f, jsonTwo->getUnitTime());
    EXPECT_FALSE(jsonTwo->getLoop());

    ASSERT_EQ(1, binaryTwo->getActionNodes().size());
    ActionNode* node = binaryTwo->getActionNodes().at(0);
    EXPECT_EQ(box, node->getTarget());
    EXPECT_EQ(4, node->firstKeyframeIndex());
    EXPECT_EQ(8, node->lastKeyframeIndex());
    EXPECT_FLOAT_EQ(0.4f, binaryTwo->getTotalTime());

    // Put the box at the times of frames 4 and 8 and read what each form set.
    node->applyTimelineTime(0.4f);
    EXPECT_EQ(rook::Color3B(10, 255, 255), box->getColor());
    EXPECT_FLOAT_EQ(3.0f, box->getScaleX());
    EXPECT_FLOAT_EQ(4.0f, box->getScaleY());
    node->applyTimelineTime(0.8f);
    EXPECT_EQ(90, box->getOpacity());
    EXPECT_FLOAT_EQ(45.0f, box->getRotation());

    // The JSON form reads each key where it is (green and blue as given; a frame without
    // "frameid" is frame 0).
    ActionNode* jsonNode = jsonTwo->getActionNodes().at(0);
    jsonTwo->setUnitTime(0.1f);
    EXPECT_EQ(0, jsonNode->firstKeyframeIndex());
    jsonNode->applyTimelineTime(0.4f);
    EXPECT_EQ(rook::Color3B(10, 20, 30), box->getColor());
}

TEST(WidgetAnimationOffsets, OlderEditorsPositionsAreMovedByTheParentsAnchor)
{
    // Before version 1600 a position keyframe of a widget (not a layout) under a parent was
    // relative to the parent's anchor point; layouts were not.
    rook::ui::Layout* root = rook::ui::Layout::create();
    root->setContentSize(rook::Size(200, 100));
    Widget* parent = Widget::create();
    parent->setContentSize(rook::Size(60, 40));
    root->addChild(parent);
    Widget* button = rook::ui::Button::create();
    button->setActionTag(3);
    parent->addChild(button);
    rook::ui::Layout* panel = rook::ui::Layout::create();
    panel->setActionTag(4);
    parent->addChild(panel);

    const char* json = R"({"actionlist": [{"name": "a", "unittime": 0.1, "actionnodelist": [
        {"ActionTag": 3, "actionframelist": [{"frameid": 0, "positionx": 5, "positiony": 6}]},
        {"ActionTag": 4, "actionframelist": [{"frameid": 0, "positionx": 5, "positiony": 6}]}]}]})";
    rapidjson::Document document;
    document.Parse(json);
    struct Case {
        int version;
        rook::Vec2 button;
    } cases[] = {{1500, {35, 26}}, {1600, {5, 6}}};
    for (const Case& c : cases) {
        ActionManagerEx::getInstance()->loadActionsFromJson("offsets.json", document, root, c.version);
        ActionObject* action = ActionManagerEx::getInstance()->getActionByName("offsets.json", "a");
        ASSERT_NE(nullptr, action);
        action->updateToFrameByTime(0);
        EXPECT_EQ(c.button, button->getPosition()) << c.version;
        EXPECT_EQ(rook::Vec2(5, 6), panel->getPosition()) << c.version;
    }
    ActionManagerEx::destroyInstance();
}
