// A scene drawn straight through a renderer on the headless surface, without a window: the
// default camera covers the whole surface orthographically.
#pragma once

#include <memory>

#include "rook/renderer/Renderer.h"
#include "rook/scene/Scene.h"
#include "tests/support/HeadlessGL.h"

namespace rooktest {

class SceneRenderTest : public HeadlessGLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the scene once with every camera.
    void render();
    // Clears the surface to opaque black.
    static void clearSurface();

    std::unique_ptr<rook::Renderer> renderer;
    rook::Scene* scene = nullptr;
};

} // namespace rooktest
