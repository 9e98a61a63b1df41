// Process entry of the client.
//
//   rook-client [--bundle DIR] [--writable DIR] [--frames N] [--screenshot FILE]
//               [--size WxH] [--no-jit] [--version] [--help]
//
// The bundle is the game's read-only tree (default: the bundled samples/demo), the writable
// directory its per-user data. With DISPLAY set the game shows in an X11 window (mouse and
// keyboard arrive as touches and text); otherwise it renders headless. --frames stops after N
// frames, --screenshot writes the last frame as PNG. --no-jit (or ROOK_NO_JIT=1 in the
// environment) runs the scripts without the trace compiler, in the interpreter alone, as on iOS.
//
// Exit status: 0 after a run; 2 for a bad option or a bundle without an entry script, checked
// before anything starts; 1 when no GL surface can be made, the screenshot cannot be written,
// or (with --frames) the entry script fails to load or raises an error.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/Screenshot.h"
#include "ios/Application.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "ios/RunLoop.h"
#include "ios/Screen.h"
#include "ios/Window.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/RKES2Renderer.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"

#ifndef ROOK_DEFAULT_BUNDLE
#define ROOK_DEFAULT_BUNDLE "samples/demo"
#endif

namespace {

struct Options {
    std::string bundle = ROOK_DEFAULT_BUNDLE;
    std::string writable;
    long frames = -1;
    std::string screenshot;
    int width = 960;
    int height = 640;
    bool noJit = false;
};

void usage(FILE* to)
{
    fprintf(to,
            "usage: rook-client [--bundle DIR] [--writable DIR] [--frames N] [--screenshot FILE]"
            " [--size WxH] [--no-jit] [--version] [--help]\n"
            "  --bundle DIR       the game's bundle, with its entry script src_64bit/main_64bit.lua or\n"
            "                     src/main.lua (default: %s)\n"
            "  --writable DIR     the game's writable data (default: $XDG_DATA_HOME/rook, else\n"
            "                     ~/.local/share/rook)\n"
            "  --frames N         stop after N frames; exit status 1 when the entry script failed\n"
            "  --screenshot FILE  write the last frame as PNG when stopping\n"
            "  --size WxH         the view's size in points (default: 960x640, at most 8192x8192)\n"
            "  --no-jit           run the scripts without the trace compiler, as on iOS (also:\n"
            "                     ROOK_NO_JIT=1 in the environment)\n"
            "  --version          print the version and exit\n"
            "  --help             print this and exit\n"
            "Headless unless DISPLAY is set; then the game shows in an X11 window.\n",
            ROOK_DEFAULT_BUNDLE);
}

// A whole positive decimal number up to `limit`, nothing before or after it.
bool parsePositive(const char* text, const char* stop, long limit, long& out)
{
    if (text == stop || !isdigit(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno || end != stop || value < 1 || value > limit)
        return false;
    out = value;
    return true;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                fprintf(stderr, "rook-client: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--bundle") {
            if (!value(o.bundle))
                return false;
        } else if (arg == "--writable") {
            if (!value(o.writable))
                return false;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot))
                return false;
        } else if (arg == "--frames") {
            if (!value(v))
                return false;
            if (!parsePositive(v.c_str(), v.c_str() + v.size(), LONG_MAX, o.frames)) {
                fprintf(stderr, "rook-client: --frames needs a positive number, not '%s'\n", v.c_str());
                return false;
            }
        } else if (arg == "--no-jit") {
            o.noJit = true;
        } else if (arg == "--size") {
            if (!value(v))
                return false;
            const size_t x = v.find('x');
            long width = 0, height = 0;
            if (x == std::string::npos || !parsePositive(v.c_str(), v.c_str() + x, 8192, width) ||
                !parsePositive(v.c_str() + x + 1, v.c_str() + v.size(), 8192, height)) {
                fprintf(stderr, "rook-client: --size needs WIDTHxHEIGHT (1 to 8192 each), not '%s'\n", v.c_str());
                return false;
            }
            o.width = static_cast<int>(width);
            o.height = static_cast<int>(height);
        } else {
            fprintf(stderr, "rook-client: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return false;
        }
    }
    return true;
}

// A relative directory, taken from the current directory once, at start-up: the engine and the
// hot update join paths to the writable directory and hand them to other code as they stand.
std::string absolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char* current = getcwd(nullptr, 0);
    if (!current)
        return path;
    const std::string absolute = std::string(current) + "/" + path;
    free(current);
    return absolute;
}

// The one application object of the process.
AppDelegate s_application;

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("%s\n", ROOK_VERSION_STRING);
            return 0;
        }
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
    }
    Options options;
    if (!parse(argc, argv, options))
        return 2;

    if (!options.writable.empty())
        ios::setDocumentsDirectory(absolutePath(options.writable));
    // A bundle the game cannot start from is refused before anything starts (else: a black
    // screen, and headless a run that never ends).
    struct stat bundleStat {};
    if (stat(options.bundle.c_str(), &bundleStat) != 0) {
        if (errno == ENOENT)
            fprintf(stderr, "rook-client: the bundle %s does not exist\n", options.bundle.c_str());
        else
            fprintf(stderr, "rook-client: the bundle %s cannot be read (%s)\n", options.bundle.c_str(), strerror(errno));
        return 2;
    }
    if (!S_ISDIR(bundleStat.st_mode)) {
        fprintf(stderr, "rook-client: the bundle %s is not a directory\n", options.bundle.c_str());
        return 2;
    }
    if (AppDelegate::findEntryScript(options.bundle, ios::documentsDirectory()).empty()) {
        fprintf(stderr, "rook-client: the bundle %s has no entry script (%s/%s or %s/%s)\n", options.bundle.c_str(),
                "src_64bit", AppDelegate::kEntryScript64, "src", AppDelegate::kEntryScript32);
        return 2;
    }

    if (options.noJit)
        rook::LuaStack::setTraceCompilerAllowed(false);
    ios::Bundle::setMainBundlePath(options.bundle);
    ios::Screen::main().setBounds(static_cast<float>(options.width), static_cast<float>(options.height));

    rook::log("%s", ROOK_VERSION_STRING);

    static AppController controller;
    if (!controller.didFinishLaunching(true)) {
        rook::log("rook-client: no GL surface");
        return 1;
    }
    // The scripts' own messages above say why; a run meant to end by itself ends at once, with
    // a failure status that scripts and CI notice.
    if (options.frames > 0 && !s_application.entryScriptRan()) {
        fprintf(stderr, "rook-client: the entry script %s failed (see the errors above)\n",
                s_application.entryScript().c_str());
        // What the scripts made goes now, while the engine still stands (left in the pool, it
        // would go only with the application object, after every other static); what they hold
        // goes with their state, as at the director's end.
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        rook::ScriptEngineManager::destroyInstance();
        return 1;
    }

    // Once per run-loop pass, between frames: stop after --frames, or when the window closes.
    bool ending = false;
    ios::RunLoop::main().addSource([&] {
        if (ending)
            return;
        rook::Director* director = rook::Director::getInstance();
        const bool enough = options.frames > 0 && director->getTotalFrames() >= static_cast<unsigned>(options.frames);
        const bool closed = controller.window() && controller.window()->closeRequested();
        if (!enough && !closed)
            return;
        ending = true;
        ios::Application::shared().willTerminate();
        if (!options.screenshot.empty()) {
            // The last frame is still in the view's frame buffer.
            rook::RKEAGLView* view = controller.view();
            glBindFramebuffer(GL_FRAMEBUFFER, view->renderer()->defaultFrameBuffer());
            if (!saveFrameBufferAsPNG(view->renderer()->backingWidth(), view->renderer()->backingHeight(),
                                      options.screenshot)) {
                rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
                exit(1);
            }
        }
        // Takes effect at the next frame, which ends the process.
        director->end();
    });
    ios::RunLoop::main().run();
    return 0;
}
