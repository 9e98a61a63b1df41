/*
 * Owns the GL surface view and creates it lazily, so the first call to view() decides when the
 * surface comes into being.
 */
#include "app/RootViewController.h"

#include "app/AppController.h"
#include "app/zarizir.h"
#include "ios/Screen.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "sdk/SPluginWrapper.h"

RootViewController::RootViewController() = default;

RootViewController::~RootViewController() = default;

RootViewController* RootViewController::getRootViewController()
{
    AppController* delegate = AppController::sharedDelegate();
    return delegate ? delegate->viewController() : nullptr;
}

void RootViewController::loadView()
{
    // If creation gave null, the next call tries again.
    if (!_view)
        _view = zarizir::viewWithFrame(ios::Screen::main().bounds());
}

rook::RKEAGLView* RootViewController::view()
{
    loadView();
    return _view.get();
}

int RootViewController::supportedInterfaceOrientations() const
{
    return kOrientationPortrait | kOrientationLandscapeLeft | kOrientationLandscapeRight;
}

bool RootViewController::shouldAutorotate() const
{
    // An empty optional from the wrapper means no answer, and true then applies.
    return sdk::SPluginWrapper::shouldAutorotate().value_or(true);
}
