// Scripts driving 3D physics through the bindings: bodies, shapes, the world, callbacks,
// constraints and components made from tables; the rows' forms and refusals; and a physics 3D
// sprite falling in frames read back.
#include "tests/scripting/ScriptFixture.h"

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, Physics3DWorldBodiesCallbacksAndConstraints) { EXPECT_SCRIPT_OK(runScript("physics3d/world.lua")); }

TEST_F(ScriptFixture, Physics3DRowFormsAndRefusals) { EXPECT_SCRIPT_OK(runScript("physics3d/rows.lua")); }

TEST_F(ScriptFixture, PhysicsSprite3DFallsAndIsDrawn) { EXPECT_SCRIPT_OK(runScript("physics3d/sprite.lua")); }
