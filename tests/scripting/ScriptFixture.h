// A script engine on a headless director, over a temporary bundle and writable tree, with
// the engine log captured. Script tests are Lua files under tests/scripts/ run through the
// real engine: a script fails by raising an error.
//
// Search paths, as the application sets them: <writable>upgrade/src, <writable>upgrade,
// then the bundle's src. Scripts reach the test through the global table "test":
//   test.write(where, path, bytes)   where is "bundle" or "upgrade"
//   test.exists(where, path)
//   test.scramble(bytes, key)        the scrambled form of a chunk
//   test.sign(bytes)                 the signed form (sign + XXTEA with the script key)
//   test.log_contains(text), test.log_clear()
//   test.frame([dt])                 one director frame
//   test.pixel(x, y)                 r, g, b, a of the frame buffer (bottom-left origin)
//   test.png(path, w, h, r, g, b)    a solid image in the bundle's src/
//   test.png_cells(path, w, h, {{r, g, b}, ...})  solid w x h cells side by side, as a PNG
//   test.tga(path, w, h, {{r, g, b}, ...})        a 24-bit TGA, pixels bottom row first
//   test.touch(phase, {id, x, y, ...}) fingers through the view ("began", "moved", ...)
//   test.key(code, pressed)          a key event through the director's dispatcher
//   test.accelerate(x, y, z[, t])    an accelerometer sample from the motion sensor
//   test.type(text), test.backspace() keyboard input to the view that has the keyboard
//   test.on_engine_thread()          whether the caller runs on the thread of the frames
//   test.manifest                    the generator's description of every bound row (a Lua
//                                    file), in the tests of the script bindings
#pragma once

#include <memory>
#include <string>

#include "tests/support/DirectorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

struct lua_State;

namespace rook {
class LuaEngine;
class LuaStack;
} // namespace rook

namespace rooktest {

class ScriptFixture : public DirectorFixture {
public:
    // For the script helpers: one frame, and a pixel of the view.
    void scriptFrame(double dt) { frame(dt); }
    RGBA scriptPixel(int x, int y) { return pixel(x, y); }
    rook::RKEAGLView* scriptView() { return view; }
    static int scriptViewHeight() { return kViewHeight; }

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a Lua file (relative to tests/scripts/) through the engine; the error text with
    // its trace, or "" when it ran through.
    std::string runScript(const std::string& relativePath);
    // Runs script text; the error text, or "".
    std::string runString(const std::string& code);

    lua_State* L() const;

    TempDir bundle;
    TempDir writable;
    // Made after the director, whose console takes over the log sink when it starts.
    std::unique_ptr<LogCapture> log;
    rook::LuaEngine* engine = nullptr;
    rook::LuaStack* stack = nullptr;
};

// The path of a file under tests/scripts/.
std::string scriptTestPath(const std::string& relativePath);

} // namespace rooktest

#define EXPECT_SCRIPT_OK(call)                 \
    do {                                       \
        const std::string scriptError = (call); \
        EXPECT_EQ(scriptError, "");            \
    } while (0)
