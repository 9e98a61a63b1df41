// Scripts driving the engine through the generated bindings.
#include <typeinfo>

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/scene/AutoPolygon.h"
#include "rook/scene/ClippingNode.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/grid/TiledGridActions.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/tilemap/FastTMXLayer.h"
#include "rook/scene/tilemap/FastTMXTiledMap.h"
#include "rook/scene/tilemap/TMXLayer.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/scene/transitions/TransitionMoves.h"
#include "rook/scripting/lua-bindings/manual/LuaBindingRuntime.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/experimental/LuaExperimentalManual.h"
#include "rook/scripting/lua-bindings/manual/experimental/LuaNativeViewManual.h"
#include "rook/scripting/lua-bindings/manual/tolua_fix.h"
#include "tests/scripting/ScriptFixture.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

using rooktest::ScriptFixture;

// Runs scripts against the generated bindings, and checks from C++ what a script cannot see. Many
// tests only hand one script to the fixture and fail with its error; the expectations are then in
// the script. Others compare the process-wide name maps, read native objects after a script has
// changed them, or prepare native objects for a script to inspect. The two plain TEST cases use no
// fixture: they create and close bare Lua states themselves, so they must do any setup they need.
TEST_F(ScriptFixture, SceneWithMovingFadingSprite) { EXPECT_SCRIPT_OK(runScript("bindings/scene_actions.lua")); }

TEST_F(ScriptFixture, BindingPatternResultsAndErrors) { EXPECT_SCRIPT_OK(runScript("bindings/binding_pattern.lua")); }

TEST_F(ScriptFixture, DirectCallsAnswerAsTheirRows) { EXPECT_SCRIPT_OK(runScript("bindings/direct_calls.lua")); }

// The generated modules alone, in a script state of their own (the script stack adds
// hand-written rows after them, some under the names of generated ones).
TEST(GeneratedBindings, EveryTableRowIsBoundWithItsCountText)
{
    lua_State* L = luaL_newstate();
    // The libraries come first: the package table changed below and the script's require both
    // depend on them.
    luaL_openlibs(L);
    toluafix_init_registry(L);
    // The generation counter and the type map are globals outside the Lua state. They are brought
    // up to date before the modules register, so that the map holds only what the generated
    // modules enter, with nothing left from a state an earlier test used.
    ++luaconv_state_generation;
    luaconv_native_type_map.clear();
    lua_rook_openGeneratedModules(L);
    // Drops whatever the module openers left, so the indices used from here on start from an empty
    // stack.
    lua_settop(L, 0);

    lua_getglobal(L, "package");
    // Replaces the search path rather than adding to it, so require finds Lua files in the tests'
    // lib directory only. The temporary string lives to the end of the statement, and
    // lua_pushstring makes its own copy.
    lua_pushstring(L, (rooktest::scriptTestPath("lib") + "/?.lua").c_str());
    lua_setfield(L, -2, "path");
    // Builds the global table test with the field manifest, through which the script receives the
    // value of the macro. lua_setglobal pops the table.
    lua_newtable(L);
    lua_pushstring(L, ROOK_BINDINGS_MANIFEST);
    lua_setfield(L, -2, "manifest");
    lua_setglobal(L, "test");
    lua_settop(L, 0);

    const std::string script = rooktest::scriptTestPath("bindings/bound_rows.lua");
    const int result = luaL_dofile(L, script.c_str());
    // On failure luaL_dofile leaves the error on top of the stack. It need not be a string, and
    // lua_tostring then gives null, which must not be streamed, hence the empty text. The message
    // is evaluated only when the expectation fails, so an empty stack after success is not read.
    EXPECT_EQ(result, 0) << (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    // Closed only after the message has been used, because that text belongs to the state.
    lua_close(L);
}

TEST_F(ScriptFixture, RootConsoleTextureTouchEventAndComponentRows)
{
    EXPECT_SCRIPT_OK(runScript("bindings/core_classes.lua"));
}

TEST_F(ScriptFixture, NodeRows) { EXPECT_SCRIPT_OK(runScript("bindings/node_rows.lua")); }

TEST_F(ScriptFixture, SceneViewAndDirectorRows) { EXPECT_SCRIPT_OK(runScript("bindings/director_scene.lua")); }

TEST_F(ScriptFixture, TheDirectorStepsTheActionManagerItIsGiven) { EXPECT_SCRIPT_OK(runScript("bindings/director_parts.lua")); }

TEST_F(ScriptFixture, NumbersAtTheEndsOfTheirRangesAreAnsweredNotCrashedOn)
{
    EXPECT_SCRIPT_OK(runScript("bindings/numbers_at_the_edges.lua"));
}

TEST_F(ScriptFixture, SchedulerTimerAndTaskPoolRows) { EXPECT_SCRIPT_OK(runScript("bindings/scheduler_pool.lua")); }

TEST_F(ScriptFixture, ActionRows) { EXPECT_SCRIPT_OK(runScript("bindings/actions.lua")); }

TEST_F(ScriptFixture, FileAndSettingsRows) { EXPECT_SCRIPT_OK(runScript("bindings/files_settings.lua")); }

TEST_F(ScriptFixture, EventListenerAndDispatcherRows) { EXPECT_SCRIPT_OK(runScript("bindings/events.lua")); }

TEST_F(ScriptFixture, CameraSplineInstantAndEaseActionRows)
{
    EXPECT_SCRIPT_OK(runScript("bindings/action_families.lua"));
}

TEST_F(ScriptFixture, GridTileAndProgressActionRows) { EXPECT_SCRIPT_OK(runScript("bindings/grid_actions.lua")); }

TEST_F(ScriptFixture, ActionManagerRows) { EXPECT_SCRIPT_OK(runScript("bindings/action_manager.lua")); }

TEST_F(ScriptFixture, ImageProgramStatePolygonFrameAndAnimationRows)
{
    EXPECT_SCRIPT_OK(runScript("bindings/images_frames.lua"));
}

TEST_F(ScriptFixture, SpriteSheetBatchLightenParallaxAndAnimationRows)
{
    EXPECT_SCRIPT_OK(runScript("bindings/sprites.lua"));
}

TEST_F(ScriptFixture, RenderTextureAndTextureCacheRows) { EXPECT_SCRIPT_OK(runScript("bindings/render_textures.lua")); }

TEST_F(ScriptFixture, GridShaderProgramAndMaterialRows) { EXPECT_SCRIPT_OK(runScript("bindings/grids_shaders.lua")); }

TEST_F(ScriptFixture, TransitionCameraAndBrushRows) { EXPECT_SCRIPT_OK(runScript("bindings/transitions_cameras.lua")); }

TEST_F(ScriptFixture, TileMapRowsOfBothImplementationsAndTheAtlas) { EXPECT_SCRIPT_OK(runScript("bindings/tilemaps.lua")); }

TEST_F(ScriptFixture, VideoPlayerAndWebViewRowsAndCallbacks) { EXPECT_SCRIPT_OK(runScript("bindings/native_views.lua")); }

TEST_F(ScriptFixture, SceneFromASpriteSheetSavedAndFadedToTileMaps) { EXPECT_SCRIPT_OK(runScript("bindings/scene_tour.lua")); }

// Every row of the core and experimental classes called on constructed objects.
TEST_F(ScriptFixture, ConstructedObjectsTakeEveryRow) { EXPECT_SCRIPT_OK(runScript("bindings/constructed_objects.lua")); }

// Every row that lets nil through for an object argument, called with nil there and live objects
// in the others.
TEST_F(ScriptFixture, RowsThatLetNilThroughForAnObjectTakeIt) { EXPECT_SCRIPT_OK(runScript("bindings/nil_objects.lua")); }

// Registration enters every class in both name maps; classes registered without rows are found
// by the mangled name of their C++ class, the same one their type information gives.
TEST_F(ScriptFixture, RegisteredClassesMapTheirNativeTypes)
{
    // Holding a reference is fine here, since type_info objects live until the program ends.
    struct Case {
        const std::type_info& native;
        const char* script;
    } cases[] = {
        {typeid(rook::Node), "rk.Node"},
        {typeid(rook::Director), "rk.Director"},
        {typeid(rook::AsyncTaskPool), "rk.AsyncTaskPool"},
        {typeid(rook::PolygonInfo), "rk.PolygonInfo"},
        {typeid(rook::AutoPolygon), "rk.AutoPolygon"},
        {typeid(rook::Hide), "rk.Hide"},
        {typeid(rook::EaseSineIn), "rk.EaseSineIn"},
        {typeid(rook::LayerColor), "rk.LayerColor"},
        {typeid(rook::MenuItemImage), "rk.MenuItemImage"},
        {typeid(rook::ClippingNode), "rk.ClippingNode"},
        {typeid(rook::GLViewImpl), "rk.GLViewImpl"},
        {typeid(rook::TransitionMoveInL), "rk.TransitionMoveInL"},
        {typeid(rook::ShatteredTiles3D), "rk.ShatteredTiles3D"},
        {typeid(rook::EventCustom), "rk.EventCustom"},
        {typeid(rook::TMXLayer), "rk.TMXLayer"},
        {typeid(rook::TMXTiledMap), "rk.TMXTiledMap"},
        {typeid(rook::experimental::TMXLayer), "rkexp.TMXLayer"},
        {typeid(rook::experimental::TMXTiledMap), "rkexp.TMXTiledMap"},
    };
    for (const Case& c : cases) {
        // Uses find because operator[] would insert an empty entry for a missing class and so
        // change the map being checked.
        auto it = luaconv_native_type_map.find(c.native.name());
        // Must be an ASSERT: the next line dereferences the iterator, which is not allowed at the
        // end of the map.
        ASSERT_NE(it, luaconv_native_type_map.end()) << c.script;
        EXPECT_EQ(it->second, c.script);
    }
    // Short names hold one entry each, so of two classes with the same last part the one
    // registered later wins. The native map has no such clash, as its keys are full C++ type
    // names: both TMXLayer classes are found there, each under its own script name.
    EXPECT_EQ(luaconv_short_name_map["Node"], "rk.Node");
    EXPECT_EQ(luaconv_short_name_map["ShatteredTiles3D"], "rk.ShatteredTiles3D");
    // The experimental module registers after "rk" under the same short names of its tile map.
    EXPECT_EQ(luaconv_short_name_map["TMXLayer"], "rkexp.TMXLayer");
    EXPECT_EQ(luaconv_short_name_map["TMXTiledMap"], "rkexp.TMXTiledMap");
    // A bound class whose C++ type information disagreed with its table would be logged.
    EXPECT_FALSE(log->contains("binding tables:"));
}

TEST_F(ScriptFixture, ConsoleSeparatorKeepsTheLowByte)
{
    // The script asks the same director for its console, so a change made there can be read back
    // through this pointer.
    rook::Console* console = rook::Director::getInstance()->getConsole();
    ASSERT_NE(console, nullptr);
    // 60 fits in a byte and is the code of '<', so it arrives unchanged.
    EXPECT_SCRIPT_OK(runString("rk.Director:getInstance():getConsole():setCommandSeparator(60)"));
    EXPECT_EQ(console->getCommandSeparator(), '<');
    // 315 is 256 + 59, so keeping the low byte leaves 59, the code of ';'. A binding that refused
    // or clamped values above 255 would fail here.
    EXPECT_SCRIPT_OK(runString("rk.Director:getInstance():getConsole():setCommandSeparator(315)"));
    EXPECT_EQ(console->getCommandSeparator(), ';');
}

namespace {
// A node class that no binding registers.
class BindingsTestUnregisteredNode : public rook::Node {
public:
    // The row results depend on the object's real class, so the instance must be made as this
    // type; a plain rook::Node would be found in the type map and test nothing.
    static BindingsTestUnregisteredNode* create()
    {
        auto* node = new BindingsTestUnregisteredNode();
        node->init();
        node->autorelease();
        return node;
    }
};
} // namespace

// Children of unregistered classes are left out of arrays; a single result of such a class is
// typed by the declared name.
TEST_F(ScriptFixture, UnregisteredClassesInResults)
{
    // The parent is held only by the autorelease pool. No frame runs in this test, so it stays
    // alive while the script uses it.
    rook::Node* parent = rook::Node::create();
    // Draw order 0 and tag 3; the tag is how the script fetches this one child.
    parent->addChild(BindingsTestUnregisteredNode::create(), 0, 3);
    stack->pushObject(parent, "rk.Node");
    // Takes the pushed object off the stack and makes it reachable from the script as parent.
    lua_setglobal(L(), "parent");
    // The same child gives two answers. An array looks up the class of each element and drops the
    // unknown one, so the list has length 0 while the native count stays 1. The single result is
    // not dropped: it falls back to the class the row declares, rk.Node.
    EXPECT_SCRIPT_OK(runString(R"(
        local expect = require "expect"
        expect.eq(#parent:getChildren(), 0, "children")
        expect.eq(parent:getChildrenCount(), 1, "count")
        expect.eq(tolua.type(parent:getChildByTag(3)), "rk.Node", "typed by the declared class")
    )"));
}

TEST_F(ScriptFixture, DrawClippingAndAtlasNodeRows) { EXPECT_SCRIPT_OK(runScript("bindings/draw_clip_nodes.lua")); }

TEST_F(ScriptFixture, LabelRows) { EXPECT_SCRIPT_OK(runScript("bindings/labels.lua")); }

TEST_F(ScriptFixture, LayerAndMenuRows) { EXPECT_SCRIPT_OK(runScript("bindings/layers_menus.lua")); }

TEST_F(ScriptFixture, ParticleRows) { EXPECT_SCRIPT_OK(runScript("bindings/particles.lua")); }

TEST_F(ScriptFixture, ParticleSystem3DRows) { EXPECT_SCRIPT_OK(runScript("bindings/particles3d.lua")); }

TEST_F(ScriptFixture, MotionStreakNodeGridProgressTimerAndProtectedNodeRows)
{
    EXPECT_SCRIPT_OK(runScript("bindings/streak_grid_progress.lua"));
}

// The hand-written additions of the experimental classes add their rows only to class tables
// that exist, and leave the stack as they found it.
TEST(ExperimentalModule, HandWrittenRowsOnlyWhereTheClassIsRegistered)
{
    using Addition = int (*)(lua_State*);
    // Pairs each registering function with the class table it would extend, which is also the
    // registry key looked up below.
    const struct {
        Addition add;
        const char* type;
    } additions[] = {
        {lua_rook_experimental_register_manual, "rkexp.TMXLayer"},
        {lua_rook_experimental_video_register_manual, "rkexp.VideoPlayer"},
        {lua_rook_experimental_webview_register_manual, "rkexp.WebView"},
    };
    for (const auto& a : additions) {
        // A null state is accepted and answered with 0, so the call must return before touching
        // the stack.
        EXPECT_EQ(a.add(nullptr), 0) << a.type;
        // A new state for each addition, with no binding module opened in it, so the class table
        // is certain to be absent and one addition cannot affect the next.
        lua_State* L = luaL_newstate();
        // A marker below the call. With one value already there, a final height of 1 rules out
        // both a value left behind and one popped too many; on an empty stack the latter would be
        // harder to notice.
        lua_pushinteger(L, 7);
        EXPECT_EQ(a.add(L), 0) << a.type;
        EXPECT_EQ(lua_gettop(L), 1) << a.type;
        // tolua++ keeps class metatables in the registry under their type names. lua_rawget
        // replaces the pushed name with the value found, and nil shows that the addition did not
        // create the missing class.
        lua_pushstring(L, a.type);
        lua_rawget(L, LUA_REGISTRYINDEX);
        EXPECT_TRUE(lua_isnil(L, -1)) << a.type;
        lua_close(L);
    }
}
