// The game's application: chooses the GL context attributes and starts the game. Until the
// script runtime exists, the start-up runs an empty scene that the director clears every frame.
#pragma once

#include "rook/platform-ios/Application.h"

class AppDelegate : public rook::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
