// The game's application: chooses the GL context attributes and hands the program over to the
// scripts. Its start-up installs the Lua script engine, registers every script module, builds
// the search paths (the hot-update directory "upgrade" in the writable path first) and runs the
// entry script; from then on the scripts decide what the game does.
#pragma once

#include <cstddef>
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

    // Exclusive-or of each of the first `length` bytes of `buffer` with `value` (applying it
    // twice gives the bytes back); a null buffer is left alone.
    virtual void unscrambleBytes(unsigned char* buffer, size_t length, unsigned char value);

    // The entry script that the last start-up ran ("" before the first).
    const std::string& entryScript() const { return _entryScript; }
    // Whether the last start-up's entry script was found, loaded and ran without an error.
    bool entryScriptRan() const { return _entryScriptRan; }

    // The file that a start-up over the bundle directory and the writable path would run as its
    // entry script, looked for as the start-up's search paths find it (the update's directories
    // first); "" when there is none. Plain file checks: usable before anything has started.
    static std::string findEntryScript(const std::string& bundle, const std::string& writable);

private:
    std::string _entryScript;
    bool _entryScriptRan = false;
};
