// Scene triggers reaching the game's scripts: scenes written by the test in JSON and compact
// binary JSON are read by the scene reader, whose trigger manager hands their triggers to the
// script function __onParseConfig; the script implements them on custom events.
#include <gtest/gtest.h>

#include <string>

#include "rook/editor-support/scene/SceneReader.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/CompactJson.h"

namespace {

// A scene root with its triggers where the compact binary form reads them (the 14th member).
const char* kScene = R"({"classname": "RKNode", "u1": 0, "u2": 0, "u3": 0, "u4": 0, "u5": 0, "u6": 0, "u7": 0,
  "u8": 0, "u9": 0, "u10": 0, "gameobjects": [], "version": "1.0.0.0", "Triggers": [
    {"id": 1, "conditions": [], "actions": [{"classname": "Open", "dataitems": [{"key": "door", "value": "open"}]}],
     "events": [{"id": 3}]},
    {"id": 2, "conditions": [], "actions": [{"classname": "Heal", "dataitems": [{"key": "hp", "value": 2.5}]}],
     "events": [{"id": 4}]}],
  "u14": 0, "components": []})";

class SceneTriggerScript : public rooktest::ScriptFixture {
protected:
    void TearDown() override
    {
        rookstudio::SceneReader::destroyInstance();
        ScriptFixture::TearDown();
    }
};

} // namespace

TEST_F(SceneTriggerScript, TheScriptsImplementTheScenesTriggers)
{
    EXPECT_SCRIPT_OK(runScript("editor/scene_triggers.lua"));
    bundle.write("scene.json", kScene);
    const rooktest::Bytes binary = rooktest::encodeCompactJson(kScene, true);
    bundle.write("scene.rsb", std::string(binary.begin(), binary.end()));
    for (const char* name : {"scene.json", "scene.rsb"})
        ASSERT_NE(nullptr, rookstudio::SceneReader::getInstance()->createNodeWithSceneFile(bundle.path() + name)) << name;
    EXPECT_SCRIPT_OK(runString("check_scene_triggers()"));
    EXPECT_FALSE(log->contains("[LUA ERROR]"));
}
