#include "tests/scene/SceneRenderTest.h"

#include <GLES2/gl2.h>

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/scene/Camera.h"
#include "tests/support/EngineReset.h"

using namespace rook;

namespace rooktest {

void SceneRenderTest::SetUp()
{
    HeadlessGLTest::SetUp();
    // The context is new: a director run earlier in the process leaves a default render state
    // mirroring its own context and programs compiled there; neither holds in this one.
    GL::contextChanged();
    RenderState::finalize();
    RenderState::initialize();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    glViewport(0, 0, kWidth, kHeight);
    experimental::Viewport viewport;
    viewport._width = kWidth;
    viewport._height = kHeight;
    Camera::setDefaultViewport(viewport);
    renderer = std::make_unique<Renderer>();
    renderer->initGLView();
    clearSurface();

    scene = Scene::createWithSize(Size(kWidth, kHeight));
    Camera* camera = scene->getDefaultCamera();
    camera->initOrthographic(kWidth, kHeight, -1024, 1024);
    camera->setPosition3D(Vec3(0, 0, 0));
    camera->setRotation3D(Vec3(0, 0, 0));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->setNextScene();
}

void SceneRenderTest::TearDown()
{
    // The scene ran on the director: it ends, and what the engine made for it goes, in this
    // test's context.
    resetEngine();
    renderer.reset();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    RenderState::finalize();
    HeadlessGLTest::TearDown();
}

void SceneRenderTest::render() { scene->render(renderer.get(), Mat4::IDENTITY, nullptr); }

void SceneRenderTest::clearSurface()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace rooktest
