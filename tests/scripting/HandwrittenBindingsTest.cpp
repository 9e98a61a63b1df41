// Scripts driving the hand-written rows: handlers of nodes, layers, menus, timers and
// listeners fed by injected input, drawing read back from the frame.
#include "tests/scripting/ScriptFixture.h"

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, NodeHandlersAndGeometryRows) { EXPECT_SCRIPT_OK(runScript("handwritten/node_rows.lua")); }

TEST_F(ScriptFixture, LayerTouchKeypadAndAccelerometerInput) { EXPECT_SCRIPT_OK(runScript("handwritten/layer_input.lua")); }

TEST_F(ScriptFixture, MenuTapsAndCreators) { EXPECT_SCRIPT_OK(runScript("handwritten/menus.lua")); }

TEST_F(ScriptFixture, ScriptTimersCallFuncAndActionLists) { EXPECT_SCRIPT_OK(runScript("handwritten/timers_actions.lua")); }

TEST_F(ScriptFixture, ScriptListenersAndClones) { EXPECT_SCRIPT_OK(runScript("handwritten/listeners.lua")); }

TEST_F(ScriptFixture, GLNodeDrawsThroughTheGLTable) { EXPECT_SCRIPT_OK(runScript("handwritten/gl_node.lua")); }
