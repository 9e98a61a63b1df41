// The game's application: chooses the GL context attributes and hands the program over to the
// scripts. Its start-up installs the Lua script engine, registers every script module, builds
// the search paths (the hot-update directory "upgrade" in the writable path first) and runs the
// entry script; from then on the scripts decide what the game does.
#pragma once

#include <string>

#include "rook/platform-ios/Application.h"

class AppDelegate : public rook::Application {
public:
    // The script trees of the bundle and of the update directory.
    static constexpr const char* kEntryScript64 = "main_64bit.lua";
    static constexpr const char* kEntryScript32 = "main.lua";

    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    // The start-up; true when the entry script ran without error.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The entry script that the last start-up ran ("" before the first).
    const std::string& entryScript() const { return _entryScript; }

private:
    std::string _entryScript;
};
