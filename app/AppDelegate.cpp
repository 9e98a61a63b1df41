#include "app/AppDelegate.h"

#include "game/net/LuaSocketModule.h"
#include "game/protobuf/LuaProtobuf.h"
#include "ios/FileManager.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/network/UpgradeDirectory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"

extern "C" {
#include "lua.h"
}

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

    rook::LuaEngine* engine = rook::LuaEngine::getInstance();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    rook::LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The game's transport, which the registration opens among the game's modules.
    lua_rook_setSocketModuleOpener(lua_rook_openSocketModule);
    lua_module_register(L);

    // An install of an update that the process did not live to finish is completed or rolled
    // back before anything of the update is read. One that cannot be settled now leaves the
    // update out of this run: its files may be of two versions.
    const bool updateUsable = rook::extension::UpgradeDirectory::recover();

    // The 64-bit script tree when the bundle (or an update) has one, else the 32-bit tree.
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const bool tree64 = files->isFileExist("src_64bit/main_64bit.luac") || files->isFileExist("src_64bit/main_64bit.lua");
    const char* treeDirectory = tree64 ? "src_64bit" : "src";
    _entryScript = tree64 ? kEntryScript64 : kEntryScript32;

    // Each goes in front of the others: the update's script tree ends up first, then its
    // resources, then the update root.
    const std::string writable = files->getWritablePath();
    if (updateUsable) {
        files->addSearchPath(writable + "upgrade", true);
        files->addSearchPath(writable + "upgrade/res", true);
        files->addSearchPath(writable + "upgrade/" + treeDirectory, true);
    } else {
        rook::log("AppDelegate: the update stays off the search paths in this run: the packaged files are "
                  "used");
    }

    luaopen_protobuf_c(L);
    lua_settop(L, 0);

    // The key and sign of signed script files are settings ("rook.script.key",
    // "rook.script.sign" in the engine configuration), with the runtime's defaults.
    stack->setXXTEAKeyAndSignFromConfiguration();

    files->addSearchPath("res");
    files->addSearchPath(treeDirectory);

    rook::log("executeScriptFile %s", _entryScript.c_str());
    _entryScriptRan = engine->executeScriptFile(_entryScript.c_str()) == 0;
    // A start that fails while an update is installed sets the update aside, whatever it
    // holds (a script that raises as it loads, or only data that the packaged scripts refuse):
    // the next start runs the packaged files, which can update again.
    if (!_entryScriptRan && updateUsable && rook::extension::UpgradeDirectory::isInstalled())
        rook::extension::UpgradeDirectory::setAside(_entryScript + " failed while an update is installed");
    return _entryScriptRan;
}

std::string AppDelegate::findEntryScript(const std::string& bundle, const std::string& writable)
{
    auto slashed = [](std::string path) { return path.empty() || path.back() == '/' ? path : path + "/"; };
    const std::string root = slashed(bundle);
    const std::string upgrade = slashed(writable) + "upgrade/";
    auto exists = [](const std::string& path) { return ios::FileManager::fileExistsAtPath(path); };
    // The choice of the tree and the search order of applicationDidFinishLaunching; a compiled
    // script anywhere wins over a source anywhere, as executeScriptFile decides.
    const bool tree64 = exists(root + "src_64bit/main_64bit.luac") || exists(root + "src_64bit/main_64bit.lua");
    const std::string tree = tree64 ? "src_64bit/" : "src/";
    const std::string name = tree64 ? "main_64bit" : "main";
    for (const char* extension : {".luac", ".lua"})
        for (const std::string& directory :
             {upgrade + tree, upgrade + "res/", upgrade, root, root + "res/", root + tree})
            if (exists(directory + name + extension))
                return directory + name + extension;
    return "";
}

void AppDelegate::unscrambleBytes(unsigned char* buffer, size_t length, unsigned char value)
{
    if (!buffer)
        return;
    for (size_t i = 0; i < length; ++i)
        buffer[i] ^= value;
}

void AppDelegate::applicationDidEnterBackground() { rook::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { rook::Director::getInstance()->startAnimation(); }
