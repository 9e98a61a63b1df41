#include "tests/scripting/ScriptFixture.h"

#include <cstdlib>
#include <utility>
#include <thread>

#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "ios/MotionManager.h"
#include "ios/View.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/editor-support/loader/RSLoader.h"
#include "rook/editor-support/readers/GUIReader.h"
#include "rook/editor-support/scene/SceneReader.h"
#include "rook/foundation/XXTEA.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/SourceTree.h"
#include "tolua++.h"

namespace rooktest {

namespace {

// These pointers borrow the running fixture and its members and own nothing. There is one set for
// the process, so two fixtures can't be active at once.
ScriptFixture* s_fixture = nullptr;
// Text of the last script error, emptied before a run; empty means that no error was recorded.
std::string s_scriptError;
const TempDir* s_bundle = nullptr;
const TempDir* s_writable = nullptr;
LogCapture* s_log = nullptr;
std::thread::id s_engineThread;

// Turns the tree name at the given argument into a folder path ending in a slash. "upgrade" lies
// under the writable folder and comes first in the search paths, so a file put there hides one of
// the same name in the bundle.
std::string fixtureRoot(lua_State* L, int index)
{
    const std::string where = luaL_checkstring(L, index);
    if (where == "bundle")
        return s_bundle->path() + "src/";
    if (where == "upgrade")
        return s_writable->path() + "upgrade/src/";
    luaL_error(L, "unknown tree '%s'", where.c_str());
    // Not reached, because luaL_error leaves by raising the Lua error; the return satisfies the
    // compiler.
    return "";
}

// test.write(tree, path, bytes): the content is read with its length, so zero bytes inside it are
// kept.
int fixtureWrite(lua_State* L)
{
    const std::string root = fixtureRoot(L, 1);
    size_t size = 0;
    const char* bytes = luaL_checklstring(L, 3, &size);
    const std::string path = root + luaL_checkstring(L, 2);
    // TempDir::write takes a path relative to its own folder, so the folder is found by comparing
    // prefixes and that prefix is then cut off. With a bundle at "/tmp/b/", "/tmp/b/src/a.lua" is
    // written as "src/a.lua".
    const TempDir* dir = root.compare(0, s_bundle->path().size(), s_bundle->path()) == 0 ? s_bundle : s_writable;
    dir->write(path.substr(dir->path().size()), std::string(bytes, size));
    // Lookups made before the write may be cached; purging them lets the next lookup see the new
    // file.
    rook::FileUtils::getInstance()->purgeCachedEntries();
    return 0;
}

// test.exists(tree, path): without a path it asks about the root of the tree itself.
int fixtureExists(lua_State* L)
{
    const std::string path = fixtureRoot(L, 1) + luaL_optstring(L, 2, "");
    lua_pushboolean(L, ios::FileManager::fileExistsAtPath(path));
    return 1;
}

// test.scramble(bytes, key): the key is cut to its low byte, so 257 acts as 1. The result is
// pushed with its length because it may contain zero bytes.
int fixtureScramble(lua_State* L)
{
    size_t size = 0;
    const char* bytes = luaL_checklstring(L, 1, &size);
    const auto key = static_cast<unsigned char>(luaL_checkinteger(L, 2));
    const std::string out = rook::LuaStack::scrambleChunk(std::string(bytes, size), key);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// test.sign(bytes, key, sign): answers the sign in plain bytes followed by the XXTEA ciphertext.
// Key and sign default to the ones LuaStack defines.
int fixtureSign(lua_State* L)
{
    size_t size = 0;
    const char* bytes = luaL_checklstring(L, 1, &size);
    const std::string key = luaL_optstring(L, 2, rook::LuaStack::kDefaultScriptKey);
    const std::string sign = luaL_optstring(L, 3, rook::LuaStack::kDefaultScriptSign);
    uint32_t length = 0;
    unsigned char* cipher = xxtea_encrypt(reinterpret_cast<const unsigned char*>(bytes), static_cast<uint32_t>(size),
                                          reinterpret_cast<const unsigned char*>(key.data()),
                                          static_cast<uint32_t>(key.size()), &length);
    std::string out = sign + std::string(reinterpret_cast<char*>(cipher), length);
    // The buffer returned by xxtea_encrypt belongs to the caller; out already holds a copy of it.
    std::free(cipher);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int fixtureLogContains(lua_State* L)
{
    lua_pushboolean(L, s_log->contains(luaL_checkstring(L, 1)));
    return 1;
}

// test.log_clear(): empties the capture's own list through the reference lines() returns, so later
// log_contains calls answer for what is logged from here on.
int fixtureLogClear(lua_State*)
{
    const_cast<std::vector<std::string>&>(s_log->lines()).clear();
    return 0;
}

// Error handler of the scripts: receives the error object as its first argument and keeps the
// message with a traceback in s_scriptError. A second error in the same run replaces the first.
int fixtureRecordError(lua_State* L)
{
    // Null when the error object is neither a string nor a number, for example a table; a fixed
    // text stands in for it below.
    const char* message = lua_tostring(L, 1);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_pushstring(L, message ? message : "(error object is not a string)");
    // Level 1 would be this recorder, so the traceback starts at level 2, with its caller.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    // The fallback text keeps a failure from looking like success, which is the empty string.
    s_scriptError = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    return 0;
}

// test.frame(seconds): runs a frame of the given length, 1/60 second by default.
int fixtureFrame(lua_State* L)
{
    s_fixture->scriptFrame(luaL_optnumber(L, 1, 1.0 / 60.0));
    return 0;
}

// test.pixel(x, y): returns red, green, blue and alpha as four separate values, not as a table.
int fixturePixel(lua_State* L)
{
    const RGBA c = s_fixture->scriptPixel(static_cast<int>(luaL_checkinteger(L, 1)),
                                                static_cast<int>(luaL_checkinteger(L, 2)));
    lua_pushinteger(L, c.r);
    lua_pushinteger(L, c.g);
    lua_pushinteger(L, c.b);
    lua_pushinteger(L, c.a);
    return 4;
}

// test.touch(phase, {id, x, y, id, x, y, ...}): fingers given to the view as the system would,
// at points in scene coordinates (bottom-left origin).
int fixtureTouch(lua_State* L)
{
    // The order must match ios::TouchPhase, because the index found here is cast to it below:
    // "moved" gives 1. Any other word raises a Lua error.
    static const char* const phases[] = {"began", "moved", "ended", "cancelled", nullptr};
    const int phase = luaL_checkoption(L, 1, nullptr, phases);
    luaL_checktype(L, 2, LUA_TTABLE);
    std::vector<ios::TouchPoint> points;
    const int n = static_cast<int>(lua_objlen(L, 2));
    // Takes complete groups of three and ignores a remainder: with 7 values, i runs through 1 and
    // 4, which gives two fingers.
    for (int i = 1; i + 2 <= n; i += 3) {
        ios::TouchPoint point;
        lua_rawgeti(L, 2, i);
        lua_rawgeti(L, 2, i + 1);
        lua_rawgeti(L, 2, i + 2);
        point.id = static_cast<intptr_t>(lua_tointeger(L, -3));
        point.x = static_cast<float>(lua_tonumber(L, -2));
        // The view counts y from the top, the script from the bottom: with a view height of 640, y
        // = 100 becomes 540.
        point.y = static_cast<float>(ScriptFixture::scriptViewHeight() - lua_tonumber(L, -1));
        lua_pop(L, 3);
        points.push_back(point);
    }
    ios::View* view = s_fixture->scriptView();
    // A view tracks a single finger unless this is on, so the further points of the list would be
    // lost.
    view->setMultipleTouchEnabled(true);
    view->injectTouches(static_cast<ios::TouchPhase>(phase), points);
    return 0;
}

// test.key(code, pressed): a key event (engine key code) through the director's dispatcher.
int fixtureKey(lua_State* L)
{
    // The event lives on the stack, which suffices as long as listeners use it during the
    // dispatch. A missing second argument counts as false, so the key is released.
    rook::EventKeyboard event(static_cast<rook::EventKeyboard::KeyCode>(luaL_checkinteger(L, 1)),
                              lua_toboolean(L, 2) != 0);
    rook::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    return 0;
}

// test.accelerate(x, y, z, timestamp): one sample from the motion sensor.
int fixtureAccelerate(lua_State* L)
{
    ios::AccelerometerData sample;
    sample.acceleration.x = luaL_checknumber(L, 1);
    sample.acceleration.y = luaL_checknumber(L, 2);
    sample.acceleration.z = luaL_checknumber(L, 3);
    sample.timestamp = luaL_optnumber(L, 4, 0);
    ios::MotionManager::injectAccelerometerSample(sample);
    return 0;
}

// test.type(text), test.backspace(): keyboard text and a deletion given to the view that has the
// keyboard (the first responder among the GL view and its subviews), as the system would;
// each answers whether some view had the keyboard.
ios::View* fixtureFirstResponder(ios::View* view)
{
    // The view itself is asked before its subviews, and those depth first; null means that none of
    // them has the keyboard.
    if (view->isFirstResponder())
        return view;
    for (ios::View* child : view->subviews())
        if (ios::View* found = fixtureFirstResponder(child))
            return found;
    return nullptr;
}

int fixtureType(lua_State* L)
{
    ios::View* responder = fixtureFirstResponder(s_fixture->scriptView());
    // Without a responder the text argument isn't read and the answer is false.
    lua_pushboolean(L, responder && responder->injectText(luaL_checkstring(L, 1)));
    return 1;
}

int fixtureBackspace(lua_State* L)
{
    ios::View* responder = fixtureFirstResponder(s_fixture->scriptView());
    lua_pushboolean(L, responder && responder->injectDeleteBackward());
    return 1;
}

// test.png(path, width, height, r, g, b): a solid opaque image in the bundle's src/.
int fixturePng(lua_State* L)
{
    const std::string path = luaL_checkstring(L, 1);
    const int width = static_cast<int>(luaL_checkinteger(L, 2));
    const int height = static_cast<int>(luaL_checkinteger(L, 3));
    Bytes pixels;
    for (int i = 0; i < width * height; ++i) {
        // Values are cut to a byte, so 256 becomes 0. Pixels are four bytes each, with alpha fixed
        // at 255.
        pixels.push_back(static_cast<unsigned char>(luaL_checkinteger(L, 4)));
        pixels.push_back(static_cast<unsigned char>(luaL_checkinteger(L, 5)));
        pixels.push_back(static_cast<unsigned char>(luaL_checkinteger(L, 6)));
        pixels.push_back(255);
    }
    const Bytes png = encodePng(pixels, width, height, 4);
    s_bundle->write("src/" + path, std::string(png.begin(), png.end()));
    return 0;
}
// The colours {r, g, b} of the table at `index`, three bytes each.
Bytes fixtureColours(lua_State* L, int index)
{
    // The index must be positive: values are pushed while it is in use, and a negative index would
    // then point elsewhere. An entry that isn't a table raises an error, while a missing channel
    // reads as 0.
    luaL_checktype(L, index, LUA_TTABLE);
    Bytes rgb;
    const int n = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        luaL_checktype(L, -1, LUA_TTABLE);
        for (int c = 1; c <= 3; ++c) {
            lua_rawgeti(L, -1, c);
            rgb.push_back(static_cast<unsigned char>(lua_tointeger(L, -1)));
            // Takes the channel off again so that the colour's table is back at -1 for the next
            // one.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return rgb;
}

// test.png_cells(path, cellWidth, cellHeight, {{r, g, b}, ...}): an opaque image in the bundle's
// src/ of solid cells side by side, the first on the left.
int fixturePngCells(lua_State* L)
{
    const std::string path = luaL_checkstring(L, 1);
    const int cellWidth = static_cast<int>(luaL_checkinteger(L, 2));
    const int cellHeight = static_cast<int>(luaL_checkinteger(L, 3));
    const Bytes colours = fixtureColours(L, 4);
    const int cells = static_cast<int>(colours.size() / 3);
    Bytes pixels;
    // Rows run from top to bottom, and within a row each cell repeats its colour. Red and blue
    // with a cell width of 2 give the row red, red, blue, blue, in an image 4 pixels wide.
    for (int y = 0; y < cellHeight; ++y)
        for (int cell = 0; cell < cells; ++cell)
            for (int x = 0; x < cellWidth; ++x) {
                pixels.insert(pixels.end(), colours.begin() + cell * 3, colours.begin() + cell * 3 + 3);
                pixels.push_back(255);
            }
    const Bytes png = encodePng(pixels, cellWidth * cells, cellHeight, 4);
    s_bundle->write("src/" + path, std::string(png.begin(), png.end()));
    return 0;
}

// test.tga(path, width, height, {{r, g, b}, ...}): an uncompressed 24-bit TGA image in the
// bundle's src/, its pixels in file order (the bottom row first).
int fixtureTga(lua_State* L)
{
    const std::string path = luaL_checkstring(L, 1);
    const auto width = static_cast<uint16_t>(luaL_checkinteger(L, 2));
    const auto height = static_cast<uint16_t>(luaL_checkinteger(L, 3));
    Bytes bgr = fixtureColours(L, 4);
    // TGA stores blue first, so the outer channels change places: {255, 128, 0} is written as 0,
    // 128, 255.
    for (size_t i = 0; i + 2 < bgr.size(); i += 3)
        std::swap(bgr[i], bgr[i + 2]);
    const Bytes tga = makeTga(2, width, height, 24, 0, bgr);
    s_bundle->write("src/" + path, std::string(tga.begin(), tga.end()));
    return 0;
}

// test.on_engine_thread(): whether the calling code runs on the thread that runs the frames.
int fixtureOnEngineThread(lua_State* L)
{
    // SetUp notes the thread it runs on, and the test's frames run on that same thread.
    lua_pushboolean(L, std::this_thread::get_id() == s_engineThread);
    return 1;
}

} // namespace

// Path of a file below tests/scripts in the source tree; scripts are run from there, not copied
// into the bundle.
std::string scriptTestPath(const std::string& relativePath)
{
    return sourcePath("tests/scripts/" + relativePath);
}

void ScriptFixture::SetUp()
{
    // The folders are set before the base fixture starts the director, so whatever is looked up
    // from then on falls into this test's own folders.
    ios::Bundle::setMainBundlePath(bundle.path());
    ios::setDocumentsDirectory(writable.path() + "Documents");
    DirectorFixture::SetUp();
    // The helpers read these pointers, so they must be set before the first script runs.
    s_fixture = this;
    s_engineThread = std::this_thread::get_id();
    s_bundle = &bundle;
    s_writable = &writable;
    log = std::make_unique<LogCapture>();
    s_log = log.get();

    rook::FileUtils* files = rook::FileUtils::getInstance();
    files->setWritablePath(writable.path());
    // Tried in order: the downloaded tree wins over the bundle's "src", as it does for a game that
    // has updated its scripts.
    files->setSearchPaths({writable.path() + "upgrade/src", writable.path() + "upgrade", "src"});

    engine = rook::LuaEngine::getInstance();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    stack = engine->getLuaStack();
    // Registers the bindings in the new state; it has to come before any script that uses them.
    lua_module_register(stack->getLuaState());
    stack->setXXTEAKeyAndSignFromConfiguration();
    // Lets scripts require the shared modules in tests/scripts/lib.
    stack->addSearchPath((scriptTestPath("") + "lib").c_str());

    lua_State* state = stack->getLuaState();
    static const luaL_Reg helpers[] = {
        {"write", fixtureWrite},
        {"exists", fixtureExists},
        {"scramble", fixtureScramble},
        {"sign", fixtureSign},
        {"log_contains", fixtureLogContains},
        {"log_clear", fixtureLogClear},
        {"frame", fixtureFrame},
        {"pixel", fixturePixel},
        {"png", fixturePng},
        {"png_cells", fixturePngCells},
        {"tga", fixtureTga},
        {"touch", fixtureTouch},
        {"key", fixtureKey},
        {"accelerate", fixtureAccelerate},
        {"type", fixtureType},
        {"backspace", fixtureBackspace},
        {"on_engine_thread", fixtureOnEngineThread},
        {nullptr, nullptr},
    };
    // luaL_register creates the global table test and leaves it on the stack. The manifest path is
    // stored in it at -2, and the final lua_pop leaves the stack as it was.
    luaL_register(state, "test", helpers);
#ifdef ROOK_BINDINGS_MANIFEST
    lua_pushstring(state, ROOK_BINDINGS_MANIFEST);
    lua_setfield(state, -2, "manifest");
#endif
    lua_pop(state, 1);
}

void ScriptFixture::TearDown()
{
    // The touch records of the test's nodes, and the touch dispatch they are in, stay until
    // scripts remove them (the engine reset even takes the dispatch's listener away): gone, they
    // let the next test start both managers afresh, as in a new process.
    if (rook::LuaNodeManager* nodes = rook::LuaNodeManager::peekInstance()) {
        // The loop walks a copy, because removeLuaNode changes the manager's own list.
        const rook::Vector<rook::LuaEventNode*> records = nodes->getRecords();
        for (rook::LuaEventNode* record : records) {
            record->setTouchEnabled(false);
            rook::LuaNodeManager::getInstance()->removeLuaNode(record);
        }
    }
    // The director and its scene go while the script engine still exists, so that dying nodes can
    // release their handlers and empty their script twins.
    DirectorFixture::TearDown();
    // The editor formats' managers and caches hold what this test's files described.
    rookstudio::ActionManagerEx::destroyInstance();
    rookstudio::ArmatureDataManager::destroyInstance();
    rookstudio::SceneReader::destroyInstance();
    rookstudio::GUIReader::destroyInstance();
    rook::RSLoader::destroyInstance();
    // Ends the capture before the engine goes, so messages from the engine's destruction aren't
    // recorded.
    log.reset();
    s_log = nullptr;
    // The members engine and stack point to destroyed objects from here on; the next SetUp fetches
    // new ones.
    rook::ScriptEngineManager::destroyInstance();
    // Drops the search paths and the writable path that SetUp gave to this instance.
    rook::FileUtils::destroyInstance();
    ios::Bundle::setMainBundlePath("");
    ios::setDocumentsDirectory("");
    s_fixture = nullptr;
}

lua_State* ScriptFixture::L() const { return stack->getLuaState(); }

namespace {
// Installs the error recorder as the scripts' error handler for one run, unless the script
// defines its own.
void fixtureInstallRecorder(lua_State* state)
{
    // Without this, an error of an earlier run in the same test would be reported again. The
    // global is also set anew for each run, as a script may have replaced it.
    s_scriptError.clear();
    lua_pushcfunction(state, fixtureRecordError);
    lua_setglobal(state, "__G__TRACKBACK__");
}
} // namespace

// Runs a file below tests/scripts and returns the recorded error, or an empty string on success.
std::string ScriptFixture::runScript(const std::string& relativePath)
{
    fixtureInstallRecorder(L());
    const std::string path = scriptTestPath(relativePath);
    const int result = engine->executeScriptFile(path.c_str());
    // Covers a run that failed without reaching the recorder, for example because the script
    // installed its own handler. A recorded traceback takes precedence, as it says more.
    if (s_scriptError.empty() && result != 0)
        s_scriptError = "executeScriptFile(" + path + ") returned " + std::to_string(result);
    return s_scriptError;
}

// Runs a piece of code in the fixture's state, so globals set by one call are there for the next.
std::string ScriptFixture::runString(const std::string& code)
{
    fixtureInstallRecorder(L());
    lua_State* state = L();
    // Code that doesn't compile never runs, so the recorder isn't called: the compiler's message
    // is taken from the stack, which is then emptied, and returned directly.
    if (luaL_loadstring(state, code.c_str()) != 0) {
        std::string message = lua_tostring(state, -1);
        lua_settop(state, 0);
        return message;
    }
    // Calls the chunk just loaded on top of the stack with no arguments. Its result is ignored;
    // failure shows only through the recorder.
    stack->executeFunction(0);
    // Removes what the run left on the stack, so the test goes on with an empty one.
    stack->clean();
    return s_scriptError;
}

} // namespace rooktest
