// Process entry of the client.
//
//   rook-client [--bundle DIR] [--writable DIR] [--frames N] [--screenshot FILE]
//               [--size WxH] [--version]
//
// The bundle is the game's read-only tree (default: the bundled samples/demo), the writable
// directory its per-user data. With DISPLAY set the game shows in an X11 window (mouse and
// keyboard arrive as touches and text); otherwise it renders headless. --frames stops after N
// frames, --screenshot writes the last frame as PNG.
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/Screenshot.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "ios/RunLoop.h"
#include "ios/Screen.h"
#include "ios/Window.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/RKES2Renderer.h"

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
};

void usage()
{
    fprintf(stderr,
            "usage: rook-client [--bundle DIR] [--writable DIR] [--frames N] [--screenshot FILE]"
            " [--size WxH] [--version]\n");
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
            char* end = nullptr;
            errno = 0;
            o.frames = strtol(v.c_str(), &end, 10);
            if (errno || !end || *end || o.frames < 1) {
                fprintf(stderr, "rook-client: --frames needs a positive number\n");
                return false;
            }
        } else if (arg == "--size") {
            if (!value(v))
                return false;
            if (sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1 ||
                o.width > 8192 || o.height > 8192) {
                fprintf(stderr, "rook-client: --size needs WIDTHxHEIGHT\n");
                return false;
            }
        } else {
            usage();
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
    }
    Options options;
    if (!parse(argc, argv, options))
        return 2;

    ios::Bundle::setMainBundlePath(options.bundle);
    if (!options.writable.empty())
        ios::setDocumentsDirectory(absolutePath(options.writable));
    ios::Screen::main().setBounds(static_cast<float>(options.width), static_cast<float>(options.height));

    rook::log("%s", ROOK_VERSION_STRING);

    static AppController controller;
    if (!controller.didFinishLaunching(true)) {
        rook::log("rook-client: no GL surface");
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
        if (!options.screenshot.empty()) {
            // The last frame is still in the view's frame buffer.
            rook::RKEAGLView* view = controller.view();
            glBindFramebuffer(GL_FRAMEBUFFER, view->renderer()->defaultFrameBuffer());
            if (!saveFrameBufferAsPNG(view->renderer()->backingWidth(), view->renderer()->backingHeight(),
                                      options.screenshot))
                exit(1);
        }
        // Takes effect at the next frame, which ends the process.
        director->end();
    });
    ios::RunLoop::main().run();
    return 0;
}
