// Scripts driving 2D physics through the bindings: the rows' forms and errors, a falling body
// read back from the frame, contacts heard by script handlers, queries and joints.
#include "tests/scripting/ScriptFixture.h"

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, PhysicsRowsFormsDefaultsAndErrors)
{
    EXPECT_SCRIPT_OK(runScript("physics/rows.lua"));
}

TEST_F(ScriptFixture, PhysicsWorldOfAScriptScene)
{
    EXPECT_SCRIPT_OK(runScript("physics/world.lua"));
}

TEST_F(ScriptFixture, PhysicsContactsHeardByScriptHandlers)
{
    EXPECT_SCRIPT_OK(runScript("physics/contacts.lua"));
}

TEST_F(ScriptFixture, PhysicsQueriesCallScriptFunctions)
{
    EXPECT_SCRIPT_OK(runScript("physics/queries.lua"));
}

TEST_F(ScriptFixture, PhysicsJointsFromScripts)
{
    EXPECT_SCRIPT_OK(runScript("physics/joints.lua"));
}

// Numbers the physics library aborts the process on are refused by the rows with an error.
TEST_F(ScriptFixture, PhysicsRowsRefuseNumbersTheLibraryAbortsOn)
{
    EXPECT_SCRIPT_OK(runScript("physics/numbers_refused.lua"));
}

TEST_F(ScriptFixture, PhysicsBodiesWhoseStateBuildsUpBeyondRangeAreBroughtBackByTheStep)
{
    EXPECT_SCRIPT_OK(runScript("physics/state_built_up.lua"));
}
