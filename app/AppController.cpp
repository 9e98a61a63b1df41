#include "app/AppController.h"

#include "ios/Application.h"
#include "ios/NotificationCenter.h"
#include "ios/Screen.h"
#include "ios/Window.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKEAGLView.h"

AppController::AppController() = default;

AppController::~AppController()
{
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    if (_window)
        _window->setRootView(nullptr);
}

bool AppController::didFinishLaunching(bool onScreen)
{
    rook::Application* app = rook::Application::getInstance();
    if (app)
        app->initGLContextAttrs();
    rook::GLViewImpl::convertContextAttrs();

    // The window is shown before the view is made: the view's GL surface is the window.
    _window = ios::Window::create(ios::Screen::main().bounds(), onScreen, "rook");
    _window->makeKeyAndVisible();
    _view = rook::RKEAGLView::viewWithFrame(ios::Screen::main().bounds(), rook::GLViewImpl::getDefaultPixelFormat(),
                                            rook::GLViewImpl::getDefaultDepthFormat(), false, nullptr, false, 0);
    if (!_view)
        return false;
    _view->setMultipleTouchEnabled(false);
    _window->setRootView(_view.get());
    ios::Application::shared().setStatusBarHidden(true);
    ios::Application::shared().setIdleTimerDisabled(true);

    rook::GLView* glview = rook::GLViewImpl::createWithEAGLView(_view.get());
    rook::Director::getInstance()->setOpenGLView(glview);

    observeApplication();
    if (app)
        app->run();
    return true;
}

void AppController::observeApplication()
{
    ios::NotificationCenter& center = ios::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, ios::kApplicationDidEnterBackgroundNotification,
                       [this](const ios::Notification&) { applicationDidEnterBackground(); });
    center.addObserver(this, ios::kApplicationWillEnterForegroundNotification,
                       [this](const ios::Notification&) { applicationWillEnterForeground(); });
    center.addObserver(this, ios::kApplicationDidReceiveMemoryWarningNotification,
                       [this](const ios::Notification&) { applicationDidReceiveMemoryWarning(); });
}

void AppController::applicationDidEnterBackground()
{
    if (rook::Application* app = rook::Application::getInstance())
        app->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    if (rook::Application* app = rook::Application::getInstance())
        app->applicationWillEnterForeground();
}

void AppController::applicationDidReceiveMemoryWarning() { rook::Director::getInstance()->purgeCachedData(); }
