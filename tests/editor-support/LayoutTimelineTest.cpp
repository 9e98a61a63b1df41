// Layouts with their animations, end to end: a binary layout made by our serializer from an
// editor document with a timeline of every common property, frame events, named animations and
// a nested layout with a timeline of its own, played on the director's fixed-step clock; the
// same nested layout under an older JSON layout; the timeline cache's templates and reading
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineCache.h"
#include "rook/editor-support/timeline/ActionTimelineData.h"
#include "rook/editor-support/timeline/Frames.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/controls/Button.h"
#include "rook/widgets/controls/Text.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio::timeline;
using rook::RSLoader;
using rooktest::Bytes;

namespace {

// The nested layout: a sprite moving from x 0 to x 40 over 20 frames.
const char* kNestedAnimation = R"(
  <Animation Duration="20" Speed="1.0">
    <Timeline ActionTag="31" Property="Position">
      <PointFrame FrameIndex="0" X="0" Y="0"/>
      <PointFrame FrameIndex="20" X="40" Y="0"/>
    </Timeline>
  </Animation>)";

// Action tag 31 ties the sprite to the timeline above. Moving 40 units in 20 frames makes x twice
// the current frame, a relation the tests check on each tick.
const char* kNestedTree = R"(
  <ObjectData Name="NestedRoot" ctype="GameNodeObjectData">
    <Children>
      <AbstractNodeData Name="runner" ActionTag="31" ctype="SpriteObjectData">
        <FileData Type="Normal" Path="red.png"/>
      </AbstractNodeData>
    </Children>
  </ObjectData>)";

// The scene: the hero (action tag 11) animated in every common property, and the nested layout
// (action tag 12), started by an inner-action keyframe at frame 0.
const char* kSceneAnimation = R"(
  <Animation Duration="40" Speed="1.0">
    <Timeline ActionTag="11" Property="Position">
      <PointFrame FrameIndex="0" X="0" Y="0"/>
      <PointFrame FrameIndex="20" X="100" Y="50"/>
      <PointFrame FrameIndex="40" X="100" Y="50"/>
    </Timeline>
    <Timeline ActionTag="11" Property="Scale">
      <ScaleFrame FrameIndex="0" X="1" Y="1"/>
      <ScaleFrame FrameIndex="20" X="2" Y="3"/>
    </Timeline>
    <Timeline ActionTag="11" Property="RotationSkew">
      <ScaleFrame FrameIndex="0" X="0" Y="0"/>
      <ScaleFrame FrameIndex="20" X="90" Y="45"/>
    </Timeline>
    <Timeline ActionTag="11" Property="CColor">
      <ColorFrame FrameIndex="0"><Color A="255" R="255" G="0" B="0"/></ColorFrame>
      <ColorFrame FrameIndex="20"><Color A="255" R="0" G="0" B="255"/></ColorFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="Alpha">
      <IntFrame FrameIndex="0" Value="255"/>
      <IntFrame FrameIndex="20" Value="55"/>
    </Timeline>
    <Timeline ActionTag="11" Property="VisibleForFrame">
      <BoolFrame FrameIndex="0" Value="True"/>
      <BoolFrame FrameIndex="30" Value="False"/>
      <BoolFrame FrameIndex="35" Value="True"/>
    </Timeline>
    <Timeline ActionTag="11" Property="FileData">
      <TextureFrame FrameIndex="0"><TextureFile Type="Normal" Path="red.png"/></TextureFrame>
      <TextureFrame FrameIndex="10"><TextureFile Type="MarkedSubImage" Path="blue" Plist="sheet.plist"/></TextureFrame>
    </Timeline>
    <Timeline ActionTag="11" Property="FrameEvent">
      <EventFrame FrameIndex="5" Value="five"/>
      <EventFrame FrameIndex="15" Value="fifteen"/>
      <EventFrame FrameIndex="25" Value="twenty-five"/>
    </Timeline>
    <Timeline ActionTag="12" Property="ActionValue">
      <InnerActionFrame FrameIndex="0" InnerActionType="LoopAction" CurrentAniamtionName="-- ALL --"/>
    </Timeline>
  </Animation>)";

// Action tags 11 and 12 join these nodes to the scene's timelines. The nested node also has the
// plain Tag 12, because timelineOf() looks up a running action by the node's tag. Its file is
// named as the editor does, Nested.csd, and the published layout refers to Nested.rsb.
// InnerActionSpeed makes its timeline run twice as fast as the scene's.
const char* kSceneTree = R"(
  <ObjectData Name="Scene" ctype="GameNodeObjectData">
    <Size X="960" Y="640"/>
    <Children>
      <AbstractNodeData Name="hero" ActionTag="11" ctype="SpriteObjectData">
        <FileData Type="Normal" Path="red.png"/>
      </AbstractNodeData>
      <AbstractNodeData Name="nested" ActionTag="12" Tag="12" ctype="ProjectNodeObjectData" InnerActionSpeed="2">
        <Position X="300" Y="100"/>
        <FileData Type="Normal" Path="Nested.csd"/>
      </AbstractNodeData>
    </Children>
  </ObjectData>)";

// "walk" is there twice to show that a repeated name does not replace the first: its end stays 20
// and does not become 2. "walk" and "run" meet at frame 20, so a loop over "run" must never go
// below it.
const char* kSceneClips = R"(
  <AnimationList>
    <AnimationInfo Name="walk" StartIndex="0" EndIndex="20"/>
    <AnimationInfo Name="run" StartIndex="20" EndIndex="40"/>
    <AnimationInfo Name="walk" StartIndex="1" EndIndex="2"/>
  </AnimationList>)";

// What the hero shows at a frame of the scene's timeline.
struct HeroAt {
    // The expected values for one row; expectHero() compares each of them with the sprite.
    int frame;
    float x, y, scaleX, scaleY, skewX, skewY;
    rook::Color3B color;
    int opacity;
    bool visible;
    bool blue; // the sheet's "blue" frame rather than red.png
};

// Values between keyframes are linear. Frame 5 is a quarter of the way to 20, so x is 25, the y
// scale is 1 + 0.25 * 2 = 1.5 and the opacity 255 - 50 = 205; red is 191.25 and blue 63.75, both
// cut to whole numbers. The texture and the visibility do not blend but switch on their keyframe,
// which is why the rows come in pairs: 9 and 10 for the texture, 29 and 30 for hiding.
const HeroAt kHeroTable[] = {
    {0, 0, 0, 1, 1, 0, 0, {255, 0, 0}, 255, true, false},
    {5, 25, 12.5f, 1.25f, 1.5f, 22.5f, 11.25f, {191, 0, 63}, 205, true, false},
    {9, 45, 22.5f, 1.45f, 1.9f, 40.5f, 20.25f, {140, 0, 114}, 165, true, false},
    {10, 50, 25, 1.5f, 2, 45, 22.5f, {127, 0, 127}, 155, true, true},
    {20, 100, 50, 2, 3, 90, 45, {0, 0, 255}, 55, true, true},
    {29, 100, 50, 2, 3, 90, 45, {0, 0, 255}, 55, true, true},
    {30, 100, 50, 2, 3, 90, 45, {0, 0, 255}, 55, false, true},
    {35, 100, 50, 2, 3, 90, 45, {0, 0, 255}, 55, true, true},
    {40, 100, 50, 2, 3, 90, 45, {0, 0, 255}, 55, true, true},
};

// Gives each test a directory holding red.png, a one-frame sheet and the two binary layouts,
// Nested.rsb and Scene.rsb. The loader and the sprite frame cache are shared by all tests, so both
// are emptied afterwards.
class LayoutTimeline : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // Names resolved in earlier tests' directories are forgotten.
        rook::FileUtils::getInstance()->purgeCachedEntries();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        // This image is 8 pixels wide and the JSON test's ui/red.png is 4, so the width of a
        // loaded texture tells which of the two was found.
        rooktest::writePng(dir, "red.png", std::vector<rooktest::RGBA>(64, rooktest::RGBA{255, 0, 0, 255}), 8, 8);
        rooktest::writePng(dir, "sheet.png", std::vector<rooktest::RGBA>(64, rooktest::RGBA{0, 0, 255, 255}), 8, 8);
        rooktest::SheetFrame blue;
        blue.name = "blue";
        // The one frame covers the whole 8 by 8 sheet.
        blue.rect = rook::Rect(0, 0, 8, 8);
        blue.sourceSize = rook::Size(8, 8);
        rooktest::writePlist(dir, "sheet.plist", rooktest::sheetDictionary(2, {blue}));
        writeLayout("Nested", rooktest::editorDocument(kNestedTree, kNestedAnimation));
        writeLayout("Scene", rooktest::editorDocument(kSceneTree, kSceneAnimation, kSceneClips));
    }
    void TearDown() override
    {
        // The loader keeps the directory and version of the last JSON layout, and tests read them,
        // so the instance must not reach the next test.
        RSLoader::destroyInstance();
        InkTest::TearDown();
        // The sheets and images of this test's directory go with it.
        rook::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    void writeLayout(const std::string& name, const std::string& xml)
    {
        // A failed assertion here leaves only this helper, not the calling test: the file is then
        // not written and the test goes on without it.
        const Bytes bytes = rooktest::serializeLayout(xml);
        ASSERT_FALSE(bytes.empty()) << name;
        dir.write(name + ".rsb", std::string(bytes.begin(), bytes.end()));
    }

    static ActionTimeline* timelineOf(rook::Node* node)
    {
        // The loader runs a nested layout's timeline as an action tagged with the node's own tag.
        // The result is null when no action has that tag or when it is of another class.
        return dynamic_cast<ActionTimeline*>(node->getActionByTag(node->getTag()));
    }

    // Positions, scales and skews are compared with a small tolerance, while colour and opacity
    // are whole numbers and must match exactly.
    static void expectHero(rook::Sprite* hero, const HeroAt& at)
    {
        SCOPED_TRACE("frame " + std::to_string(at.frame));
        EXPECT_NEAR(at.x, hero->getPositionX(), 1e-3);
        EXPECT_NEAR(at.y, hero->getPositionY(), 1e-3);
        EXPECT_NEAR(at.scaleX, hero->getScaleX(), 1e-4);
        EXPECT_NEAR(at.scaleY, hero->getScaleY(), 1e-4);
        EXPECT_NEAR(at.skewX, hero->getRotationSkewX(), 1e-3);
        EXPECT_NEAR(at.skewY, hero->getRotationSkewY(), 1e-3);
        EXPECT_EQ(at.color, hero->getColor());
        EXPECT_EQ(at.opacity, hero->getOpacity());
        EXPECT_EQ(at.visible, hero->isVisible());
        // The frame is in the cache only once something has loaded sheet.plist, here the scene's
        // own texture keyframe. Without the assertion a missing frame would be passed on to
        // isFrameDisplayed() as null.
        rook::SpriteFrame* blue = rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue");
        ASSERT_NE(nullptr, blue);
        EXPECT_EQ(at.blue, hero->isFrameDisplayed(blue));
    }

    rooktest::TempDir dir;
};

} // namespace

// Frames are sampled before each tick, so frame 0 is checked as gotoFrameAndPlay() left it, and
// the scene's and the nested timeline are read at the same moment.
TEST_F(LayoutTimeline, BinaryLayoutPlaysItsTimelineOnTheClock)
{
    rook::Node* root = RSLoader::createNode("Scene.rsb");
    ASSERT_NE(nullptr, root);
    auto* hero = dynamic_cast<rook::Sprite*>(root->getChildByName("hero"));
    rook::Node* nested = root->getChildByName("nested");
    ASSERT_NE(nullptr, hero);
    ASSERT_NE(nullptr, nested);
    rook::Node* runner = nested->getChildByName("runner");
    ASSERT_NE(nullptr, runner);

    // The nested layout runs its own timeline, paused at its first frame, at its own speed.
    ActionTimeline* inner = timelineOf(nested);
    ASSERT_NE(nullptr, inner);
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_EQ(2.0f, inner->getTimeSpeed());
    EXPECT_EQ(20, inner->getDuration());
    EXPECT_EQ(rook::Vec2(0, 0), runner->getPosition());

    show(root);
    ActionTimeline* action = RSLoader::createTimeline("Scene.rsb");
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(40, action->getDuration());
    // The animations, the first of a name kept.
    EXPECT_EQ(20, action->getAnimationInfo("walk").endIndex);
    EXPECT_TRUE(action->IsAnimationInfoExists("run"));
    std::map<std::string, int> events;
    // The timeline passes frames by their base class, and the cast relies on only event frames
    // reaching this callback. The map is captured by reference and so has to live for as long as
    // the timeline plays.
    action->setFrameEventCallFunc([&events](Frame* frame) { ++events[static_cast<EventFrame*>(frame)->getEvent()]; });
    root->runAction(action);
    // Going to frame 0 applies its keyframes at once, without a tick, so the checks below already
    // see the nested timeline running. The last argument turns looping off, so the timeline stops
    // at 40.
    action->gotoFrameAndPlay(0, 40, false);

    // The inner-action keyframe at 0 set the nested timeline playing its whole range in a loop.
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_EQ(0, inner->getStartFrame());
    EXPECT_EQ(20, inner->getEndFrame());

    std::set<int> checked;
    std::vector<int> frames;
    std::vector<int> innerFrames;
    // The limit of 60 keeps a timeline that never stops from hanging the test; 40 frames need
    // fewer ticks.
    for (int tick = 0; tick < 60 && action->isPlaying(); ++tick) {
        const int frame = action->getCurrentFrame();
        frames.push_back(frame);
        // A frame may last more than one tick. insert() reports true only the first time, so each
        // row is compared once.
        for (const HeroAt& at : kHeroTable)
            if (at.frame == frame && checked.insert(frame).second)
                expectHero(hero, at);
        // The nested sprite follows its own timeline, twice as fast as the scene's.
        EXPECT_FLOAT_EQ(2.0f * float(inner->getCurrentFrame()), runner->getPositionX());
        innerFrames.push_back(inner->getCurrentFrame());
        // The check holds only before the nested timeline wraps: at scene frame 8 it is near 16,
        // while at 10 it reaches its end at 20 and starts again. The tolerance of 1 allows for
        // rounding between the two clocks.
        if (frame > 0 && frame < 9) {
            EXPECT_NEAR(2 * frame, inner->getCurrentFrame(), 1) << frame;
        }
        // The local variable named frame hides the method, so the call needs this.
        this->frame();
    }
    // All nine rows must have been met. Frame 40 is among them, so the timeline has to be seen
    // there while it still counts as playing.
    EXPECT_EQ(sizeof(kHeroTable) / sizeof(kHeroTable[0]), checked.size());
    // Equal neighbours still count as sorted, so a frame may repeat but may not go back.
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_EQ(40, action->getCurrentFrame());
    // Each event once.
    EXPECT_EQ((std::map<std::string, int>{{"fifteen", 1}, {"five", 1}, {"twenty-five", 1}}), events);
    // The nested animation went round its range.
    EXPECT_FALSE(std::is_sorted(innerFrames.begin(), innerFrames.end()));
    // The unsorted list shows that the frame fell back at least once, and the maximum that it
    // reached its end and did not pass it.
    EXPECT_EQ(20, *std::max_element(innerFrames.begin(), innerFrames.end()));
}

// "run" covers frames 20 to 40, so of the three events only the one at 25 may fire, and the
// callback for the range's end has to come once on each pass.
TEST_F(LayoutTimeline, NamedAnimationsPlayTheirRangeAndLoop)
{
    rook::Node* root = RSLoader::createNode("Scene.rsb");
    ASSERT_NE(nullptr, root);
    show(root);
    ActionTimeline* action = RSLoader::createTimeline("Scene.rsb");
    ASSERT_NE(nullptr, action);
    std::vector<std::string> events;
    int ends = 0;
    action->setFrameEventCallFunc([&events](Frame* f) { events.push_back(static_cast<EventFrame*>(f)->getEvent()); });
    // The callback is tied to the animation's name and is set before play(), so the first pass is
    // counted too.
    action->setAnimationEndCallFunc("run", [&ends] { ++ends; });
    root->runAction(action);
    action->play("run", true);

    std::vector<int> frames;
    // Fifty ticks are enough to go through the range of 20 frames at least twice, as the check on
    // passes requires.
    for (int tick = 0; tick < 50; ++tick) {
        frame();
        frames.push_back(action->getCurrentFrame());
    }
    EXPECT_EQ(20, *std::min_element(frames.begin(), frames.end()));
    EXPECT_EQ(40, *std::max_element(frames.begin(), frames.end()));
    EXPECT_FALSE(std::is_sorted(frames.begin(), frames.end())); // it went round
    EXPECT_TRUE(action->isPlaying());
    // Once per pass: the end at 40 and the event at 25; nothing before the range's start.
    const auto passes = std::count(frames.begin(), frames.end(), 40);
    // A pass is counted by the ticks sampled at exactly frame 40. The comparison with the
    // callbacks therefore needs the clock to show that frame for one tick in each pass; a clock
    // that skipped or held it would break the count.
    EXPECT_GE(passes, 2);
    EXPECT_EQ(passes, ends);
    EXPECT_EQ(size_t(std::count(frames.begin(), frames.end(), 25)), events.size());
    for (const std::string& event : events)
        EXPECT_EQ("twenty-five", event);
}

TEST_F(LayoutTimeline, JsonLayoutWithTheNestedBinaryLayout)
{
    // Nine children are listed and the last three cannot be built, which leaves six. The first two
    // sprites differ in what they name: an image file and a frame of the listed sheet. The nested
    // layout is binary, so both formats are read in one load.
    const char* document = R"({
      "rookVersion": "2.1",
      "textures": ["sheet.plist"],
      "texturesPng": ["sheet.png"],
      "nodeTree": {
        "classname": "Node",
        "options": {"visible": true, "tag": 1, "actionTag": 100, "width": 960, "height": 640},
        "children": [
          {"classname": "Sprite", "options": {"fileName": "red.png", "x": 10, "y": 20, "visible": true,
                                              "actionTag": 11, "colorG": 0, "flipX": true, "ZOrder": 2}},
          {"classname": "Sprite", "options": {"fileName": "blue", "visible": true, "opacity": 255,
                                              "colorR": 255, "colorG": 255, "colorB": 255}},
          {"classname": "Node", "options": {"x": 5}},
          {"classname": "SubGraph", "options": {"fileName": "Nested.rsb", "x": 300, "y": 100, "visible": true,
                                                "actionTag": 12}},
          {"classname": "Button", "options": {"classname": "Button", "name": "ok", "ignoreSize": false,
                                              "width": 100, "height": 50, "visible": true, "actionTag": 13,
                                              "skewX": 5},
           "children": [{"classname": "Text", "options": {"classname": "Text", "name": "caption", "x": 10,
                                                          "y": 20, "visible": true}}]},
          {"classname": "Panel", "options": {"classname": "Panel", "name": "panel", "width": 50, "height": 50,
                                             "visible": true},
           "children": [{"classname": "Text", "options": {"classname": "Text", "name": "inPanel", "x": 10,
                                                          "y": 20, "visible": true}}]},
          {"classname": "NoSuchKind", "options": {}},
          {"classname": "TMXTiledMap", "options": {"x": 5}},
          {"classname": "Particle", "options": {"particleNum": 3}}
        ]
      },
      "action": {"duration": 40, "speed": 0.5}
    })";
    dir.write("ui/Scene.json", document);
    // This copy lies beside the JSON file and is 4 pixels wide, unlike the 8 pixel one in the
    // search path's root.
    rooktest::writePng(dir, "ui/red.png", std::vector<rooktest::RGBA>(16, rooktest::RGBA{255, 0, 0, 255}), 4, 4);
    rooktest::writePng(dir, "ui/sheet.png", std::vector<rooktest::RGBA>(64, rooktest::RGBA{0, 0, 255, 255}), 8, 8);
    rooktest::SheetFrame blue;
    blue.name = "blue";
    blue.rect = rook::Rect(0, 0, 8, 8);
    blue.sourceSize = rook::Size(8, 8);
    rooktest::writePlist(dir, "ui/sheet.plist", rooktest::sheetDictionary(2, {blue}));

    // The form with a callback gives null for this JSON layout, while the form without one loads
    // it.
    EXPECT_EQ(nullptr, RSLoader::createNode("ui/Scene.json", [](rook::Ref*) {}));
    rook::Node* root = RSLoader::createNode("ui/Scene.json");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("ui/", RSLoader::getInstance()->getJsonPath());
    EXPECT_EQ("2.1", RSLoader::getInstance()->getRookVersion());
    EXPECT_EQ(1, root->getTag());
    // The action tag is kept in the node's user object and is separate from the tag: the root has
    // tag 1 and action tag 100.
    auto* rootData = dynamic_cast<ActionTimelineData*>(root->getUserObject());
    ASSERT_NE(nullptr, rootData);
    EXPECT_EQ(100, rootData->getActionTag());

    // Unknown kinds, a tile map without a file and a particle without its file are left out.
    ASSERT_EQ(6u, root->getChildren().size());
    auto* hero = dynamic_cast<rook::Sprite*>(root->getChildren()[0]);
    ASSERT_NE(nullptr, hero);
    ASSERT_NE(nullptr, hero->getTexture());
    EXPECT_EQ(4, hero->getTexture()->getPixelsWide()); // ui/red.png, by the layout's directory
    EXPECT_EQ(rook::Vec2(10, 20), hero->getPosition());
    // Only green is given, as 0; the absent red and blue count as 255.
    EXPECT_EQ(rook::Color3B(255, 0, 255), hero->getColor());
    EXPECT_TRUE(hero->isFlippedX());
    EXPECT_EQ(2, hero->getLocalZOrder());
    EXPECT_EQ(11, static_cast<ActionTimelineData*>(hero->getUserObject())->getActionTag());

    // Colour and opacity at their defaults are left alone; a node without "visible" is hidden.
    rook::Node* framed = nullptr;
    rook::Node* hidden = nullptr;
    rook::Node* nested = nullptr;
    // These children have no names in the document, so they are told apart by class and position:
    // the other sprite, the node at (5, 0) and the nested layout at (300, 100).
    for (rook::Node* child : root->getChildren()) {
        if (auto* sprite = dynamic_cast<rook::Sprite*>(child))
            if (sprite != hero)
                framed = sprite;
        if (child->getPosition() == rook::Vec2(5, 0))
            hidden = child;
        if (child->getPosition() == rook::Vec2(300, 100))
            nested = child;
    }
    ASSERT_NE(nullptr, framed);
    EXPECT_TRUE(static_cast<rook::Sprite*>(framed)->isFrameDisplayed(
        rook::SpriteFrameCache::getInstance()->getSpriteFrameByName("blue")));
    ASSERT_NE(nullptr, hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(framed->isVisible());

    // Widgets: a "Panel" is a layout; a widget's child is placed by the parent's anchor point,
    // except under a layout.
    auto* button = dynamic_cast<rook::ui::Button*>(root->getChildByName("ok"));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(5.0f, button->getSkewX());
    EXPECT_EQ(13, static_cast<ActionTimelineData*>(button->getUserObject())->getActionTag());
    rook::Node* caption = button->getChildByName("caption");
    ASSERT_NE(nullptr, caption);
    // The caption is given at (10, 20) in a button of 100 by 50. Half the size is added for an
    // anchor point in the middle: 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(rook::Vec2(60, 45), caption->getPosition());
    auto* panel = dynamic_cast<rook::ui::Layout*>(root->getChildByName("panel"));
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, panel->getChildByName("inPanel"));
    // The text has the same coordinates as the caption but keeps them, because its parent is a
    // layout.
    EXPECT_EQ(rook::Vec2(10, 20), panel->getChildByName("inPanel")->getPosition());

    // The JSON layout's animation: its duration and speed, cached under the file name.
    ActionTimeline* cached = ActionTimelineCache::getInstance()->loadAnimationActionWithFile("ui/Scene.json");
    EXPECT_EQ(40, cached->getDuration());
    EXPECT_EQ(0.5f, cached->getTimeSpeed());
    ActionTimeline* own = RSLoader::createTimeline("ui/Scene.json");
    ASSERT_NE(nullptr, own);
    // Loading gives the template that the cache holds, and createTimeline() a timeline of its own,
    // so playing one does not disturb the other.
    EXPECT_NE(cached, own);
    EXPECT_TRUE(own->getTimelines().empty());

    // The nested binary layout, with its own timeline played on the sub-graph.
    ASSERT_NE(nullptr, nested);
    rook::Node* runner = nested->getChildByName("runner");
    ASSERT_NE(nullptr, runner);
    show(root);
    ActionTimeline* inner = RSLoader::createTimeline("Nested.rsb");
    ASSERT_NE(nullptr, inner);
    nested->runAction(inner);
    // No end frame is given here, so it plays up to its duration of 20, once and without a loop.
    inner->gotoFrameAndPlay(0, false);
    std::set<int> seen;
    // Thirty ticks are more than the 20 frames need, so the timeline has stopped at its end before
    // the checks below.
    for (int tick = 0; tick < 30; ++tick) {
        frame();
        seen.insert(inner->getCurrentFrame());
        EXPECT_FLOAT_EQ(2.0f * float(inner->getCurrentFrame()), runner->getPositionX());
    }
    EXPECT_EQ(20, inner->getCurrentFrame());
    EXPECT_EQ(40.0f, runner->getPositionX());
    // A few frames may be missed, but 15 different ones show that the sprite moved through the
    // range and did not jump to its end.
    EXPECT_GE(seen.size(), 15u);
}

TEST_F(LayoutTimeline, JsonPlacementRuleAndPaths)
{
    // Builds the same button for any version, so a difference between the two loads can come only
    // from the version text. One child is placed by coordinates and the other by percentages,
    // since the rule covers both.
    auto document = [](const std::string& version) {
        return R"({"rookVersion": ")" + version + R"(", "nodeTree": {"classname": "Button",
                  "options": {"classname": "Button", "ignoreSize": false, "width": 100, "height": 50,
                              "visible": true},
                  "children": [{"classname": "Text", "options": {"classname": "Text", "x": 10, "y": 20,
                                                                 "positionType": 0, "visible": true}},
                               {"classname": "Text", "options": {"classname": "Text", "positionType": 1,
                                                                 "positionPercentX": 0.1,
                                                                 "positionPercentY": 0.2,
                                                                 "visible": true}}]}})";
    };
    dir.write("old.json", document("1.6"));
    dir.write("new.ExportJson", document("3.x"));
    rook::Node* old = RSLoader::createNode("old.json");
    ASSERT_NE(nullptr, old);
    ASSERT_EQ(2u, old->getChildren().size());
    // Version 1.6 places the child from the parent's anchor point: 10 + 50 = 60 and 20 + 25 = 45.
    // Under "3.x" the same child stays at (10, 20).
    EXPECT_EQ(rook::Vec2(60, 45), old->getChildren()[0]->getPosition());
    auto* percent = static_cast<rook::ui::Widget*>(old->getChildren()[1]);
    // The same shift in percentages adds 0.5 to each: 0.1 becomes 0.6 and 0.2 becomes 0.7.
    EXPECT_NEAR(0.6f, percent->getPositionPercent().x, 1e-5);
    EXPECT_NEAR(0.7f, percent->getPositionPercent().y, 1e-5);
    // The file was named without a directory, so the recorded path is empty.
    EXPECT_EQ("", RSLoader::getInstance()->getJsonPath());

    rook::Node* fresh = RSLoader::createNode("new.ExportJson");
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(rook::Vec2(10, 20), fresh->getChildren()[0]->getPosition());

    // Without recording the directory, resources are read without a prefix.
    dir.write("ui/pic.json", R"({"nodeTree": {"classname": "Sprite", "options": {"fileName": "red.png",
                                 "visible": true}}})");
    // The setting belongs to the shared loader. It is turned back on directly after the load,
    // before an assertion can end the test early.
    RSLoader::getInstance()->setRecordJsonPath(false);
    auto* sprite = dynamic_cast<rook::Sprite*>(RSLoader::createNode("ui/pic.json"));
    RSLoader::getInstance()->setRecordJsonPath(true);
    ASSERT_NE(nullptr, sprite);
    // Both the loader and the widget reader must be without a directory, since each keeps its own
    // path.
    EXPECT_EQ("", RSLoader::getInstance()->getJsonPath());
    EXPECT_EQ("", rookstudio::GUIReader::getInstance()->getFilePath());
    ASSERT_NE(nullptr, sprite->getTexture());
    EXPECT_EQ(8, sprite->getTexture()->getPixelsWide()); // the search path's red.png

    // Components: an audio component from its JSON options.
    dir.write("audio.json", R"({"nodeTree": {"classname": "Node", "options": {"visible": true,
        "components": [{"componentType": "ComAudio", "componentName": "music", "componentEnabled": true,
                        "comAudioFilePath": "song.wav", "comAudioloop": true},
                       {"componentType": "NoSuchComponent"},
                       {"componentType": "ComAudio", "componentName": "nameless"}]}}})");
    rook::Node* withAudio = RSLoader::createNode("audio.json");
    ASSERT_NE(nullptr, withAudio);
    auto* audio = dynamic_cast<rookstudio::ComAudio*>(withAudio->getComponent("music"));
    ASSERT_NE(nullptr, audio);
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_TRUE(audio->isLoop());
    EXPECT_STREQ("song.wav", audio->getFile());
    // The third entry gives no audio file, and no component is attached for it.
    EXPECT_EQ(nullptr, withAudio->getComponent("nameless"));
}

TEST_F(LayoutTimeline, NestedJsonLayoutsKeepTheOuterDirectoryAndRefuseCycles)
{
    // Nested layouts are named from the search path, as "b/inner.json" is, while the image is
    // named relative to the outer file's directory. The sprite comes last on purpose: it is read
    // after the inner layout, which has another directory and another version.
    dir.write("a/outer.json", R"({"rookVersion": "2.0", "nodeTree": {"classname": "Node",
        "options": {"visible": true}, "children": [
          {"classname": "SubGraph", "options": {"fileName": "b/inner.json", "visible": true}},
          {"classname": "SubGraph", "options": {"fileName": "a/outer.json", "visible": true}},
          {"classname": "Sprite", "options": {"fileName": "pic.png", "visible": true}}]}})");
    dir.write("b/inner.json", R"({"rookVersion": "3.x", "nodeTree": {"classname": "Node",
        "options": {"visible": true}, "children": [{"classname": "Node", "options": {"tag": 77}}]}})");
    rooktest::writePng(dir, "a/pic.png", std::vector<rooktest::RGBA>(4, rooktest::RGBA{0, 255, 0, 255}), 2, 2);
    // The capture has to start before the load so that it holds the message about the cycle.
    rooktest::LogCapture log;
    rook::Node* outer = RSLoader::createNode("a/outer.json");
    ASSERT_NE(nullptr, outer);
    // The inner layout, and not the outer one again (it refers back to itself).
    ASSERT_EQ(2u, outer->getChildren().size());
    ASSERT_EQ(1u, outer->getChildren()[0]->getChildren().size());
    EXPECT_EQ(77, outer->getChildren()[0]->getChildren()[0]->getTag());
    EXPECT_TRUE(log.contains("already being loaded"));
    // The sprite after the inner layout is still read from the outer layout's directory.
    auto* sprite = dynamic_cast<rook::Sprite*>(outer->getChildren()[1]);
    ASSERT_NE(nullptr, sprite);
    ASSERT_NE(nullptr, sprite->getTexture());
    // The image is 2 pixels wide and exists only under a/, so finding it shows that the directory
    // was put back.
    EXPECT_EQ(2, sprite->getTexture()->getPixelsWide());
    // The inner layout says "3.x", so reading 2.0 here means that the outer version was put back
    // too.
    EXPECT_EQ("2.0", RSLoader::getInstance()->getRookVersion());

    // A document nested past the readers' depth is refused whole.
    std::string deep = R"({"nodeTree": )";
    // Each round opens one object and one array, and the second loop closes the same number. The
    // document is thus well formed, and it is its depth that gets it refused.
    for (int i = 0; i < 400; ++i)
        deep += R"({"classname": "Node", "options": {"visible": true}, "children": [)";
    for (int i = 0; i < 400; ++i)
        deep += "]}";
    deep += "}";
    dir.write("deep.json", deep);
    EXPECT_EQ(nullptr, RSLoader::createNode("deep.json"));
    EXPECT_TRUE(log.contains("nested deeper than"));
}

TEST_F(LayoutTimeline, TheCacheKeepsTemplatesAndReadsByItsRules)
{
    ActionTimelineCache* cache = ActionTimelineCache::getInstance();
    // The create calls give a new timeline each time, while the load calls give the shared
    // template, the same pointer for the same name.
    ActionTimeline* first = cache->createActionWithFlatBuffersFile("Scene.rsb");
    ActionTimeline* second = cache->createActionWithFlatBuffersFile("Scene.rsb");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(cache->loadAnimationActionWithFlatBuffersFile("Scene.rsb"),
              cache->loadAnimationActionWithFlatBuffersFile("Scene.rsb"));

    // The template's timelines by property name, the names in byte order (a clone orders them
    // by action tag).
    std::vector<std::string> kinds;
    // The class of a timeline's first keyframe shows which property it animates. The document
    // lists Position first and ActionValue last, so the order found here comes from the names and
    // not from the document.
    for (Timeline* timeline : cache->loadAnimationActionWithFlatBuffersFile("Scene.rsb")->getTimelines()) {
        Frame* frame = timeline->getFrames().at(0);
        std::string kind = dynamic_cast<InnerActionFrame*>(frame)      ? "ActionValue"
                           : dynamic_cast<AlphaFrame*>(frame)          ? "Alpha"
                           : dynamic_cast<ColorFrame*>(frame)          ? "CColor"
                           : dynamic_cast<TextureFrame*>(frame)        ? "FileData"
                           : dynamic_cast<EventFrame*>(frame)          ? "FrameEvent"
                           : dynamic_cast<PositionFrame*>(frame)       ? "Position"
                           : dynamic_cast<RotationSkewFrame*>(frame)   ? "RotationSkew"
                           : dynamic_cast<ScaleFrame*>(frame)          ? "Scale"
                           : dynamic_cast<VisibleFrame*>(frame)        ? "VisibleForFrame"
                                                                       : "?";
        kinds.push_back(kind);
    }
    EXPECT_EQ((std::vector<std::string>{"ActionValue", "Alpha", "CColor", "FileData", "FrameEvent", "Position",
                                        "RotationSkew", "Scale", "VisibleForFrame"}),
              kinds);

    // A file changed on disk is read again only after its template is removed.
    const std::string other = rooktest::editorDocument(kNestedTree, R"(<Animation Duration="7" Speed="3"/>)");
    writeLayout("Scene", other);
    // The file now says 7, but the template read earlier still answers with 40. Once
    // removeAction() drops it, the next call reads the file.
    EXPECT_EQ(40, cache->createActionWithFlatBuffersFile("Scene.rsb")->getDuration());
    cache->removeAction("Scene.rsb");
    EXPECT_EQ(7, cache->createActionWithFlatBuffersFile("Scene.rsb")->getDuration());
    EXPECT_EQ(3.0f, cache->createAction("Scene.rsb")->getTimeSpeed());
    // The extension is matched by case, so ".RSB" is not taken for ".rsb".
    EXPECT_EQ(nullptr, cache->createAction("Scene.RSB"));
    EXPECT_EQ(nullptr, RSLoader::createTimeline("Scene.xml"));

    // Reading rules of single keyframes.
    const char* rules = R"(
      <Animation Duration="10" Speed="1">
        <Timeline ActionTag="1" Property="Alpha"><IntFrame FrameIndex="0" Value="300"/></Timeline>
        <Timeline ActionTag="1" Property="BlendFunc"><BlendFuncFrame FrameIndex="0"/></Timeline>
        <Timeline ActionTag="1" Property="FileData">
          <TextureFrame FrameIndex="0"><TextureFile Type="Normal" Path="absent.png"/></TextureFrame>
          <TextureFrame FrameIndex="1"><TextureFile Type="Normal" Path="red.png"/></TextureFrame>
          <TextureFrame FrameIndex="2"><TextureFile Type="MarkedSubImage" Path="blue" Plist="sheet.plist"/></TextureFrame>
          <TextureFrame FrameIndex="3"><TextureFile Type="MarkedSubImage" Path="blue" Plist="none.plist"/></TextureFrame>
        </Timeline>
        <Timeline ActionTag="1" Property="Position">
          <PointFrame FrameIndex="0" X="1" Y="2"><EasingData/></PointFrame>
          <PointFrame FrameIndex="1" X="1" Y="2"/>
        </Timeline>
      </Animation>)";
    writeLayout("Rules", rooktest::editorDocument(kNestedTree, rules));
    ActionTimeline* read = cache->createActionWithFlatBuffersFile("Rules.rsb");
    ASSERT_NE(nullptr, read);
    // The four timelines have the same action tag, so their order is that of the property names:
    // Alpha, BlendFunc, FileData, Position. The fixed indices and the unchecked casts below depend
    // on it.
    ASSERT_EQ(4, read->getTimelines().size());
    // The alpha is kept in one byte, so 300 wraps to 300 - 256 = 44 and is not held at 255.
    EXPECT_EQ(44, static_cast<AlphaFrame*>(read->getTimelines().at(0)->getFrames().at(0))->getAlpha());
    // A blend keyframe that gives no factors gets this pair.
    EXPECT_EQ((rook::BlendFunc{1, 771}),
              static_cast<BlendFuncFrame*>(read->getTimelines().at(1)->getFrames().at(0))->getBlendFunc());
    // An image that is found gives its full path and a sheet frame its bare name. A missing image
    // or a missing sheet gives an empty name, but the keyframe itself stays, so the indices still
    // match the document.
    const auto& textures = read->getTimelines().at(2)->getFrames();
    EXPECT_EQ("", static_cast<TextureFrame*>(textures.at(0))->getTextureName());
    EXPECT_EQ(dir.path() + "red.png", static_cast<TextureFrame*>(textures.at(1))->getTextureName());
    EXPECT_EQ("blue", static_cast<TextureFrame*>(textures.at(2))->getTextureName());
    EXPECT_EQ("", static_cast<TextureFrame*>(textures.at(3))->getTextureName());
    const auto& points = read->getTimelines().at(3)->getFrames();
    // An easing element that gives no type reads as -1, and a keyframe without the element as 0.
    EXPECT_EQ(-1, points.at(0)->getTweenType());
    EXPECT_EQ(0, points.at(1)->getTweenType());

    // A JSON action carries its duration and speed, and defaults when the file is missing.
    dir.write("act.json", R"({"action": {"duration": 12, "speed": 0.25}, "timelines": [{"frameType": "x"}]})");
    // The entry under "timelines" adds none to the result, so only the duration and the speed are
    // taken from this file.
    ActionTimeline* json = cache->createAction("act.json");
    EXPECT_EQ(12, json->getDuration());
    EXPECT_EQ(0.25f, json->getTimeSpeed());
    EXPECT_TRUE(json->getTimelines().empty());
    // A missing JSON file still gives a timeline, with no duration and normal speed, while an
    // unsound binary file gives null.
    ActionTimeline* missing = cache->createActionFromJson("missing.ExportJson");
    EXPECT_EQ(0, missing->getDuration());
    EXPECT_EQ(1.0f, missing->getTimeSpeed());

    // From bytes: the name picks the form and keys the cache.
    rook::Data data = rook::FileUtils::getInstance()->getDataFromFile(dir.path() + "Nested.rsb");
    // The name ends in ".rsb", so the bytes are read as a binary layout and the template is kept
    // under "bytes.rsb".
    ActionTimeline* fromBytes = RSLoader::createTimeline(data, "bytes.rsb");
    ASSERT_NE(nullptr, fromBytes);
    EXPECT_EQ(20, fromBytes->getDuration());
    // The first call passes no bytes at all and still gets the template, because a name already in
    // the cache is answered without reading the data.
    EXPECT_EQ(cache->loadActionFromBuffer(rook::Data(), "bytes.rsb"), cache->loadActionFromBuffer(data, "bytes.rsb"));
}

TEST_F(LayoutTimeline, UnsoundBinaryTimelinesAreRefused)
{
    rooktest::LogCapture log;
    // The text is longer than a bare header, so its content has to be refused and not just its
    // length.
    dir.write("junk.rsb", "not a layout at all, but long enough");
    EXPECT_EQ(nullptr, ActionTimelineCache::getInstance()->createActionWithFlatBuffersFile("junk.rsb"));
    EXPECT_TRUE(log.contains("junk.rsb"));
    // Every byte of a sound layout changed in turn never crashes the cache.
    const Bytes sound = rooktest::serializeLayout(rooktest::editorDocument(kSceneTree, kSceneAnimation, kSceneClips));
    // Each round starts from a new copy, so just one byte differs from the sound layout, at
    // offsets 0, 5, 10 and so on. XOR with a value that is not zero makes sure that the byte
    // really changes.
    for (size_t i = 0; i < sound.size(); i += 5) {
        Bytes changed = sound;
        changed[i] ^= 0x5A;
        rook::Data data;
        data.copy(changed.data(), int64_t(changed.size()));
        // The result is not checked, since some changes still leave a layout that can be read; a
        // round passes when the call returns.
        ActionTimelineCache::getInstance()->buildActionFromBuffer(data.getBytes(), size_t(data.getSize()), "changed");
    }
}
