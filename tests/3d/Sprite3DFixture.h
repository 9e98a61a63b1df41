// A scene on the headless GL seen by a perspective camera (60 degrees, at (0, 0, 3) looking down
// -z), with the test cube written as text bundles next to its two solid textures: skinnedPath
// (the two-bone skinned cube) and plainPath (the same cube without skin: position, normal and
// texture coordinate).
#pragma once

#include <string>

#include "tests/scene/SceneRenderTest.h"
#include "tests/support/TempDir.h"

namespace rook {
class Camera;
}

namespace rooktest {

class Sprite3DFixture : public SceneRenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Clears colour and depth, then renders the scene.
    void draw();
    // Runs the engine thread's queued functions (completions of asynchronous work).
    static void pumpEngineThread();

    rook::Camera* camera = nullptr;
    TempDir dir;
    std::string skinnedPath;
    std::string plainPath;
};

} // namespace rooktest
