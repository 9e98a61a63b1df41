#include "app/AppDelegate.h"

#include "rook/foundation/Director.h"
#include "rook/platform-ios/GLView.h"
#include "rook/scene/Scene.h"

void AppDelegate::initGLContextAttrs()
{
    rook::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8, 0};
    rook::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    rook::Director* director = rook::Director::getInstance();
    // This already creates the display-link driver.
    director->setAnimationInterval(1.0f / 60);
    // The script runtime takes over here once it exists; meanwhile an empty scene runs.
    director->runWithScene(rook::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { rook::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { rook::Director::getInstance()->startAnimation(); }
