#include "tests/support/DirectorFixture.h"

#include <GLES2/gl2.h>

#include "ios/DisplayLink.h"
#include "ios/GLContext.h"
#include "ios/Screen.h"
#include "rook/3d/Animation3D.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/RKES2Renderer.h"
#include "rook/platform-ios/Image.h"

namespace rooktest {

void resetEngine()
{
    rook::Director* director = rook::Director::getInstance();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The director's own reset: scenes, timers, listeners and the caches it owns.
    director->restart();
    director->mainLoop();
    // Models and clips are cached apart from the director's caches.
    rook::Sprite3DCache::destroyInstance();
    rook::Animation3DCache::getInstance()->removeAllAnimations();
    rook::Configuration::destroyInstance();
    rook::Image::setDeviceTextureSupport(rook::Image::DeviceTextureSupport());

    director->setDefaultValues();
    director->resume();
    director->setContentScaleFactor(1);
    director->setClearColor(rook::Color4F(0, 0, 0, 1));
    director->getScheduler()->setTimeScale(1);
    director->resetMatrixStack();
    director->setNextDeltaTimeZero(false);
    rook::RKDirectorCaller::destroy();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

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
    view = owned.release();
    glview = rook::GLViewImpl::createWithEAGLView(view);
    director = rook::Director::getInstance();
    director->setOpenGLView(glview);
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

RGBA DirectorFixture::pixel(int x, int y)
{
    view->context()->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, view->renderer()->defaultFrameBuffer());
    return readPixel(x, y);
}

} // namespace rooktest
