// Scripts driving the hand-written rows: handlers of nodes, layers, menus, timers and
// listeners fed by injected input, drawing read back from the frame, console commands served
// by scripts for a client on loopback.
#include <GLES2/gl2.h>

#include <string>

#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/LoopbackClient.h"

using rooktest::LoopbackClient;
using rooktest::ScriptFixture;

TEST_F(ScriptFixture, EveryHandWrittenRowAndItsWrongCallText) { EXPECT_SCRIPT_OK(runScript("handwritten/manual_rows.lua")); }

TEST_F(ScriptFixture, UserdataThatCarryNoEngineObjectAreRefused) { EXPECT_SCRIPT_OK(runScript("handwritten/foreign_values.lua")); }

TEST_F(ScriptFixture, HandWrittenRowsCheckTheClassOfTheirObject) { EXPECT_SCRIPT_OK(runScript("handwritten/receivers.lua")); }

TEST_F(ScriptFixture, NodeHandlersAndGeometryRows) { EXPECT_SCRIPT_OK(runScript("handwritten/node_rows.lua")); }

TEST_F(ScriptFixture, SceneRowsTakeTheirTypesAndRefuseOthers) { EXPECT_SCRIPT_OK(runScript("handwritten/scene_rows.lua")); }

TEST_F(ScriptFixture, LayerTouchKeypadAndAccelerometerInput) { EXPECT_SCRIPT_OK(runScript("handwritten/layer_input.lua")); }

TEST_F(ScriptFixture, MenuTapsAndCreators) { EXPECT_SCRIPT_OK(runScript("handwritten/menus.lua")); }

TEST_F(ScriptFixture, ScriptTimersCallFuncAndActionLists) { EXPECT_SCRIPT_OK(runScript("handwritten/timers_actions.lua")); }

TEST_F(ScriptFixture, ScriptListenersAndClones) { EXPECT_SCRIPT_OK(runScript("handwritten/listeners.lua")); }

TEST_F(ScriptFixture, GLNodeDrawsThroughTheGLTable) { EXPECT_SCRIPT_OK(runScript("handwritten/gl_node.lua")); }

// A draw handler that selects another texture unit leaves GL on the unit the engine's cache
// takes as active (the cache keeps it through the invalidation after the handler).
TEST_F(ScriptFixture, AGLNodeHandlerLeavesTheActiveTextureUnitAsItFoundIt)
{
    EXPECT_SCRIPT_OK(runString(R"(
        local scene = rk.Scene:create()
        rk.Director:getInstance():runWithScene(scene)
        local node = rk.GLNode:create()
        scene:addChild(node)
        drawn = 0
        node:registerScriptDrawHandler(function() gl.activeTexture(33987) drawn = drawn + 1 end)
    )"));
    glActiveTexture(GL_TEXTURE0);
    scriptFrame(1.f / 60);
    scriptFrame(1.f / 60);
    EXPECT_SCRIPT_OK(runString("assert(drawn >= 1)"));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
}

TEST_F(ScriptFixture, DrawNodeListsBlendFunctionsAndTextures) { EXPECT_SCRIPT_OK(runScript("handwritten/drawing.lua")); }

TEST_F(ScriptFixture, ShaderProgramRowsDecideTheFrame) { EXPECT_SCRIPT_OK(runScript("handwritten/shader_program.lua")); }

TEST_F(ScriptFixture, UtilsTableAndMatrixFunctions) { EXPECT_SCRIPT_OK(runScript("handwritten/utils_math.lua")); }

TEST_F(ScriptFixture, NumbersThatAreNotNumbersOrLieBeyondIntConvertAsTheEngineDoes)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/numbers_beyond_int.lua"));
}

TEST_F(ScriptFixture, PropertyTreesFromScripts) { EXPECT_SCRIPT_OK(runScript("handwritten/properties.lua")); }

TEST_F(ScriptFixture, FilesLabelsConsoleRowsAndBackgroundTextures)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/files_labels_async.lua"));
}

TEST_F(ScriptFixture, ConsoleCommandsRunScriptsOnTheEngineThread)
{
    rook::Console* console = director->getConsole();
    const int port = LoopbackClient::freePort();
    ASSERT_TRUE(console->listenOnTCP(port));
    EXPECT_SCRIPT_OK(runScript("handwritten/console_command.lua"));

    LoopbackClient client;
    ASSERT_TRUE(client.connect(port));
    ASSERT_EQ(client.readUntil("> ", 5000), "> ");
    ASSERT_TRUE(client.send("greet the wide world\n"));
    // The console thread hands the command to the engine thread: nothing runs before a frame.
    EXPECT_EQ(client.readUntil("> ", 200), "");
    EXPECT_SCRIPT_OK(runString("assert(#greeted == 0, 'ran before a frame')"));
    EXPECT_EQ(client.readUntilStepping("> ", 10000, [this] { frame(); }), "hello the wide world\n> ");
    EXPECT_SCRIPT_OK(runString("assert(#greeted == 1 and greeted[1].args == 'the wide world', greeted[1].args)\n"
                               "assert(greeted[1].engineThread, 'not on the engine thread')"));

    // Help comes from the console itself; the script function is not called for it.
    ASSERT_TRUE(client.send("greet help\n"));
    const std::string help = client.readUntilStepping("> ", 10000, [this] { frame(); });
    EXPECT_NE(help.find("says hello"), std::string::npos) << help;
    EXPECT_SCRIPT_OK(runString("assert(#greeted == 1, 'called for help')"));

    // An answer for a client that has gone away is dropped.
    ASSERT_TRUE(client.send("greet late\n"));
    client.close();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_SCRIPT_OK(runString("assert(#greeted <= 2)"));
    console->stop();
}

TEST_F(ScriptFixture, TileMapRowsReadAndReplaceCells) { EXPECT_SCRIPT_OK(runScript("handwritten/tilemap.lua")); }

// A node's own script callback that removes the node, the parent having held its only
// reference: the engine finds the node after the callback, and it goes with the frame.
TEST_F(ScriptFixture, CallbacksThatRemoveTheirOwnNodeFindItUntilTheFrameEnds)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/own_removal.lua"));
}

// Exit and cleanup handlers that remove their node again while it leaves: it leaves once.
TEST_F(ScriptFixture, ARemovalFromTheHandlersOfANodeLeavingDoesNothing)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/removal_while_leaving.lua"));
}

// Actions a script keeps past their node answer no target.
TEST_F(ScriptFixture, ActionsKeptPastTheirNodeAnswerNoTarget)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/kept_actions.lua"));
}

// Scene changes from a listener of the director's reset are refused with an error.
TEST_F(ScriptFixture, SceneChangesDuringTheDirectorsResetAreRefused)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/scene_changes_during_reset.lua"));
}

// Ints, counts and waits that hand-written rows hand on are checked against their range.
TEST_F(ScriptFixture, HandWrittenRowsCheckTheirIntsCountsAndWaits)
{
    EXPECT_SCRIPT_OK(runScript("handwritten/checked_numbers.lua"));
}
