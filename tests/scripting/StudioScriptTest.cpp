// Scripts driving the editor formats through "rks" and "rk.RSLoader": layouts written as editor
// documents and made binary by our serializer, loaded with node callbacks, their timelines
// played on the fixed-step clock with frame events; timeline classes, components and readers
// with their rows; widget readers defined by scripts.
//
// Scripts write their fixtures through two helpers added to the table "test":
//   test.editor_document(objectData[, animation[, animationList]])  the editor XML text
//   test.layout(path, xml)        the binary layout of the editor XML at src/<path>
//   test.compact_json(path, json) the compact binary form of JSON text at src/<path>
//   test.tone(path, seconds[, frequency])  a WAV tone at src/<path>
#include <sndfile.h>

#include <typeinfo>

#include "rook/audio/SimpleAudioEngine.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/timeline/Frames.h"
#include "rook/editor-support/timeline/Timeline.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/scripting/lua-bindings/manual/editor/CustomGUIReader.h"
#include "rook/scripting/lua-bindings/manual/editor/LuaStudioConversions.h"
#include "rook/scripting/lua-bindings/manual/editor/LuaStudioManual.h"
#include "rook/widgets/Widget.h"
#include "tests/editor-support/LayoutFiles.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/ArmatureFiles.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompactJson.h"
#include "tolua++.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

const rooktest::TempDir* s_studioBundle = nullptr;

void writeBundleFile(const std::string& path, const rooktest::Bytes& bytes)
{
    s_studioBundle->write("src/" + path, std::string(bytes.begin(), bytes.end()));
    rook::FileUtils::getInstance()->purgeCachedEntries();
}

int studioEditorDocument(lua_State* L)
{
    const std::string xml = rooktest::editorDocument(luaL_checkstring(L, 1), luaL_optstring(L, 2, ""),
                                                     luaL_optstring(L, 3, ""));
    lua_pushlstring(L, xml.data(), xml.size());
    return 1;
}

int studioLayout(lua_State* L)
{
    const rooktest::Bytes bytes = rooktest::serializeLayout(luaL_checkstring(L, 2));
    if (bytes.empty())
        return luaL_error(L, "the serializer refuses the layout %s", luaL_checkstring(L, 1));
    writeBundleFile(luaL_checkstring(L, 1), bytes);
    return 0;
}

int studioCompactJson(lua_State* L)
{
    writeBundleFile(luaL_checkstring(L, 1), rooktest::encodeCompactJson(luaL_checkstring(L, 2)));
    return 0;
}

// test.hero(folder): the armature "hero" in each data form with its sprite sheet, in
// src/<folder>.
int studioHero(lua_State* L)
{
    rooktest::writeHeroFiles(*s_studioBundle, std::string("src/") + luaL_optstring(L, 1, ""));
    rook::FileUtils::getInstance()->purgeCachedEntries();
    return 0;
}

// test.tone(path, seconds[, frequency]): a 16-bit WAV tone at src/<path>.
int studioTone(lua_State* L)
{
    const std::string path = std::string("src/") + luaL_checkstring(L, 1);
    s_studioBundle->write(path, "");
    if (!rooktest::writeTone(s_studioBundle->path() + path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                             luaL_checknumber(L, 2), luaL_optnumber(L, 3, 440.0)))
        return luaL_error(L, "cannot write %s", path.c_str());
    rook::FileUtils::getInstance()->purgeCachedEntries();
    return 0;
}

class StudioScript : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        s_studioBundle = &bundle;
        static const luaL_Reg helpers[] = {
            {"editor_document", studioEditorDocument},
            {"layout", studioLayout},
            {"compact_json", studioCompactJson},
            {"tone", studioTone},
            {"hero", studioHero},
            {nullptr, nullptr},
        };
        luaL_register(L(), "test", helpers);
        lua_pop(L(), 1);
    }
    void TearDown() override
    {
        RookSound::SimpleAudioEngine::end();
        ScriptFixture::TearDown();
    }

    rooktest::WaveCapture capture{false}; // OpenAL Soft's null back end

    // The engine object held by a global of the script state.
    template <class T>
    T* global(const char* name)
    {
        lua_getglobal(L(), name);
        auto* object = static_cast<rook::Ref*>(tolua_tousertype(L(), -1, nullptr));
        lua_pop(L(), 1);
        return dynamic_cast<T*>(object);
    }
};

} // namespace

// Binary and JSON layouts through rk.RSLoader: the node callback sees the nodes below the root,
// each after its children, typed by their classes (a class without script registration as
// rk.Ref); the layout's timeline plays on the fixed-step clock and reports its frame events.
TEST_F(StudioScript, LayoutsLoadWithNodeCallbacksAndPlayTheirTimelines)
{
    // The particle system's class stands for a class that no module registers.
    luaconv_native_type_map.erase(typeid(rook::ParticleSystemQuad).name());
    EXPECT_SCRIPT_OK(runScript("studio/layouts.lua"));
}

// Loaders of scripts and the shared loader, the layout entry points and wrong calls.
TEST_F(StudioScript, LoaderRowsAndWrongCalls) { EXPECT_SCRIPT_OK(runScript("studio/loader_rows.lua")); }

namespace {

// How many script functions the runtime's function registry holds.
int storedFunctions(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_function_mapping");
    int count = 0;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            ++count;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return count;
}

} // namespace

// The node callback of createNode stays a script handler of the root (the first custom handler
// type) and is released with it; a layout that does not load releases it at once. Loaders made
// by scripts are freed when their script values are collected; the shared one never is.
TEST_F(StudioScript, NodeCallbackGoesWithItsRootAndScriptLoadersWithTheirValues)
{
    EXPECT_SCRIPT_OK(runString(R"(
        test.layout("one.rsb", test.editor_document('<ObjectData Name="Root" ctype="GameNodeObjectData"/>'))
        root = rk.RSLoader:createNode("one.rsb", function() end):retain()
    )"));
    auto* root = global<rook::Node>("root");
    ASSERT_NE(root, nullptr);
    rook::ScriptHandlerMgr* handlers = rook::ScriptHandlerMgr::getInstance();
    const int handler = handlers->getScriptHandler(root, rook::ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_BEGAN);
    EXPECT_NE(handler, 0) << "the function is a custom handler of the root";
    const int before = storedFunctions(L());
    EXPECT_SCRIPT_OK(runString("root:release(); root = nil"));
    frame(); // the autorelease pool lets the root go
    EXPECT_EQ(storedFunctions(L()), before - 1) << "released with the root";
    EXPECT_SCRIPT_OK(runString(R"(rk.RSLoader:createNode("missing.rsb", function() end))"));
    EXPECT_EQ(storedFunctions(L()), before - 1) << "a layout that does not load keeps no function";

    EXPECT_SCRIPT_OK(runString("kept = rk.RSLoader:new(); rk.RSLoader:new(); shared = rk.RSLoader:getInstance()"));
    EXPECT_EQ(lua_studio_script_loaders(), 2u);
    EXPECT_SCRIPT_OK(runString("collectgarbage('collect')"));
    EXPECT_EQ(lua_studio_script_loaders(), 1u) << "the loader no script value holds is freed";
    EXPECT_SCRIPT_OK(runString("kept = nil; shared = nil; collectgarbage('collect')"));
    EXPECT_EQ(lua_studio_script_loaders(), 0u);
    EXPECT_NE(rook::RSLoader::peekInstance(), nullptr) << "the shared loader belongs to the engine";
}

// An armature listener's script function lives as long as the animation keeps the listener:
// replacing the listener, destroying the armature or delivering a load releases it, and no
// armature-event handler stays behind for a freed carrier.
TEST_F(StudioScript, ArmatureListenersReleaseTheirFunctions)
{
    const int before = storedFunctions(L());
    EXPECT_SCRIPT_OK(runString(R"(
        test.hero("")
        rks.ArmatureDataManager:getInstance():addArmatureFileInfo("hero.json")
        hero = rks.Armature:create("hero"):retain()
        hero:getAnimation():setMovementEventCallFunc(function() end)
        hero:getAnimation():setFrameEventCallFunc(function() end)
    )"));
    frame();
    EXPECT_EQ(storedFunctions(L()), before + 2) << "kept while the listeners are installed";
    EXPECT_SCRIPT_OK(runString("hero:getAnimation():setMovementEventCallFunc(function() end)"));
    frame();
    EXPECT_EQ(storedFunctions(L()), before + 2) << "the replaced listener's function is released";
    EXPECT_SCRIPT_OK(runString("hero:release(); hero = nil"));
    frame();
    EXPECT_EQ(storedFunctions(L()), before) << "released with the armature";

    EXPECT_SCRIPT_OK(runString(R"(
        test.hero("async/")
        done = 0
        rks.ArmatureDataManager:getInstance():addArmatureFileInfoAsync("async/hero.json", function() done = done + 1 end)
    )"));
    for (int i = 0; i < 200 && storedFunctions(L()) != before; ++i)
        frame();
    EXPECT_EQ(storedFunctions(L()), before) << "released once the load is delivered";
    EXPECT_SCRIPT_OK(runString("assert(done == 1, 'progress heard ' .. done .. ' times')"));
}

// The module registers nothing in a state whose global "_G" is not a table, and everything,
// with the hand-written rows, in one where it is.
TEST_F(StudioScript, ModuleRegistersOnlyWhereTheGlobalTableIsATable)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_pushinteger(state, 1);
    lua_setglobal(state, "_G");
    EXPECT_EQ(lua_register_studio_module(state), 1);
    luaL_getmetatable(state, "rks.Timeline");
    EXPECT_TRUE(lua_isnil(state, -1)) << "no class registered";
    lua_close(state);

    EXPECT_SCRIPT_OK(runString(R"(
        assert(tolua.type(rks.Timeline:create()) == "rks.Timeline", "a generated class")
        assert(tolua.type(rks.ActionTimelineCache:getInstance()) == "rks.ActionTimelineCache", "a hand-written row")
        assert(type(rks.ArmatureAnimation.setMovementEventCallFunc) == "function", "the armature rows")
        assert(type(rks.CustomGUIReader.create) == "function", "the custom reader class")
    )"));
}

// Key frames, timelines, action timelines, timeline nodes, bones, skeletons and the timeline
// cache through their rows, with wrong calls.
TEST_F(StudioScript, TimelineClassRows) { EXPECT_SCRIPT_OK(runScript("studio/timeline_rows.lua")); }

// The audio and extension-data components and the GUI reader through their rows.
TEST_F(StudioScript, ComponentAndReaderRows) { EXPECT_SCRIPT_OK(runScript("studio/components.lua")); }

// The key-frame action frames, action objects and the action manager through their rows.
TEST_F(StudioScript, ActionClassRows) { EXPECT_SCRIPT_OK(runScript("studio/action_rows.lua")); }

// The armature data records through their rows.
TEST_F(StudioScript, ArmatureDataRows) { EXPECT_SCRIPT_OK(runScript("studio/armature_data_rows.lua")); }

// An armature loaded and played from a script, with its movement and frame events, its bones,
// displays and skins, and loading on the loading thread.
TEST_F(StudioScript, ArmaturesPlayAndReportTheirEvents) { EXPECT_SCRIPT_OK(runScript("studio/armature_rows.lua")); }

// Armature objects made by their constructors alone answer every row and can be drawn.
TEST_F(StudioScript, UninitialisedArmatureObjectsAnswerEveryRow)
{
    EXPECT_SCRIPT_OK(runScript("studio/uninitialised_armatures.lua"));
}

// The attribute, controller and render components and the scene reader through their rows.
TEST_F(StudioScript, SceneComponentAndReaderRows) { EXPECT_SCRIPT_OK(runScript("studio/scene_components.lua")); }

// A script's widget reader creates the widgets of its class and receives their custom options.
TEST_F(StudioScript, ScriptWidgetReadersMakeAndReadWidgets) { EXPECT_SCRIPT_OK(runScript("studio/custom_reader.lua")); }

// The object factory calls a custom reader's create function for as long as the factory lives,
// so it keeps the reader: the script and the widget loader may both let it go.
TEST_F(StudioScript, CustomReaderLivesAsLongAsTheFactoryCallsIt)
{
    EXPECT_SCRIPT_OK(runString(R"(
        made = 0
        reader = rks.CustomGUIReader:create("KeptWidget", function() made = made + 1; return rkui.Text:create() end, nil)
    )"));
    auto* reader = global<rookstudio::CustomGUIReader>("reader");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getClassName(), "KeptWidget");
    EXPECT_NE(reader->getCreateHandler(), 0);
    EXPECT_EQ(reader->getPropsHandler(), 0) << "nil is no function";
    EXPECT_SCRIPT_OK(runString("reader:release(); reader = nil; collectgarbage('collect')"));
    rookstudio::GUIReader::destroyInstance();
    frame();
    rook::Ref* widget = rook::ObjectFactory::getInstance()->createObject("KeptWidget");
    EXPECT_NE(dynamic_cast<rook::ui::Widget*>(widget), nullptr) << "the factory still reaches the script";
    EXPECT_SCRIPT_OK(runString("assert(made == 1, 'made ' .. made)"));
}

namespace {

// A frame kind without a script class.
class OddFrame : public rookstudio::timeline::Frame {
public:
    void enterFrame(Frame*, int) override {}
    Frame* clone() override { return nullptr; }
};

} // namespace

// A timeline's frames reach scripts as an array without the frames that have no script class,
// the others at consecutive indexes.
TEST_F(StudioScript, FramesWithoutScriptClassesAreLeftOut)
{
    auto* timeline = rookstudio::timeline::Timeline::create();
    auto* odd = new OddFrame();
    odd->setFrameIndex(1);
    timeline->addFrame(rookstudio::timeline::VisibleFrame::create());
    timeline->addFrame(odd);
    odd->release();
    auto* last = rookstudio::timeline::ZOrderFrame::create();
    last->setFrameIndex(2);
    timeline->addFrame(last);
    luaconv_push_object(L(), "rks.Timeline", timeline);
    lua_setglobal(L(), "timeline");
    EXPECT_SCRIPT_OK(runString(R"(
        local frames = timeline:getFrames()
        assert(#frames == 2 and frames[3] == nil, "two frames")
        assert(tolua.type(frames[1]) == "rks.VisibleFrame" and tolua.type(frames[2]) == "rks.ZOrderFrame", "in order")
    )"));
}
