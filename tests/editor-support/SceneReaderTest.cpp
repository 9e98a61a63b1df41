// Scene files of the scene editor, written by the test in JSON and compact binary JSON: game
// objects with their transforms and components (render, attribute, controller, audio), both
// attach modes, the reading rules of each form, and the root the reader remembers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/scene/ComAttribute.h"
#include "rook/editor-support/scene/ComAudio.h"
#include "rook/editor-support/scene/ComController.h"
#include "rook/editor-support/scene/ComRender.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Sprite.h"
#include "tests/editor-support/SceneFiles.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

// A scene: the root (at x 10, canvas 960 x 640) with an attribute and a sprite of its own, and
// three game objects: the hero (tag 7) with a sprite, an attribute file, a controller and an
// entry of a class that makes no component, and under it a shield (tag 8); a box (tag 9) drawn
// by a sprite of a sheet frame; a walker (tag 10), an armature waving. Members stand where the compact binary form expects them.
std::string sceneText()
{
    using rooktest::SceneJson;
    const std::string shield = SceneJson::object(
        "shield", 8, {{"x", "5"}, {"y", "6"}, {"visible", "0"}, {"scalex", "1"}, {"scaley", "0.123456789"},
                      {"rotation", "0.12345678"}});
    const std::string hero = SceneJson::object(
        "hero", 7,
        {{"x", "100"}, {"y", "50"}, {"visible", "1"}, {"zorder", "2"}, {"scalex", "2"}, {"scaley", "0.5"},
         {"rotation", "30"}},
        {shield},
        {SceneJson::fileComponent("ComRender", "RKSprite", "body", "hero.png"),
         SceneJson::attributeComponent("stats", "stats.json"), SceneJson::component("ComController", "RKComController", ""),
         SceneJson::component("Scene", "RKScene", "nothing")});
    const std::string box = SceneJson::object(
        "box", 9, {{"x", "1"}, {"y", "2"}}, {},
        {SceneJson::fileComponent("ComRender", "RKSprite", "", "green", "sheet.plist", 1)});
    const std::string walker = SceneJson::object(
        "walker", 10, {{"x", "50"}}, {},
        {SceneJson::fileComponent("ComRender", "RKArmature", "", "armature/hero.rsb", "", 0, 0, "wave")});
    return SceneJson::root({{"x", "10"}, {"y", "0"}, {"CanvasSize", R"({"_width": 960, "_height": 640})"}}, {hero, box, walker},
                           {SceneJson::fileComponent("ComRender", "RKSprite", "ignored", "hero.png"),
                            SceneJson::attributeComponent("", "stats.json")});
}

} // namespace

class SceneFiles : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        rooktest::writeSceneResources(dir);
        rooktest::writeHeroFiles(dir, "armature/");
        writeForms("scene", sceneText());
    }
    void TearDown() override
    {
        SceneReader::destroyInstance();
        DirectorFixture::TearDown();
    }

    void writeForms(const std::string& name, const std::string& json)
    {
        dir.write(name + ".json", json);
        const rooktest::Bytes binary = rooktest::encodeCompactJson(json.c_str(), true);
        dir.write(name + ".rsb", std::string(binary.begin(), binary.end()));
    }

    rooktest::TempDir dir;
};

TEST_F(SceneFiles, ASceneLoadsWithItsComponentsFromBothForms)
{
    for (const char* file : {"scene.json", "scene.rsb"}) {
        SCOPED_TRACE(file);
        const bool json = std::string(file).find(".json") != std::string::npos;
        SceneReader* reader = SceneReader::getInstance();
        struct Seen {
            rook::Ref* component;
            bool hasSource;
        };
        std::vector<Seen> seen;
        reader->setTarget([&seen](rook::Ref* component, void* source) { seen.push_back({component, source != nullptr}); });
        rook::Node* root = reader->createNodeWithSceneFile(file);
        ASSERT_NE(nullptr, root);

        EXPECT_EQ(10.0f, root->getPositionX());
        EXPECT_EQ(json ? rook::Size(960, 640) : rook::Size::ZERO, root->getContentSize());
        // The root's sprite is not used; its attribute is, under its class name.
        EXPECT_EQ(nullptr, root->getComponent("ignored"));
        auto* rootStats = dynamic_cast<ComAttribute*>(root->getComponent("RKComAttribute"));
        ASSERT_NE(nullptr, rootStats);
        EXPECT_EQ(7, rootStats->getInt("hp"));

        rook::Node* hero = reader->getNodeByTag(7);
        ASSERT_NE(nullptr, hero);
        EXPECT_EQ(root, hero->getParent());
        EXPECT_EQ("hero", hero->getName());
        EXPECT_EQ(rook::Vec2(100, 50), hero->getPosition());
        EXPECT_EQ(2.0f, hero->getScaleX());
        EXPECT_EQ(0.5f, hero->getScaleY());
        EXPECT_EQ(30.0f, hero->getRotation());
        EXPECT_EQ(2, hero->getLocalZOrder());
        EXPECT_TRUE(hero->isVisible());

        // Attach mode 0: the hero is a plain node whose render component put the sprite under it.
        auto* body = dynamic_cast<ComRender*>(hero->getComponent("body"));
        ASSERT_NE(nullptr, body);
        auto* sprite = dynamic_cast<rook::Sprite*>(body->getNode());
        ASSERT_NE(nullptr, sprite);
        EXPECT_EQ(hero, sprite->getParent());
        EXPECT_EQ(rook::Size(4, 4), sprite->getContentSize());
        auto* stats = dynamic_cast<ComAttribute*>(hero->getComponent("stats"));
        ASSERT_NE(nullptr, stats);
        EXPECT_EQ(7, stats->getInt("hp"));
        EXPECT_EQ("Ana", stats->getString("hero"));
        EXPECT_NE(nullptr, dynamic_cast<ComController*>(hero->getComponent("RKComController")));
        EXPECT_EQ(nullptr, hero->getComponent("nothing"));

        rook::Node* shield = reader->getNodeByTag(8);
        ASSERT_NE(nullptr, shield);
        EXPECT_EQ(hero, shield->getParent());
        EXPECT_FALSE(shield->isVisible());
        // The compact binary form reads "scaley" in full and "rotation" to 7 decimals.
        EXPECT_EQ(float(0.123456789), shield->getScaleY());
        EXPECT_EQ(json ? 0.12345678f : 0.1234567f, shield->getRotation());

        // A sprite of a sheet frame, named after its class when the component has no name.
        rook::Node* box = reader->getNodeByTag(9);
        ASSERT_NE(nullptr, box);
        auto* frameSprite = dynamic_cast<ComRender*>(box->getComponent("RKSprite"));
        ASSERT_NE(nullptr, frameSprite);
        ASSERT_NE(nullptr, frameSprite->getNode());
        EXPECT_EQ(rook::Size(2, 3), frameSprite->getNode()->getContentSize());

        // An armature with its selected animation.
        rook::Node* walker = reader->getNodeByTag(10);
        ASSERT_NE(nullptr, walker);
        auto* armature = dynamic_cast<Armature*>(static_cast<ComRender*>(walker->getComponent("RKArmature"))->getNode());
        ASSERT_NE(nullptr, armature);
        EXPECT_EQ(walker, armature->getParent());
        EXPECT_EQ("wave", armature->getAnimation()->getCurrentMovementID());

        // One callback per component entry: 2 of the root, 4 of the hero, 1 each of the box and
        // the walker. The entry of no component gives null; the binary form hands the entry's
        // source over.
        ASSERT_EQ(8u, seen.size());
        EXPECT_EQ(nullptr, seen[5].component);  // "RKScene"
        for (const Seen& s : seen)
            EXPECT_EQ(!json, s.hasSource);
        EXPECT_EQ(body, seen[2].component);
    }
}

TEST_F(SceneFiles, WithTheRenderAttachModeTheRenderedNodeIsTheGameObject)
{
    for (const char* file : {"scene.json", "scene.rsb"}) {
        SCOPED_TRACE(file);
        rook::Node* root = SceneReader::getInstance()->createNodeWithSceneFile(file, SceneReader::ATTACH_RENDER_NODE);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(SceneReader::ATTACH_EMPTY_NODE, SceneReader::getInstance()->getAttachComponentType());
        auto* hero = dynamic_cast<rook::Sprite*>(SceneReader::getInstance()->getNodeByTag(7));
        ASSERT_NE(nullptr, hero);
        EXPECT_EQ(root, hero->getParent());
        EXPECT_EQ("hero", hero->getName());
        EXPECT_EQ(rook::Vec2(100, 50), hero->getPosition());
        EXPECT_EQ(nullptr, hero->getComponent("body"));
        EXPECT_NE(nullptr, hero->getComponent("stats"));
        ASSERT_NE(nullptr, SceneReader::getInstance()->getNodeByTag(8));
        EXPECT_EQ(hero, SceneReader::getInstance()->getNodeByTag(8)->getParent());
        auto* walker = dynamic_cast<Armature*>(SceneReader::getInstance()->getNodeByTag(10));
        ASSERT_NE(nullptr, walker);
        EXPECT_EQ("walker", walker->getName());
        EXPECT_EQ(rook::Vec2(50, 0), walker->getPosition());
        EXPECT_EQ("wave", walker->getAnimation()->getCurrentMovementID());
        // Once the frame's autoreleased objects have gone, the sprite is owned by the tree alone.
        root->retain();
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(1u, hero->getReferenceCount());
        root->release();
    }
}

TEST_F(SceneFiles, ReadingRulesAndFailures)
{
    SceneReader* reader = SceneReader::getInstance();
    EXPECT_STREQ("1.0.0.0", SceneReader::sceneReaderVersion());

    // JSON defaults: visible, scale 1, tag -1, no name; a canvas size that is null is not used.
    dir.write("bare.json", R"({"classname": "RKNode", "CanvasSize": null, "gameobjects": [
        {"classname": "RKNode", "objecttag": 4}, {"classname": "Other", "objecttag": 5}, null,
        {"classname": "RKNode", "objecttag": 6}]})");
    rook::Node* bare = reader->createNodeWithSceneFile("bare.json");
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(-1, bare->getTag());
    EXPECT_EQ(rook::Size::ZERO, bare->getContentSize());
    ASSERT_EQ(1u, bare->getChildren().size());  // the other class is skipped, and the null ends the list
    rook::Node* child = reader->getNodeByTag(4);
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(1.0f, child->getScaleX());
    EXPECT_EQ("", child->getName());
    EXPECT_EQ(nullptr, reader->getNodeByTag(6));

    // The extension is compared in lower case; another extension is logged and gives nothing.
    dir.write("upper.JSON", R"({"classname": "RKNode", "objecttag": 3})");
    ASSERT_NE(nullptr, reader->createNodeWithSceneFile("upper.JSON"));
    EXPECT_NE(nullptr, reader->getNodeByTag(3));
    rooktest::LogCapture log;
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("scene.txt"));
    EXPECT_TRUE(log.contains("read file [scene.txt] error!"));

    // A failed read forgets the scene read before.
    ASSERT_NE(nullptr, reader->createNodeWithSceneFile("scene.rsb"));
    EXPECT_NE(nullptr, reader->getNodeByTag(7));
    dir.write("broken.rsb", std::string(120, 'x'));
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("broken.rsb"));
    EXPECT_EQ(nullptr, reader->getNodeByTag(7));
    dir.write("broken.json", "{\"classname\": ");
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("broken.json"));
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("missing.json"));
    const rooktest::Bytes array = rooktest::encodeCompactJson("[1, 2]");
    dir.write("array.rsb", std::string(array.begin(), array.end()));
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("array.rsb"));
    dir.write("root.json", R"({"classname": "Other"})");
    EXPECT_EQ(nullptr, reader->createNodeWithSceneFile("root.json"));
}

TEST_F(SceneFiles, TheRememberedRootIsForgottenWhenItGoes)
{
    // The reader does not keep the scene alive; once the scene has gone, a lookup finds nothing.
    SceneReader* reader = SceneReader::getInstance();
    rook::Node* root = reader->createNodeWithSceneFile("scene.json");
    ASSERT_NE(nullptr, root);
    root->retain();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_NE(nullptr, reader->getNodeByTag(7));
    root->release();
    EXPECT_EQ(nullptr, reader->getNodeByTag(7));
    EXPECT_EQ(nullptr, reader->getNodeByTag(-1));

    // A reader made afresh knows no scene.
    SceneReader::destroyInstance();
    EXPECT_EQ(nullptr, SceneReader::getInstance()->getNodeByTag(7));
}
