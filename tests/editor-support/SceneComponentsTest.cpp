// The scene editor's components read from scene data: the render component's node kinds and
// failures, the attribute component's values and file, the audio component heard through
// OpenAL's wave writer, and the controller with the input it delegates.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sndfile.h>

#include <string>
#include <vector>

#include "ios/AudioSession.h"
#include "ios/MotionManager.h"
#include "rook/audio/SimpleAudioEngine.h"
#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/scene/ComAttribute.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/scene/ComController.h"
#include "rook/editor-support/scene/ComRender.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/Touch.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/widgets/Layout.h"
#include "tests/editor-support/SceneFiles.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/support/LaterListeners.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

// Reads the component from the JSON text of its scene entry.
bool readJson(rook::Component* component, const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    SceneComponentSource source;
    source.json = &document;
    return component->readEditorData(&source);
}

} // namespace

class SceneComponents : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        rooktest::writeSceneResources(dir);
    }

    rooktest::TempDir dir;
};

TEST_F(SceneComponents, RenderComponentsMakeTheNodeOfTheirClass)
{
    dir.write("map.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="2" height="1" tilewidth="4" tileheight="4">
 <tileset firstgid="1" name="tiles" tilewidth="4" tileheight="4"><image source="hero.png" width="4" height="4"/></tileset>
 <layer name="ground" width="2" height="1"><data encoding="csv">1,1</data></layer>
</map>)");
    rook::ValueMap particles;
    particles["maxParticles"] = rook::Value(5);
    particles["emitterType"] = rook::Value(0);
    particles["duration"] = rook::Value(-1);
    particles["particleLifespan"] = rook::Value(1);
    particles["textureFileName"] = rook::Value("hero.png");
    particles["sourcePositionx"] = rook::Value(40);
    particles["sourcePositiony"] = rook::Value(30);
    rooktest::writePlist(dir, "sparks.plist", particles);
    dir.write("bad.png", "not an image");
    dir.write("ui/panel.json", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Panel", "options": {"name": "panel"}}})");
    const rooktest::Bytes panel = rooktest::encodeCompactJson(
        R"({"version": "1.6.0.0", "widgetTree": {"classname": "Panel", "options": {"name": "packed"}}})");
    dir.write("ui/panel.rsb", std::string(panel.begin(), panel.end()));

    rooktest::writeHeroFiles(dir, "armature/");
    dir.write("armature/broken.json", "{\"armature_data\": [");

    enum Kind { kNone, kSprite, kMap, kParticles, kWidget, kWalking, kStanding };
    struct Case {
        const char* json;
        bool read;
        const char* name;  // the component's name afterwards
        Kind kind;
    } cases[] = {
        {R"({"classname": "RKSprite", "fileData": {"path": "hero.png", "resourceType": 0}})", true, "RKSprite", kSprite},
        {R"({"classname": "RKSprite", "name": "n", "fileData": {"path": "hero.jpg", "resourceType": 0}})", false, "n", kNone},
        // A frame of a sheet: the sheet's frames are loaded with the image beside it.
        {R"({"classname": "RKSprite", "fileData": {"path": "green", "plistFile": "sheet.plist", "resourceType": 1}})",
         true, "RKSprite", kSprite},
        {R"({"classname": "RKSprite", "fileData": {"path": "green", "plistFile": "sheet.txt", "resourceType": 1}})",
         false, "RKSprite", kNone},
        {R"({"classname": "RKTMXTiledMap", "fileData": {"path": "green", "plistFile": "sheet.plist", "resourceType": 1}})",
         false, "RKTMXTiledMap", kNone},
        // Without a path or a sheet nothing is read, not even the name.
        {R"({"classname": "RKSprite", "name": "n", "fileData": {"resourceType": 0}})", false, "RKComRender", kNone},
        {R"({"classname": "RKSprite", "name": "n", "fileData": null})", false, "RKComRender", kNone},
        {R"({"classname": "RKSprite", "name": "n"})", false, "RKComRender", kNone},
        {R"({"name": "n", "fileData": {"path": "hero.png", "resourceType": 0}})", false, "RKComRender", kNone},
        // A resource type of no kind fails after the name is taken.
        {R"({"classname": "RKSprite", "name": "n", "fileData": {"path": "hero.png", "resourceType": 2}})", false, "n", kNone},
        {R"({"classname": "RKSprite", "name": "n", "fileData": {"path": "hero.png"}})", false, "n", kNone},
        {R"({"classname": "RKTMXTiledMap", "fileData": {"path": "map.tmx", "resourceType": 0}})", true, "RKTMXTiledMap", kMap},
        {R"({"classname": "RKParticleSystemQuad", "fileData": {"path": "sparks.plist", "resourceType": 0}})", true,
         "RKParticleSystemQuad", kParticles},
        {R"({"classname": "GUIComponent", "fileData": {"path": "ui/panel.json", "resourceType": 0}})", true,
         "GUIComponent", kWidget},
        {R"({"classname": "GUIComponent", "fileData": {"path": "ui/panel.rsb", "resourceType": 0}})", true,
         "GUIComponent", kWidget},
        {R"({"classname": "GUIComponent", "fileData": {"path": "hero.png", "resourceType": 0}})", false, "GUIComponent", kNone},
        // Armatures of either form, their selected animation started.
        {R"({"classname": "RKArmature", "fileData": {"path": "armature/hero.json", "resourceType": 0},
            "selectedactionname": "walk"})", true, "RKArmature", kWalking},
        {R"({"classname": "RKArmature", "name": "a", "fileData": {"path": "armature/hero.rsb", "resourceType": 0}})",
         true, "a", kStanding},
        {R"({"classname": "RKArmature", "fileData": {"path": "armature/broken.json", "resourceType": 0}})", false,
         "RKArmature", kNone},
        {R"({"classname": "RKArmature", "fileData": {"path": "armature/hero.xml", "resourceType": 0}})", false,
         "RKArmature", kNone},
        {R"({"classname": "RKSomething", "fileData": {"path": "hero.png", "resourceType": 0}})", false, "RKSomething", kNone},
        // A file that cannot be found names no image; one that does not load leaves no node,
        // and reading still succeeds.
        {R"({"classname": "RKSprite", "fileData": {"path": "gone.png", "resourceType": 0}})", false, "RKSprite", kNone},
        {R"({"classname": "RKSprite", "fileData": {"path": "bad.png", "resourceType": 0}})", true, "RKSprite", kNone},
    };
    for (const Case& c : cases) {
        ComRender* render = ComRender::create();
        EXPECT_EQ(c.read, readJson(render, c.json)) << c.json;
        EXPECT_EQ(c.name, render->getName()) << c.json;
        rook::Node* node = render->getNode();
        switch (c.kind) {
        case kNone:
            EXPECT_EQ(nullptr, node) << c.json;
            break;
        case kSprite:
            EXPECT_NE(nullptr, dynamic_cast<rook::Sprite*>(node)) << c.json;
            break;
        case kMap:
            ASSERT_NE(nullptr, dynamic_cast<rook::TMXTiledMap*>(node)) << c.json;
            EXPECT_EQ(rook::Size(8, 4), node->getContentSize());
            break;
        case kParticles:
            ASSERT_NE(nullptr, dynamic_cast<rook::ParticleSystemQuad*>(node)) << c.json;
            EXPECT_EQ(rook::Vec2(0, 0), node->getPosition());
            break;
        case kWidget:
            ASSERT_NE(nullptr, dynamic_cast<rook::ui::Layout*>(node)) << c.json;
            break;
        case kWalking:
        case kStanding: {
            auto* armature = dynamic_cast<Armature*>(node);
            ASSERT_NE(nullptr, armature) << c.json;
            EXPECT_EQ("hero", armature->getName());
            ASSERT_NE(nullptr, armature->getAnimation());
            EXPECT_EQ(c.kind == kWalking ? "walk" : "", armature->getAnimation()->getCurrentMovementID()) << c.json;
            break;
        }
        }
    }
    EXPECT_FALSE(ComRender::create()->readEditorData(nullptr));
    rooktest::LogCapture log;
    EXPECT_FALSE(readJson(ComRender::create(),
                          R"({"classname": "RKArmature", "fileData": {"path": "armature/broken.json", "resourceType": 0}})"));
    EXPECT_TRUE(log.contains("read json file[" + dir.path() + "armature/broken.json] error!"));
}

TEST_F(SceneComponents, ARenderComponentPutsItsNodeUnderItsOwner)
{
    rook::Sprite* sprite = rook::Sprite::create("hero.png");
    ASSERT_NE(nullptr, sprite);
    ComRender* render = ComRender::create(sprite, "look");
    EXPECT_EQ("look", render->getName());
    EXPECT_EQ(sprite, render->getNode());
    rook::Node* owner = rook::Node::create();
    EXPECT_TRUE(owner->addComponent(render));
    EXPECT_EQ(owner, sprite->getParent());
    // Removing the component leaves the node where it is.
    EXPECT_TRUE(owner->removeComponent("look"));
    EXPECT_EQ(owner, sprite->getParent());
    // A node that already has a parent stays with it.
    rook::Node* elsewhere = rook::Node::create();
    rook::Sprite* other = rook::Sprite::create("hero.png");
    elsewhere->addChild(other);
    owner->addComponent(ComRender::create(other, "other"));
    EXPECT_EQ(elsewhere, other->getParent());
    // A component made without a node, or given none, puts nothing anywhere.
    ComRender* empty = ComRender::create(nullptr, "empty");
    EXPECT_EQ(nullptr, empty->getNode());
    owner->addComponent(empty);
    EXPECT_EQ(1u, owner->getChildren().size());
    EXPECT_EQ("RKComRender", ComRender::create()->getName());
    EXPECT_NE(nullptr, dynamic_cast<ComRender*>(rook::ObjectFactory::getInstance()->createObject("ComRender")));
}

TEST_F(SceneComponents, AttributesPreferTheirOwnValuesToTheFile)
{
    ComAttribute* attributes = ComAttribute::create();
    EXPECT_EQ("RKComAttribute", attributes->getName());
    ASSERT_TRUE(readJson(attributes, R"({"classname": "RKComAttribute", "name": "stats",
                                         "fileData": {"path": "stats.json", "resourceType": 0}})"));
    EXPECT_EQ("stats", attributes->getName());
    attributes->setInt("hp", 5);
    attributes->setString("title", "Sir");
    attributes->setBool("brave", false);
    attributes->setFloat("ratio", 0.25f);

    struct Case {
        const char* key;
        int integer;
        float number;
        bool flag;
        std::string text;
    } cases[] = {
        {"hp", 5, 5.0f, true, "5"},           // set: it wins over the file's 7
        {"hero", 0, 0.0f, false, "Ana"},      // only in the file
        {"speed", 1, 1.5f, false, ""},        // a number of the file is no text and no flag
        {"brave", 0, 0.0f, false, "false"},   // set false over the file's true
        {"nothing", 0, 0.0f, false, ""},      // null in the file: the getters' zero, not the default
        {"absent", 9, 9.5f, true, "dflt"},    // in neither: the defaults
        {"title", 0, 0.0f, true, "Sir"},
        {"ratio", 0, 0.25f, true, rook::Value(0.25f).asString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.integer, attributes->getInt(c.key, 9)) << c.key;
        EXPECT_FLOAT_EQ(c.number, attributes->getFloat(c.key, 9.5f)) << c.key;
        EXPECT_EQ(c.flag, attributes->getBool(c.key, true)) << c.key;
        EXPECT_EQ(c.text, attributes->getString(c.key, "dflt")) << c.key;
    }

    // Only a plain file is read; a path that does not parse reads nothing.
    ComAttribute* sheet = ComAttribute::create();
    EXPECT_FALSE(readJson(sheet, R"({"classname": "RKComAttribute", "fileData": {"path": "stats.json", "resourceType": 1}})"));
    EXPECT_EQ(0, sheet->getInt("hp"));
    ComAttribute* pathless = ComAttribute::create();
    EXPECT_FALSE(readJson(pathless, R"({"classname": "RKComAttribute", "name": "x", "fileData": {"resourceType": 0}})"));
    EXPECT_EQ("RKComAttribute", pathless->getName());
    dir.write("list.json", "[1, 2]");
    ComAttribute* list = ComAttribute::create();
    EXPECT_TRUE(list->parse(dir.path() + "list.json"));
    EXPECT_EQ(3, list->getInt("0", 3));
    EXPECT_FALSE(list->parse(dir.path() + "missing.json"));
    EXPECT_FALSE(ComAttribute::create()->readEditorData(nullptr));
}

namespace {

// A controller of the game: counts its updates and what its input handlers receive.
class CountingController : public ComController {
public:
    void update(float) override { ++updates; }
    void handleKeyPressed(rook::EventKeyboard::KeyCode key, rook::Event*) override { keys.push_back(int(key)); }
    void handleAcceleration(rook::Acceleration*, rook::Event*) override { ++samples; }
    void handleTouchesBegan(const std::vector<rook::Touch*>& touches, rook::Event*) override { touchesBegan += int(touches.size()); }
    bool handleTouchBegan(rook::Touch* touch, rook::Event* event) override
    {
        ++oneByOne;
        return ComController::handleTouchBegan(touch, event);
    }

    int updates = 0;
    std::vector<int> keys;
    int samples = 0;
    int touchesBegan = 0;
    int oneByOne = 0;
};

// One touch beginning, through the director's dispatcher.
void touchBegins()
{
    rook::Touch touch;
    touch.setTouchInfo(1, 10, 10);
    rook::EventTouch event;
    event.setEventCode(rook::EventTouch::EventCode::BEGAN);
    event.setTouches({&touch});
    rook::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace

TEST_F(SceneComponents, ControllersKeepTheirOwnerUpdatedAndDelegateInput)
{
    auto* controller = new CountingController();
    controller->autorelease();
    EXPECT_EQ("RKComController", controller->getName());
    rook::Scene* scene = rook::Scene::create();
    director->runWithScene(scene);
    rook::Node* owner = rook::Node::create();
    owner->addComponent(controller);
    scene->addChild(owner);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_GE(controller->updates, 4);

    rook::EventDispatcher* dispatcher = director->getEventDispatcher();
    // Touches all at once at priority -1, before a one-by-one listener behind it at priority 5.
    int behind = 0;
    auto* back = rook::EventListenerTouchOneByOne::create();
    back->onTouchBegan = [&behind](rook::Touch*, rook::Event*) { ++behind; return true; };
    dispatcher->addEventListenerWithFixedPriority(back, 5);
    controller->setTouchInputOn(true);
    EXPECT_TRUE(controller->isTouchInputOn());
    touchBegins();
    EXPECT_EQ(1, controller->touchesBegan);
    EXPECT_EQ(1, behind);
    // One by one, the controller claims and swallows the touch.
    controller->setTouchDispatchMode(1);
    touchBegins();
    EXPECT_EQ(1, controller->oneByOne);
    EXPECT_EQ(1, behind);
    EXPECT_EQ(1, controller->touchesBegan);
    // Behind the other listener (priority 10), which now swallows, it no longer gets the touch.
    back->setSwallowTouches(true);
    controller->setTouchListenerPriority(10);
    touchBegins();
    EXPECT_EQ(1, controller->oneByOne);
    EXPECT_EQ(2, behind);
    controller->setTouchInputOn(false);
    controller->setTouchListenerPriority(-1);  // stored only
    EXPECT_EQ(-1, controller->getTouchListenerPriority());
    touchBegins();
    EXPECT_EQ(3, behind);
    EXPECT_EQ(1, controller->oneByOne);

    // Keys: switched on twice, one listener.
    controller->setKeyInputOn(true);
    controller->setKeyInputOn(true);
    rook::EventKeyboard press(rook::EventKeyboard::KeyCode::KEY_A, true);
    dispatcher->dispatchEvent(&press);
    EXPECT_EQ(std::vector<int>{int(rook::EventKeyboard::KeyCode::KEY_A)}, controller->keys);
    controller->setKeyInputOn(false);
    dispatcher->dispatchEvent(&press);
    EXPECT_EQ(1u, controller->keys.size());

    // Acceleration switches the device's accelerometer on, and off again.
    controller->setAccelerationInputOn(true);
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    EXPECT_EQ(1, controller->samples);
    controller->setAccelerationInputOn(false);
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    EXPECT_EQ(1, controller->samples);
    dispatcher->removeEventListener(back);
}

TEST_F(SceneComponents, AnInputDelegateLeavesTheAccelerometerAloneUnlessItAskedForIt)
{
    // Someone else runs the accelerometer; delegates that never used it come and go.
    int heard = 0;
    auto* listener = rook::EventListenerAcceleration::create([&heard](rook::Acceleration*, rook::Event*) { ++heard; });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    rook::Device::setAccelerometerEnabled(true);
    {
        auto* idle = new ComController();
        idle->setTouchInputOn(true);
        idle->setKeyInputOn(true);
        idle->release();
    }
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    EXPECT_EQ(1, heard);

    // A delegate that had acceleration input on switches the accelerometer off as it goes.
    auto* user = new ComController();
    user->setAccelerationInputOn(true);
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    EXPECT_EQ(2, heard);
    user->release();
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    EXPECT_EQ(2, heard);
    director->getEventDispatcher()->removeEventListener(listener);
}

// The director's restart (a script may ask for it) drops a delegate's listeners with every
// other: a delegate that switches its input off after it, or goes, leaves alone the listeners made
// since, which the allocator may well have put where the dropped ones were.
TEST_F(SceneComponents, AnInputDelegateAfterTheDirectorsRestartLeavesLaterListenersAlone)
{
    for (const bool goes : {false, true}) {
        SCOPED_TRACE(goes ? "the delegate goes" : "its key input switched off");
        auto* controller = new ComController();
        controller->setKeyInputOn(true);
        director->restart();
        frame();
        rooktest::LaterListeners later(64, [](int& heard) {
            auto* listener = rook::EventListenerKeyboard::create();
            listener->onKeyPressed = [&heard](rook::EventKeyboard::KeyCode, rook::Event*) { ++heard; };
            return listener;
        });
        if (!goes)
            controller->setKeyInputOn(false);
        controller->release();
        rook::EventKeyboard press(rook::EventKeyboard::KeyCode::KEY_A, true);
        director->getEventDispatcher()->dispatchEvent(&press);
        EXPECT_EQ(later.heard, 64);
    }
}

class SceneAudio : public SceneComponents {
protected:
    void SetUp() override
    {
        ios::AudioSession::sharedInstance().reset();
        SceneComponents::SetUp();
        ASSERT_TRUE(rooktest::writeTone(dir.path() + "bgm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.25, 440.0));
        ASSERT_TRUE(rooktest::writeTone(dir.path() + "hit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.1, 880.0));
    }
    void TearDown() override
    {
        RookSound::SimpleAudioEngine::end();
        DirectorFixture::TearDown();
    }

    rooktest::WaveCapture capture{true};
};

TEST_F(SceneAudio, BackgroundMusicOfASceneIsHeardLooping)
{
    using rooktest::SceneJson;
    // A scene whose root plays looping music and whose game object preloads an effect.
    const std::string scene = SceneJson::root(
        {}, {SceneJson::object("sfx", 3, {}, {}, {SceneJson::fileComponent("ComAudio", "RKComAudio", "hit", "hit.wav", "", 0, 1)})},
        {SceneJson::fileComponent("ComAudio", "RKBackgroundAudio", "", "bgm.wav", "", 0, 1)});
    dir.write("sound.json", scene);
    rook::Node* root = SceneReader::getInstance()->createNodeWithSceneFile("sound.json");
    ASSERT_NE(nullptr, root);
    auto* music = dynamic_cast<ComAudio*>(root->getComponent("RKBackgroundAudio"));
    ASSERT_NE(nullptr, music);
    EXPECT_TRUE(music->isLoop());
    EXPECT_EQ(dir.path() + "bgm.wav", music->getFile());
    EXPECT_TRUE(music->isBackgroundMusicPlaying());
    auto* effect = dynamic_cast<ComAudio*>(SceneReader::getInstance()->getNodeByTag(3)->getComponent("hit"));
    ASSERT_NE(nullptr, effect);
    EXPECT_FALSE(effect->isLoop());  // an effect is preloaded, never looping
    EXPECT_EQ(dir.path() + "hit.wav", effect->getFile());

    // 0.25 s of music looping: sound far longer than the file is heard (waited for as it is
    // rendered, not for a time), and the first pass runs on into the next without a gap.
    ASSERT_TRUE(capture.waitForOutput([](const rooktest::PcmAudio& out) { return rooktest::heardSeconds(out) > 0.6; }));
    RookSound::SimpleAudioEngine::end();
    const rooktest::PcmAudio out = capture.read();
    const auto runs = rooktest::soundRuns(out);
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(rooktest::heardSeconds(out), 0.6);
    EXPECT_GT(runs.front().length() / double(out.sampleRate), 0.3);
    EXPECT_NEAR(440.0, rooktest::toneFrequency(out, runs.front().first, runs.front().end), 5.0);
}

TEST_F(SceneAudio, AudioEntriesReadTheirFileOrNothing)
{
    const char* kTemplate = R"({"classname": "%s", "name": "%s", "fileData": {"path": "%s", "resourceType": %d}, "loop": 1})";
    struct Case {
        const char* className;
        const char* path;
        int resourceType;
        bool read;
        const char* name;
    } cases[] = {
        {"RKComAudio", "hit.wav", 0, true, "fx"},
        {"RKBackgroundAudio", "bgm.wav", 0, true, "fx"},
        {"RKComAudio", "hit.wav", 1, false, "RKComAudio"},  // fails before anything is touched
        {"RKComAudio", "", 0, true, "fx"},
        {"RKOther", "hit.wav", 0, false, "fx"},             // fails after the name is taken
    };
    for (const Case& c : cases) {
        char json[512];
        snprintf(json, sizeof json, kTemplate, c.className, "fx", c.path, c.resourceType);
        ComAudio* audio = ComAudio::create();
        EXPECT_EQ(c.read, readJson(audio, json)) << json;
        EXPECT_EQ(c.name, audio->getName()) << json;
    }
    // Only the background entry started playing.
    EXPECT_TRUE(RookSound::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_FALSE(ComAudio::create()->readEditorData(nullptr));
}
