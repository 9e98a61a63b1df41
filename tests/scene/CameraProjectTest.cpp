#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;

using CameraProjectTest = rooktest::DirectorFixture;

// The default camera of a 2D scene maps world points to window points one to one; project()
// measures y from the top, projectGL() from the bottom.
TEST_F(CameraProjectTest, DefaultCameraMapsWorldPointsToTheWindow)
{
    ASSERT_EQ(director->getWinSize().width, 960.f);
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera, nullptr);
    struct Case {
        Vec3 world;
        Vec2 gl, ui;
    } cases[] = {{Vec3(480, 320, 0), Vec2(480, 320), Vec2(480, 320)},
                 {Vec3(100, 600, 0), Vec2(100, 600), Vec2(100, 40)},
                 {Vec3(0, 0, 0), Vec2(0, 0), Vec2(0, 640)}};
    for (const Case& c : cases) {
        const Vec2 gl = camera->projectGL(c.world);
        const Vec2 ui = camera->project(c.world);
        EXPECT_NEAR(gl.x, c.gl.x, 1e-2f);
        EXPECT_NEAR(gl.y, c.gl.y, 1e-2f);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-2f);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-2f);
    }
}
