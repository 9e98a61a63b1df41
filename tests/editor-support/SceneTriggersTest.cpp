// Scene triggers from scene files written by the test: without a script engine the trigger
// objects are built from the game's condition and action classes and fire on their custom
// events; with one, the scene's triggers go to the scripts as compact JSON text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "rook/editor-support/formats/RookLoader.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/editor-support/scene/TriggerBase.h"
#include "rook/editor-support/scene/TriggerMng.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/editor-support/SceneFiles.h"
#include "tests/support/CompactJson.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TempDir.h"

using namespace rookstudio;

namespace {

int g_hp = 0;

// Creators of the object factory hand out autoreleased objects, as create functions do.
rook::Ref* autoreleased(rook::Ref* object)
{
    object->autorelease();
    return object;
}
std::vector<std::string> g_shouts;

// The value of the data item with the key, from either form of a trigger part's settings.
std::string itemJson(const rapidjson::Value& settings, const char* key)
{
    if (!settings.IsObject() || !settings.HasMember("dataitems"))
        return "";
    for (const auto& item : settings["dataitems"].GetArray()) {
        if (item.HasMember("key") && strcmp(item["key"].GetString(), key) == 0) {
            const rapidjson::Value& value = item["value"];
            return value.IsString() ? value.GetString() : std::to_string(value.GetInt());
        }
    }
    return "";
}

std::string itemBinary(RookLoader* loader, stExpRookNode* items, const char* key)
{
    stExpRookNode* entries = items->getChildRecords(loader);
    for (int i = 0; i < items->getChildCount(); ++i) {
        stExpRookNode* fields = entries[i].getChildRecords(loader);
        if (entries[i].getChildCount() >= 2 && strcmp(fields[0].getValue(loader), key) == 0)
            return fields[1].getValue(loader);
    }
    return "";
}

// The game's condition: the hero has at least the data item "hp".
class HpAtLeast : public BaseTriggerCondition {
public:
    static rook::Ref* make() { return autoreleased(new HpAtLeast()); }
    bool isSatisfied() override { return g_hp >= _hp; }
    void readSettings(const rapidjson::Value& settings) override { _hp = atoi(itemJson(settings, "hp").c_str()); }
    void readSettings(RookLoader* loader, stExpRookNode* node) override { _hp = atoi(itemBinary(loader, node, "hp").c_str()); }

private:
    int _hp = 0;
};

// The game's action: shouts the data item "text".
class Shout : public BaseTriggerAction {
public:
    static rook::Ref* make() { return autoreleased(new Shout()); }
    void perform() override { g_shouts.push_back(_text); }
    void readSettings(const rapidjson::Value& settings) override { _text = itemJson(settings, "text"); }
    void readSettings(RookLoader* loader, stExpRookNode* node) override { _text = itemBinary(loader, node, "text"); }
    void releaseAll() override { g_shouts.push_back("released " + _text); }

private:
    std::string _text;
};

const char* kTriggers = R"([
  {"id": 1, "conditions": [{"classname": "HpAtLeast", "dataitems": [{"key": "hp", "value": 5}]}],
   "actions": [{"classname": "Shout", "dataitems": [{"key": "text", "value": "one"}]}],
   "events": [{"id": 3}, {"id": -1}]},
  {"id": 1, "conditions": [], "actions": [{"classname": "Shout", "dataitems": [{"key": "text", "value": "again"}]}],
   "events": [{"id": 3}]},
  {"id": 2, "conditions": [{"classname": "NoSuchClass", "dataitems": []}, {"classname": "Shout", "dataitems": []},
                           {"classname": "HpAtLeast", "dataitems": [{"key": "hp", "value": 100}]},
                           {"classname": "Always", "dataitems": []}],
   "actions": [{"classname": "HpAtLeast", "dataitems": []}, {"classname": "Shout", "dataitems": [{"key": "text", "value": "two"}]}],
   "events": [{"id": 4}]}
])";

} // namespace

class SceneTriggers : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        static rook::ObjectFactory::TypeInfo condition("HpAtLeast", &HpAtLeast::make);
        static rook::ObjectFactory::TypeInfo action("Shout", &Shout::make);
        static rook::ObjectFactory::TypeInfo always(
            "Always", rook::ObjectFactory::Instance([]() { return autoreleased(new BaseTriggerCondition()); }));
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        writeScene("triggers", kTriggers);
        g_hp = 0;
        g_shouts.clear();
    }
    void TearDown() override
    {
        SceneReader::destroyInstance();
        rook::ScriptEngineManager::getInstance()->removeScriptEngine();
        DirectorFixture::TearDown();
    }

    void writeScene(const std::string& name, const std::string& triggers)
    {
        const std::string json = rooktest::SceneJson::root({}, {}, {}, triggers);
        dir.write(name + ".json", json);
        const rooktest::Bytes binary = rooktest::encodeCompactJson(json.c_str());
        dir.write(name + ".rsb", std::string(binary.begin(), binary.end()));
    }

    static void dispatch(const char* event) { rook::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event); }

    rooktest::TempDir dir;
};

TEST_F(SceneTriggers, ATriggerFiresItsActionsWhenItsConditionHolds)
{
    for (const char* file : {"triggers.json", "triggers.rsb"}) {
        SCOPED_TRACE(file);
        g_shouts.clear();
        ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile(file));
        TriggerMng* triggers = TriggerMng::getInstance();
        ASSERT_NE(nullptr, triggers->getTriggerObj(1));
        ASSERT_NE(nullptr, triggers->getTriggerObj(2));
        EXPECT_EQ(1u, triggers->getTriggerObj(1)->getTriggerId());
        EXPECT_EQ(nullptr, triggers->getTriggerObj(3));

        // Event 3: the first trigger 1 waits for hp 5; the second of that id (not reachable by
        // id) has no conditions and fires.
        g_hp = 2;
        dispatch("3");
        EXPECT_EQ(std::vector<std::string>{"again"}, g_shouts);
        g_hp = 5;
        dispatch("3");
        EXPECT_EQ((std::vector<std::string>{"again", "one", "again"}), g_shouts);
        // Negative event numbers are not listened to; the unknown class and the parts of the
        // wrong kind are skipped, and one condition that holds (the plain one) is enough.
        g_shouts.clear();
        dispatch("-1");
        dispatch("4");
        EXPECT_EQ(std::vector<std::string>{"two"}, g_shouts);
        // A disabled trigger holds its conditions met and performs nothing.
        triggers->getTriggerObj(2)->setEnabled(false);
        EXPECT_TRUE(triggers->getTriggerObj(2)->conditionsMet());
        dispatch("4");
        EXPECT_EQ(std::vector<std::string>{"two"}, g_shouts);

        // Destroying the manager lets every trigger go, the unreachable one too.
        g_shouts.clear();
        TriggerMng::destroyInstance();
        EXPECT_EQ((std::vector<std::string>{"released one", "released again", "released two"}), g_shouts);
        g_shouts.clear();
        dispatch("3");
        dispatch("4");
        EXPECT_TRUE(g_shouts.empty());
    }
}

TEST_F(SceneTriggers, WithAScriptEngineTheScriptsGetTheTriggers)
{
    auto* engine = new rook::test::RecordingScriptEngine();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);

    writeScene("one", R"([{"id": 1, "events": [{"id": 3}]}])");
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("one.json"));
    ASSERT_EQ(1u, engine->configs.size());
    EXPECT_EQ(1, engine->configs[0].first);
    EXPECT_EQ(R"([{"id":1,"events":[{"id":3}]}])", engine->configs[0].second);
    // No trigger objects: the scripts implement them.
    EXPECT_EQ(nullptr, TriggerMng::getInstance()->getTriggerObj(1));
    g_shouts.clear();
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("triggers.json"));
    dispatch("3");
    EXPECT_TRUE(g_shouts.empty());
    EXPECT_EQ(2u, engine->configs.size());

    // An empty or absent array reaches no script.
    writeScene("empty", "[]");
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("empty.json"));
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("empty.rsb"));
    dir.write("none.json", R"({"classname": "RKNode"})");
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("none.json"));
    // A root of another class builds nothing, yet its triggers still go.
    dir.write("other.json", R"({"classname": "Other", "Triggers": [{"id": 9}]})");
    EXPECT_EQ(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("other.json"));
    ASSERT_EQ(3u, engine->configs.size());
    EXPECT_EQ(R"([{"id":9}])", engine->configs[2].second);

    // The compact binary form is turned into the same JSON: the listed keys in their order,
    // data item values as text when they are text, else an integer when they are one (in single
    // precision), else a single-precision number; events without their "id" left out.
    writeScene("binary", R"([{"id": 4, "name": "left out", "events": [{"id": 3}, {"other": 5}],
        "conditions": [{"classname": "C", "extra": 1, "dataitems": [{"key": "a", "value": 2.0},
            {"key": "b", "value": 2.5}, {"key": "c", "value": "2"}, {"key": "d", "value": 0.1}, {"key": "e"}]}],
        "actions": [{"classname": "A", "dataitems": []}]}])");
    ASSERT_NE(nullptr, SceneReader::getInstance()->createNodeWithSceneFile("binary.rsb"));
    ASSERT_EQ(4u, engine->configs.size());
    EXPECT_EQ(1, engine->configs[3].first);
    EXPECT_EQ(R"([{"id":4,"events":[{"id":3}],"conditions":[{"classname":"C","dataitems":[{"key":"a","value":2},)"
              R"({"key":"b","value":2.5},{"key":"c","value":"2"},{"key":"d","value":0.10000000149011612},{"key":"e"}]}],)"
              R"("actions":[{"classname":"A","dataitems":[]}]}])",
              engine->configs[3].second);
}
