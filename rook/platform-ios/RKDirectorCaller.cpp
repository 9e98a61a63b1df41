#include "rook/platform-ios/RKDirectorCaller.h"

#include <GLES2/gl2.h>

#include "ios/Application.h"
#include "ios/DisplayLink.h"
#include "ios/GLContext.h"
#include "ios/NotificationCenter.h"
#include "ios/RunLoop.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"

namespace rook {

namespace {
RKDirectorCaller* s_sharedDirectorCaller = nullptr;
}

RKDirectorCaller* RKDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedDirectorCaller)
        s_sharedDirectorCaller = new RKDirectorCaller();
    return s_sharedDirectorCaller;
}

void RKDirectorCaller::destroy()
{
    if (!s_sharedDirectorCaller)
        return;
    s_sharedDirectorCaller->stopMainLoop();
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
}

RKDirectorCaller::RKDirectorCaller()
{
    _isAppActive = ios::Application::shared().state() == ios::ApplicationState::Active;
    auto& center = ios::NotificationCenter::defaultCenter();
    center.addObserver(this, ios::kApplicationDidBecomeActiveNotification,
                       [this](const ios::Notification&) { appDidBecomeActive(); });
    center.addObserver(this, ios::kApplicationWillResignActiveNotification,
                       [this](const ios::Notification&) { appDidBecomeInactive(); });
    _interval = 1;
    // An application that is active from the start never posts did-become-active: without
    // this its first frame would measure the whole time since the clock's epoch.
    if (_isAppActive)
        initLastDisplayTime();
}

RKDirectorCaller::~RKDirectorCaller()
{
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    stopMainLoop();
}

void RKDirectorCaller::appDidBecomeActive()
{
    initLastDisplayTime();
    _isAppActive = true;
}

void RKDirectorCaller::appDidBecomeInactive() { _isAppActive = false; }

void RKDirectorCaller::initLastDisplayTime()
{
    // The first refresh after activation then measures about one frame period, not the whole
    // time spent inactive.
    _lastDisplayTime = ios::RunLoop::main().now() - _interval * (1.0 / 60.0);
}

void RKDirectorCaller::startMainLoop()
{
    stopMainLoop();
    _displayLink = ios::DisplayLink::create([this](ios::DisplayLink& link) { doCaller(link); });
    _displayLink->setFrameInterval(_interval);
    _displayLink->addToRunLoop(ios::RunLoop::main());
}

void RKDirectorCaller::stopMainLoop()
{
    if (_displayLink) {
        // The link may be delivering this very refresh: it keeps itself alive for the call.
        std::shared_ptr<ios::DisplayLink> link = std::move(_displayLink);
        link->invalidate();
    }
}

void RKDirectorCaller::setAnimationInterval(double interval)
{
    stopMainLoop();
    // Frames of the display's 60 a second; NaN and numbers beyond int saturate (the display link
    // takes at least 1).
    _interval = truncateToInt(interval * 60.0);
    startMainLoop();
}

void RKDirectorCaller::doCaller(ios::DisplayLink& displayLink)
{
    if (!_isAppActive)
        return;
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (glview) {
        if (auto* view = static_cast<RKEAGLView*>(glview->getEAGLView())) {
            ios::GLContext* context = view->context();
            if (context && !context->isCurrent()) {
                glFlush();
                context->makeCurrent();
            }
            // The layout pass of the view system runs before the display refresh is drawn.
            view->layoutIfNeeded();
        }
    }
    const double dt = displayLink.timestamp() - _lastDisplayTime;
    _lastDisplayTime = displayLink.timestamp();
    director->mainLoop(static_cast<float>(dt));
}

} // namespace rook
