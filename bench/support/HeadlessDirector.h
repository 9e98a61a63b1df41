// The director drawing on a headless GL context, for benchmarks that draw a whole scene: the
// context, the render state and GL viewport, the cameras' default viewport, the director's
// renderer (draw commands count their draw calls there) and a scene of the context's size run
// as the director's scene.
#pragma once

#include <GLES2/gl2.h>

#include <memory>

#include "ios/GLContext.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"

namespace bench {

// A headless context of 64 x 64 pixels, made on the first call and kept for the whole run, for
// benchmarks that need the director's GL context but draw nothing; false when none could be made.
inline bool keepHeadlessContext()
{
    static std::unique_ptr<ios::GLContext> context;
    if (!context)
        context = ios::GLContext::createHeadless(64, 64);
    return context != nullptr;
}

// Makes the context (size x size pixels), the renderer and the running scene; false, with
// nothing else set up, when no headless context could be made.
inline bool startHeadlessDirector(int size, std::unique_ptr<ios::GLContext>& context, rook::Renderer*& renderer,
                                  rook::Scene*& scene)
{
    using namespace rook;
    context = ios::GLContext::createHeadless(size, size);
    if (!context)
        return false;
    Configuration::getInstance()->gatherGPUInfo();
    RenderState::initialize();
    GL::invalidateStateCache();
    glViewport(0, 0, size, size);
    experimental::Viewport viewport;
    viewport._width = size;
    viewport._height = size;
    Camera::setDefaultViewport(viewport);
    renderer = Director::getInstance()->getRenderer();
    renderer->initGLView();
    scene = Scene::createWithSize(Size(size, size));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->setNextScene();
    return true;
}

} // namespace bench
