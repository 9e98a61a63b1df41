// The game's start-up on a headless director: the bundle and documents directories are set
// before the director starts, the engine log is kept and shown when a test fails, and the
// script engine and directories are put back afterwards.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"

extern "C" {
#include "lua.h"
}

namespace rooktest {

class AppFixture : public DirectorFixture {
protected:
    // Call from SetUp in place of DirectorFixture::SetUp.
    void setUpApp(const std::string& bundlePath, const std::string& documentsPath)
    {
        ios::Bundle::setMainBundlePath(bundlePath);
        ios::setDocumentsDirectory(documentsPath);
        DirectorFixture::SetUp();
        log = std::make_unique<LogCapture>();
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : log->lines())
                printf("log: %s\n", line.c_str());
        DirectorFixture::TearDown();
        log.reset();
        rook::ScriptEngineManager::destroyInstance();
        ios::Bundle::setMainBundlePath("");
        ios::setDocumentsDirectory("");
    }

    // A global of the script state as text ("" when it is not a string or number).
    std::string global(const char* name)
    {
        lua_State* L = rook::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string out = text ? text : "";
        lua_pop(L, 1);
        return out;
    }

    std::unique_ptr<LogCapture> log;
};

} // namespace rooktest
