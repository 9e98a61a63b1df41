// Scripts driving the engine through the generated bindings.
#include "tests/scripting/ScriptFixture.h"

using rooktest::ScriptFixture;

TEST_F(ScriptFixture, SceneWithMovingFadingSprite) { EXPECT_SCRIPT_OK(runScript("bindings/scene_actions.lua")); }

TEST_F(ScriptFixture, BindingPatternResultsAndErrors) { EXPECT_SCRIPT_OK(runScript("bindings/binding_pattern.lua")); }
