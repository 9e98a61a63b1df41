#include "tests/support/DirectorFixture.h"

#include <GLES2/gl2.h>

#include <memory>

#include "ios/DisplayLink.h"
#include "ios/GLContext.h"
#include "ios/Screen.h"
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/RKES2Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/EngineReset.h"

namespace rooktest {

void DirectorFixture::SetUp()
{
    // A test without this fixture may have left a scene running: it must not be drawn in the
    // new view's first frame, with GL objects of another context.
    if (rook::Director::getInstance()->getRunningScene())
        resetEngine();
    ios::Screen::main().setBounds(kViewWidth, kViewHeight);
    ios::Screen::main().setScale(1);
    rook::GLViewImpl::convertContextAttrs();
    auto owned = rook::RKEAGLView::viewWithFrame(ios::Rect{0, 0, kViewWidth, kViewHeight},
                                                 rook::kEAGLColorFormatRGBA8, 0x88F0, false, nullptr, false, 0);
    ASSERT_NE(owned, nullptr) << "no headless GL surface";
    view = owned.get();
    glview = rook::GLViewImpl::createWithEAGLView(view);
    director = rook::Director::getInstance();
    // The log goes to the director's console, as when a director is made (a test without this
    // fixture may have handed it elsewhere).
    rook::Console::setLogConsole(director->getConsole());
    director->setOpenGLView(glview);
    // The director's GL view points at its view until the next test's replaces it: the view of
    // the test before goes only now, with its GL context, and the last lives as long as the process.
    static std::unique_ptr<rook::RKEAGLView> current;
    current = std::move(owned);
    // The first layout sizes the buffers and draws a frame at once.
    view->layoutIfNeeded();
}

void DirectorFixture::TearDown() { reset(); }

DirectorFixture::~DirectorFixture()
{
    if (view && !_wasReset) {
        ADD_FAILURE() << "the fixture's tear-down did not call DirectorFixture::TearDown";
        reset();
    }
}

void DirectorFixture::reset()
{
    _wasReset = true;
    if (!view)
        return; // no GL view was made: the test did not run
    view->context()->makeCurrent();
    // Fingers left down would keep their touch slots, which serve the whole process.
    view->cancelInjectedTouches();
    resetEngine();
}

void DirectorFixture::frame(double dt)
{
    auto* caller = rook::RKDirectorCaller::sharedDirectorCaller();
    if (!caller->displayLink())
        caller->startMainLoop();
    clock += dt;
    caller->displayLink()->tick(clock);
}

void DirectorFixture::runSeenFrom(rook::Scene* scene, const rook::Vec3& eye, const rook::Vec3& target, float farPlane)
{
    director->setClearColor(rook::Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    rook::Camera* camera = scene->getDefaultCamera();
    camera->initPerspective(60, static_cast<float>(kViewWidth) / kViewHeight, 0.1f, farPlane);
    camera->setPosition3D(eye);
    camera->lookAt(target);
}

void DirectorFixture::restartAndRunAgain(rook::Scene* scene)
{
    director->restart();
    frame();
    director->runWithScene(scene);
    frame();
}

RGBA DirectorFixture::pixel(int x, int y)
{
    view->context()->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, view->renderer()->defaultFrameBuffer());
    return readPixel(x, y);
}

} // namespace rooktest
