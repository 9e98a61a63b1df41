// Runs the rook-client program itself: headless, and in a real X11 window under Xvfb.
#include <gtest/gtest.h>

#include <png.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rook/network/UpdateInstaller.h"
#include "tests/support/ForkedChildren.h"
#include "tests/support/SelfSignedCertificate.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

std::string clientPath() { return ROOK_CLIENT_PATH; }

// Starts argv with DISPLAY set to `display` (empty: unset), in the directory `cwd` (empty: this
// one); returns its pid or -1. With an `output` descriptor, standard output and standard error
// go there (in the order written). `extraEnv` ("NAME=value") replaces or adds variables.
pid_t spawn(std::vector<std::string> args, const std::string& display, const std::string& cwd, int output,
            const std::vector<std::string>& extraEnv)
{
    auto replaced = [&](const std::string& entry) {
        for (const std::string& extra : extraEnv)
            if (entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0)
                return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && !replaced(*e))
            env.push_back(*e);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, 1);
        posix_spawn_file_actions_adddup2(&actions, output, 2);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs argv as spawn starts it and waits for it; returns the exit status or -1. With `output`,
// what it wrote.
int run(std::vector<std::string> args, const std::string& display, const std::string& cwd = "",
        std::string* output = nullptr, const std::vector<std::string>& extraEnv = {})
{
    FILE* captured = output ? tmpfile() : nullptr;
    const pid_t pid = spawn(std::move(args), display, cwd, captured ? fileno(captured) : -1, extraEnv);
    int status = 0;
    const bool exited = pid > 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status);
    if (captured) {
        output->clear();
        rewind(captured);
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, captured)) > 0;)
            output->append(chunk, n);
        fclose(captured);
    }
    return exited ? WEXITSTATUS(status) : -1;
}

// The lines of a text (without their line feeds).
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

struct Png {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool readPng(const std::string& path, Png& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// The bundled sample's scene: a blue tiled floor over the whole view, the red ball, the green
// dots and the orange button. Colours are told apart by their dominant channel, so the
// blending at the images' edges does not matter.
void expectSampleScene(const Png& png, unsigned width, unsigned height)
{
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    size_t floor = 0, red = 0, green = 0, orange = 0, black = 0;
    for (size_t i = 0; i < png.rgba.size(); i += 4) {
        const int r = png.rgba[i], g = png.rgba[i + 1], b = png.rgba[i + 2];
        if (b > 70 && b > r + 30 && b > g + 20)
            ++floor;
        else if (r > 150 && g < 110 && b < 100)
            ++red;
        else if (g > 150 && r < 130 && b < 150)
            ++green;
        else if (r > 180 && g > 100 && g < 150 && b < 70)
            ++orange;
        else if (r + g + b < 20)
            ++black;
    }
    const size_t total = png.rgba.size() / 4;
    EXPECT_GT(floor, total / 2) << "the floor covers most of the view";
    EXPECT_GT(red, 500u) << "the ball";
    EXPECT_GT(green, 6 * 200u) << "six dots";
    EXPECT_GT(orange, 2000u) << "the button";
    EXPECT_LT(black, total / 100) << "nothing left uncovered";
}

} // namespace

TEST(ClientRun, HeadlessRunsTheSampleAndExitsZero)
{
    rooktest::TempDir dir;
    const std::string shot = dir.path() + "shot.png";
    ASSERT_EQ(run({clientPath(), "--frames", "3", "--size", "320x200", "--writable", dir.path() + "w",
                   "--screenshot", shot},
                  ""),
              0);
    Png png;
    ASSERT_TRUE(readPng(shot, png));
    expectSampleScene(png, 320, 200);
}

// The hot update joins paths to the writable directory: given relative, it is made absolute.
TEST(ClientRun, ARelativeWritableDirectoryIsTakenFromTheCurrentDirectory)
{
    rooktest::TempDir dir;
    dir.write("bundle/src/main.lua", "local w = rk.FileUtils:getInstance():getWritablePath()\n"
                                     "local file = io.open(w .. 'seen.txt', 'w')\n"
                                     "file:write(w, '\\n', rk.AssetsManagerEx:create('none', w .. 'upgrade'):getStoragePath())\n"
                                     "file:close()\n");
    ASSERT_EQ(run({clientPath(), "--frames", "2", "--size", "64x64", "--bundle", dir.path() + "bundle", "--writable",
                   "w"},
                  "", dir.path()),
              0);
    std::ifstream seen(dir.path() + "w/seen.txt");
    std::string writable, storage;
    std::getline(seen, writable);
    std::getline(seen, storage);
    EXPECT_EQ(writable, dir.path() + "w/");
    EXPECT_EQ(storage, dir.path() + "w/upgrade/");
}

TEST(ClientRun, BadArgumentsAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;  // the start of the first line of the output
    };
    const Case cases[] = {
        {{"--frames", "0"}, 2, "rook-client: --frames needs a positive number, not '0'"},
        {{"--frames", "12abc"}, 2, "rook-client: --frames needs a positive number"},
        {{"--frames", "-3"}, 2, "rook-client: --frames needs a positive number"},
        {{"--frames"}, 2, "rook-client: --frames needs a value"},
        {{"--no-such-option"}, 2, "rook-client: unknown option '--no-such-option'"},
        {{"--size", "abc"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "100x100x"}, 2, "rook-client: --size needs WIDTHxHEIGHT (1 to 8192 each), not '100x100x'"},
        {{"--size", "100x"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "x100"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "0x100"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "8193x100"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "+100x100"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--size", "100x 100"}, 2, "rook-client: --size needs WIDTHxHEIGHT"},
        {{"--version"}, 0, "rook-"},
        {{"--help"}, 0, "usage: rook-client [--bundle DIR]"},
        {{"--frames", "3", "--help"}, 0, "usage: rook-client [--bundle DIR]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {clientPath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        std::string output;
        EXPECT_EQ(run(args, "", "", &output), c.status);
        EXPECT_EQ(output.rfind(c.said, 0), 0u) << output;
    }
    std::string help;
    ASSERT_EQ(run({clientPath(), "--help"}, "", "", &help), 0);
    for (const char* option : {"--bundle", "--writable", "--frames", "--screenshot", "--size", "--no-jit", "--version"})
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

// --no-jit, or ROOK_NO_JIT with a value other than "" and "0", runs the scripts in the
// interpreter alone, as on iOS: the compiler is off from the start, a script cannot switch it on,
// and the protobuf module keeps its functions in C (it makes script functions for the compiler
// only where it runs).
TEST(ClientRun, TheJitSwitchRunsTheScriptsInTheInterpreter)
{
    rooktest::TempDir dir;
    dir.write("bundle/src/main.lua",
              "local on = pcall(jit.on)\n"
              "local file = io.open(rk.FileUtils:getInstance():getWritablePath() .. 'jit.txt', 'w')\n"
              "file:write(tostring(jit.status()), ' ', tostring(on), ' ',\n"
              "           debug.getinfo(_G['protobuf.c'].encode, 'S').what, ' ',\n"
              "           debug.getinfo(_G['protobuf.c'].decode, 'S').what)\n"
              "file:close()\n");
    struct Case {
        std::vector<std::string> args;
        const char* environment; // ROOK_NO_JIT=...
        const char* seen;
    };
    const Case cases[] = {
        {{}, "ROOK_NO_JIT=", "true true Lua Lua"},
        {{}, "ROOK_NO_JIT=0", "true true Lua Lua"},
        {{"--no-jit"}, "ROOK_NO_JIT=", "false false C C"},
        {{}, "ROOK_NO_JIT=1", "false false C C"},
        {{"--no-jit"}, "ROOK_NO_JIT=0", "false false C C"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string writable = dir.path() + "w" + std::to_string(n++);
        std::vector<std::string> args = {clientPath(), "--frames", "2", "--size", "64x64", "--bundle",
                                         dir.path() + "bundle", "--writable", writable};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(std::string(c.environment) + (c.args.empty() ? "" : " --no-jit"));
        std::string output;
        ASSERT_EQ(run(args, "", "", &output, {c.environment}), 0) << output;
        std::ifstream seen(writable + "/jit.txt");
        std::string line;
        std::getline(seen, line);
        EXPECT_EQ(line, c.seen);
    }
}

// A bundle the game cannot start from is refused with one line and status 2 before anything
// starts; the entry script may come from the update in the writable path.
TEST(ClientRun, ABundleWithoutAnEntryScriptIsRefused)
{
    rooktest::TempDir dir;
    dir.write("empty/.keep", "");
    dir.write("other/src/other.lua", "-- not the entry script");
    const std::string file = dir.write("a-file", "not a directory");
    dir.write("scripts-in-update/res/readme.txt", "");
    dir.write("updated/upgrade/src/main.lua", "-- the update's entry script");
    struct Case {
        std::string bundle;
        const char* writable;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {dir.path() + "missing", "w", 2, "does not exist"},
        {file, "w", 2, "is not a directory"},
        {dir.path() + "empty", "w", 2, "has no entry script (src_64bit/main_64bit.lua or src/main.lua)"},
        {dir.path() + "other", "w", 2, "has no entry script"},
        {dir.path() + "scripts-in-update", "w", 2, "has no entry script"},
        {dir.path() + "scripts-in-update", "updated", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle + " " + c.writable);
        std::string output;
        EXPECT_EQ(run({clientPath(), "--bundle", c.bundle, "--writable", dir.path() + c.writable, "--frames", "1"}, "",
                      "", &output),
                  c.status);
        if (c.said) {
            const std::vector<std::string> said = lines(output);
            ASSERT_EQ(said.size(), 1u) << output;
            EXPECT_EQ(said[0].rfind("rook-client: the bundle " + c.bundle + " ", 0), 0u) << output;
            EXPECT_NE(said[0].find(c.said), std::string::npos) << output;
        }
    }
}

// An entry script that does not compile, or raises an error, ends a --frames run with status 1;
// the log shows the compiler's message with the file and the line first.
TEST(ClientRun, AFailingEntryScriptEndsAFramesRunWithAFailure)
{
    struct Case {
        const char* script;
        const char* cause;
    };
    const Case cases[] = {
        {"local x = 1\nlocal y = = 2\n", "src/main.lua\"]:2: unexpected symbol near '='"},
        {"local x = 1\n\nerror('broken on purpose')\n", "src/main.lua\"]:3: broken on purpose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        rooktest::TempDir dir;
        dir.write("bundle/src/main.lua", c.script);
        std::string output;
        EXPECT_EQ(run({clientPath(), "--bundle", dir.path() + "bundle", "--writable", dir.path() + "w", "--frames", "50"},
                      "", "", &output),
                  1);
        const std::vector<std::string> said = lines(output);
        auto at = [&](const std::string& text) {
            for (size_t i = 0; i < said.size(); ++i)
                if (said[i].find(text) != std::string::npos)
                    return i;
            return said.size();
        };
        EXPECT_LT(at(c.cause), said.size()) << output;
        EXPECT_LT(at(c.cause), at("rook-client: the entry script main.lua failed")) << output;
        EXPECT_EQ(said.back(), "rook-client: the entry script main.lua failed (see the errors above)");
    }
}

// The frame interval a script sets becomes the display link's count of frames: NaN and numbers
// beyond int are taken as the nearest count there is (a cast of them was undefined), and the
// frames go on at the interval set after them.
TEST(ClientRun, FrameIntervalsBeyondTheirRangeLeaveTheFramesRunning)
{
    rooktest::TempDir dir;
    dir.write("bundle/src/main.lua",
              "local director = rk.Director:getInstance()\n"
              "local application = rk.Application:getInstance()\n"
              "for _, interval in ipairs({0 / 0, 1e30, -1e30, 2 ^ 31, 1 / 0}) do\n"
              "    director:setAnimationInterval(interval)\n"
              "    application:setAnimationInterval(interval)\n"
              "end\n"
              "director:setAnimationInterval(1 / 60)\n"
              "local frames = 0\n"
              "director:getScheduler():scheduleScriptFunc(function()\n"
              "    frames = frames + 1\n"
              "    if frames == 5 then director:endToLua() end\n"
              "end, 0, false)\n");
    std::string output;
    EXPECT_EQ(run({clientPath(), "--bundle", dir.path() + "bundle", "--writable", dir.path() + "w", "--frames", "50"},
                  "", "", &output),
              0)
        << output;
}

// The process ends with objects still waiting in the frame's autorelease pool (made and taken
// by no owner), each of a kind whose destructor reaches a process-wide registry or service: the
// keyboard's text delegates, the 3D meshes' attribute bindings, the renderer. Whichever way it ends (the script's
// os.exit, the director's end, the view's end, an entry script that raises, the C library's exit
// called through the FFI), it ends with its own status, not a crash.
TEST(ClientRun, EndingWithObjectsInTheFramesPoolExitsCleanly)
{
    struct Kind {
        const char* name;
        const char* make;
    };
    const Kind kinds[] = {
        {"edit box", "rkui.EditBox:create({width = 100, height = 30}, rkui.Scale9Sprite:create())"},
        {"text field", "rkui.TextField:create('type here', 'Arial', 20)"},
        {"3D model", "assert(rk.Sprite3D:create('triangle.obj'))"},
        // Its destructor reaches the director's renderer.
        {"render texture", "assert(rk.RenderTexture:create(32, 32))"},
    };
    struct End {
        const char* name;
        const char* code;
        int status;
        // Whether the engine shuts down (and so releases what it holds) before the process ends.
        bool shutsDown;
    };
    const End ends[] = {
        {"os.exit", "os.exit(0)", 0, false},
        {"os.exit in a frame", "rk.Director:getInstance():getScheduler():scheduleScriptFunc(function()\n"
                               "    MAKE\n    os.exit(0)\nend, 0, false)", 0, false},
        {"director end", "rk.Director:getInstance():endToLua()", 0, true},
        // The view's end is the director's: it ends with the director.
        {"view end", "rk.Director:getInstance():getOpenGLView():endToLua()", 0, true},
        {"entry script error", "error('ends here')", 1, true},
        {"C exit", "local ffi = require('ffi')\nffi.cdef('void exit(int status);')\nffi.C.exit(0)", 0, false},
    };
    for (const Kind& kind : kinds) {
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(kind.name) + ", " + end.name);
            rooktest::TempDir dir;
            std::string code = end.code;
            const size_t make = code.find("MAKE");
            if (make != std::string::npos)
                code.replace(make, 4, kind.make);
            dir.write("bundle/src/main.lua", std::string(kind.make) + "\n" + code + "\n");
            dir.write("bundle/triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\nf 1/1/1 2/1/1 3/1/1\n");
            // An exit that skips the engine's shutdown leaves the script state and the director
            // in place: memory still held then is not a leak.
            std::vector<std::string> env;
            if (!end.shutsDown)
                env.push_back(std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                              ":detect_leaks=0");
            std::string output;
            EXPECT_EQ(run({clientPath(), "--bundle", dir.path() + "bundle", "--writable", dir.path() + "w",
                           "--frames", "5", "--size", "64x64"},
                          "", "", &output, env),
                      end.status)
                << output;
        }
    }
}

// The process ends while the HTTP client sets up TLS connections: the script starts eight
// requests at first and two more every frame, to a TLS server that closes every connection as
// soon as its handshake has ended (so that the client always has handshakes under way). The
// client ends by the director's end (after --frames) or by the script's os.exit, each with
// status 0, never a crash; the script notes each frame how many of its requests are under way,
// which shows that some were at the end. Before the transfer thread was stopped at the end,
// 20 runs of 20 crashed in OpenSSL, whose exit-time cleanup had freed what it was using.
TEST(ClientRun, EndingWhileHttpsRequestsAreSetUpExitsCleanly)
{
    rooktest::TempDir dir;
    rooktest::SelfSignedCertificate certificate;
    ASSERT_TRUE(rooktest::makeSelfSignedCertificate(dir, &certificate));
    rooktest::ServerProcess server;
    const std::string handshakes = dir.path() + "handshakes.log";
    const int port = server.startAndReadPort({"/usr/bin/python3", rooktest::ServerProcess::fixturesDirectory() +
                                              "network/tls_closing_server.py", "--cert", certificate.certificate,
                                              "--key", certificate.key, "--log", handshakes});
    ASSERT_GT(port, 0);
    struct End {
        const char* name;
        const char* frames;
        const char* atFrame; // the script's os.exit, or nil
        // Whether the engine shuts down (and so releases what it holds) before the process ends.
        bool shutsDown;
    };
    const End ends[] = {
        {"the director's end", "30", "nil", true},
        {"os.exit", "60", "20", false},
    };
    constexpr int kRuns = 6;
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        const std::string bundle = dir.path() + end.frames + "/bundle";
        dir.write(std::string(end.frames) + "/bundle/src/main.lua", R"(
            local url = 'https://127.0.0.1:)" + std::to_string(port) + R"(/'
            local exitAt = )" + end.atFrame + R"(
            local noted = rk.FileUtils:getInstance():getWritablePath() .. 'under-way.txt'
            local sent, answered, frames = 0, 0, 0
            local function send()
                local xhr = rk.XMLHttpRequest:new()
                xhr:open('GET', url)
                xhr:registerScriptHandler(function() answered = answered + 1 end)
                xhr:send()
                sent = sent + 1
            end
            for i = 1, 8 do send() end
            rk.Director:getInstance():getScheduler():scheduleScriptFunc(function()
                send()
                send()
                frames = frames + 1
                local out = io.open(noted, 'w')
                out:write(sent - answered)
                out:close()
                if frames == exitAt then os.exit(0) end
            end, 0, false)
        )");
        // An exit that skips the engine's shutdown leaves the script state and the director in
        // place: memory still held then is not a leak.
        std::vector<std::string> env;
        if (!end.shutsDown)
            env.push_back(std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") +
                          ":detect_leaks=0");
        // The runs, three at a time; each bounded.
        const auto writable = [&](int run) { return dir.path() + end.frames + "/w" + std::to_string(run) + "/"; };
        const std::vector<rooktest::ChildEnd> runs = rooktest::runChildren(kRuns, 3, 30000, [&](int run) {
            std::filesystem::create_directories(writable(run));
            FILE* output = fopen((writable(run) + "output.txt").c_str(), "w");
            if (!output)
                return -1;
            const pid_t pid = spawn({clientPath(), "--bundle", bundle, "--writable", writable(run), "--frames",
                                     end.frames, "--size", "64x64"},
                                    "", "", fileno(output), env);
            fclose(output);
            return static_cast<int>(pid);
        });
        const auto exitedWithZero = [](const rooktest::ChildEnd& e) { return e.exited && e.status == 0; };
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), exitedWithZero), kRuns) << rooktest::describeChildEnds(runs);
        for (int run = 0; run < kRuns; ++run) {
            std::ifstream noted(writable(run) + "under-way.txt");
            int underWay = 0;
            EXPECT_TRUE(noted >> underWay) << "the script ran";
            EXPECT_GT(underWay, 0) << "requests under way at the last frame";
        }
    }
    std::ifstream log(handshakes);
    const std::string seen((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Each run's connections reached the server's handshake.
    EXPECT_GE(std::count(seen.begin(), seen.end(), '\n'), 2 * kRuns) << "handshakes the server saw";
}

// The client ends while work under way never ends: a write through the file utilities'
// asynchronous form to a FIFO that no one reads (on the task pool's thread), and the load of a
// sound that is such a FIFO (on an audio decoding thread). Ended by the script's os.exit or by
// the director's end (after --frames), it exits with status 0 once the end's bound has passed,
// without that work. Before, every run hung (killed after 30 s).
TEST(ClientRun, EndingWhileWorkUnderWayNeverEndsExitsAfterTheBound)
{
    rooktest::TempDir dir;
    const std::string fifo = dir.path() + "nobody-reads";
    const std::string sound = dir.path() + "nobody-writes.wav";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(sound.c_str(), 0600), 0);
    struct Work {
        const char* name;
        std::string start;
    };
    const Work works[] = {
        {"a file write", "rk.FileUtils:getInstance():writeStringToFile('never read', '" + fifo + "', function() end)"},
        {"a sound load", "rkexp.AudioEngine:preload('" + sound + "', function() end)"},
    };
    struct End {
        const char* name;
        const char* exitAt; // the frame of the script's os.exit, or nil for the director's end
    };
    const End ends[] = {{"os.exit", "10"}, {"the director's end", "nil"}};
    constexpr int kRuns = 3;
    for (const Work& work : works) {
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(work.name) + ", " + end.name);
            const std::string bundle = dir.path() + "bundle" + std::to_string(&work - works) + end.exitAt;
            dir.write(bundle.substr(dir.path().size()) + "/src/main.lua", work.start + R"(
                local frames, exitAt = 0, )" + end.exitAt + R"(
                rk.Director:getInstance():getScheduler():scheduleScriptFunc(function()
                    frames = frames + 1
                    if frames == exitAt then os.exit(0) end
                end, 0, false)
            )");
            // An exit that skips the engine's shutdown leaves the script state and the director
            // in place, and what the work holds stays with it: memory still held then is not a
            // leak.
            const std::vector<std::string> env = {
                "ALSOFT_DRIVERS=null",
                std::string("ASAN_OPTIONS=") + (getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0"};
            const std::vector<rooktest::ChildEnd> runs = rooktest::runChildren(kRuns, kRuns, 30000, [&](int run) {
                const std::string writable = bundle + "-w" + std::to_string(run) + "/";
                std::filesystem::create_directories(writable);
                FILE* output = fopen((writable + "output.txt").c_str(), "w");
                if (!output)
                    return -1;
                const pid_t pid = spawn({clientPath(), "--bundle", bundle, "--writable", writable, "--frames", "20",
                                         "--size", "64x64"},
                                        "", "", fileno(output), env);
                fclose(output);
                return static_cast<int>(pid);
            });
            const auto exitedWithZero = [](const rooktest::ChildEnd& e) { return e.exited && e.status == 0; };
            EXPECT_EQ(std::count_if(runs.begin(), runs.end(), exitedWithZero), kRuns) << rooktest::describeChildEnds(runs);
        }
    }
}

// An installed update that fails the start is set aside, whatever it holds: a game module that
// compiles but raises as it loads, or only data (no script at all) that the packaged scripts
// refuse. The next start runs the packaged scripts, whose update installs a good version, which
// the start after that runs. The same when the failed start is killed (SIGKILL) while it sets
// the update aside, once it is removing the generation set aside before.
TEST(ClientRun, AnUpdateThatFailsTheStartIsSetAsideAndTheGameUpdatesAgain)
{
    struct Broken {
        const char* what;
        const char* file;  // below the writable directory's update
        const char* content;
    };
    const Broken brokens[] = {
        {"a game module that raises", "src/game.lua", "error('the game module of version 2 is broken')"},
        {"data the packaged scripts refuse", "res/conf.txt", "refused: written for other scripts"},
    };
    for (const Broken& broken : brokens) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(broken.what) +
                         (killed ? ", killed while setting the update aside" : ", set aside"));
            rooktest::TempDir dir;
            rooktest::ServerProcess server;
            const int port = server.startAndReadPort({"/usr/bin/python3", rooktest::ServerProcess::fixturesDirectory() +
                                                      "network/http_server.py", "--root", dir.path() + "served"});
            ASSERT_GT(port, 0);
            const std::string base = "http://127.0.0.1:" + std::to_string(port);
            auto manifest = [&](const std::string& version) {
                return "{\"packageUrl\": \"" + base + "/files/\", \"remoteManifestUrl\": \"" + base +
                       "/project.manifest\", \"remoteVersionUrl\": \"" + base + "/version.manifest\", \"version\": \"" +
                       version + "\", \"assets\": {\"src/game.lua\": {\"md5\": \"game-" + version + "\"}}}";
            };
            // The game: its module, then the update; every step noted in the writable directory, and
            // the run ended once the update has settled.
            dir.write("bundle/src/main.lua", R"(
                local w = rk.FileUtils:getInstance():getWritablePath()
                local function note(text)
                    local file = io.open(w .. 'notes.txt', 'a')
                    file:write(text, '\n')
                    file:close()
                end
                local conf = rk.FileUtils:getInstance():getStringFromFile('conf.txt')
                if conf:find('refused') then error('conf.txt: ' .. conf) end
                note('game ' .. require('game').version)
                local manager = rk.AssetsManagerEx:create('project.manifest', w .. 'upgrade')
                manager:retain()
                local names = {[0] = 'no manifest', 'download failed', 'parse failed', nil, 'latest', nil, nil, nil,
                               'updated', 'incomplete'}
                local listener = rk.EventListenerAssetsManagerEx:create(manager, function(event)
                    local name = names[event:getEventCode()]
                    if name then
                        note(name)
                        rk.Director:getInstance():endToLua()
                    end
                end)
                rk.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
                manager:update()
            )");
            dir.write("bundle/src/game.lua", "return {version = 'packaged'}");
            dir.write("bundle/res/project.manifest", manifest("1.0"));
            dir.write("bundle/res/conf.txt", "the packaged settings");
            dir.write(std::string("w/upgrade/") + broken.file, broken.content);
            dir.write("w/upgrade/project.manifest", manifest("2.0"));
            dir.write("served/version.manifest", manifest("3.0"));
            dir.write("served/project.manifest", manifest("3.0"));
            dir.write("served/files/src/game.lua", "return {version = 'version 3'}");
            const std::vector<std::string> client = {clientPath(), "--bundle", dir.path() + "bundle", "--writable",
                                                     dir.path() + "w", "--frames", "3000", "--size", "64x64"};

            const std::string notes = dir.path() + "w/notes.txt";
            auto start = [&] {
                std::string output;
                const int status = run(client, "", "", &output);
                std::ifstream in(notes);
                const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::remove(notes.c_str());
                return std::make_pair(status, said);
            };
            if (!killed) {
                EXPECT_EQ(start(), std::make_pair(1, std::string())) << "the broken update fails the start";
                std::ifstream aside(dir.path() + "w/upgrade_broken/" + broken.file);
                EXPECT_TRUE(aside.good()) << "kept aside";
            } else {
                // A large generation set aside before, whose removal is under way when the start is
                // killed.
                std::vector<std::string> samples;
                for (int d = 0; d < 100; ++d) {
                    for (int f = 0; f < 200; ++f)
                        dir.write("w/upgrade_broken/d" + std::to_string(d) + "/f" + std::to_string(f), "x");
                    samples.push_back(dir.path() + "w/upgrade_broken/d" + std::to_string(d) + "/f0");
                }
                std::vector<char*> argv;
                for (const std::string& argument : client)
                    argv.push_back(const_cast<char*>(argument.c_str()));
                argv.push_back(nullptr);
                pid_t pid = 0;
                ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
                bool removing = false;
                int status = 0;
                while (!removing && waitpid(pid, &status, WNOHANG) == 0) {
                    for (const std::string& sample : samples)
                        removing = removing || !std::ifstream(sample).good();
                }
                if (removing)
                    kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFSIGNALED(status)) << "killed while it removes the generation before";
            }
            EXPECT_EQ(start(), std::make_pair(0, std::string("game packaged\nupdated\n")));
            EXPECT_EQ(start(), std::make_pair(0, std::string("game version 3\nlatest\n")));
        }
    }
}

// The first install of an update is killed (SIGKILL) half-way through its moves, and its
// journal is then lost: deleted, or a directory put in its place. Half the update's files are
// in the update directory, which has no manifest yet; the client starts the packaged version
// with none of them.
TEST(ClientRun, AnInstallCutShortWhoseJournalIsLostStartsThePackagedVersion)
{
    using rook::extension::UpdateInstaller;
    const char* const losses[] = {"deleted", "a directory in its place"};
    for (const std::string loss : losses) {
        SCOPED_TRACE(loss);
        rooktest::TempDir dir;
        dir.write("bundle/src/main.lua", R"(
            local files = rk.FileUtils:getInstance()
            local seen = io.open(files:getWritablePath() .. 'seen.txt', 'w')
            for i = 1, 8 do seen:write(files:getStringFromFile('data/' .. i .. '.txt'), '\n') end
            seen:close()
        )");
        std::string packaged;
        for (int i = 1; i <= 8; ++i) {
            dir.write("bundle/res/data/" + std::to_string(i) + ".txt", "packaged " + std::to_string(i));
            dir.write("w/upgrade_temp/res/data/" + std::to_string(i) + ".txt", "update " + std::to_string(i));
            packaged += "packaged " + std::to_string(i) + "\n";
        }
        const std::string storage = dir.path() + "w/upgrade/";
        std::filesystem::create_directories(storage);

        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            int moved = 0;
            UpdateInstaller::setStepObserver([&](const std::string& step) {
                if (step.rfind("moved ", 0) == 0 && ++moved == 4)
                    kill(getpid(), SIGKILL);
            });
            std::string failure;
            UpdateInstaller(storage, dir.path() + "w/upgrade_temp/")
                .install("project.manifest", "{\"version\": \"2\"}", [](const std::string&) { return true; },
                         &failure);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killed half-way";
        ASSERT_TRUE(std::ifstream(storage + "res/data/1.txt").good()) << "half the update moved";
        const std::string journal = dir.path() + "w/upgrade.journal";
        ASSERT_TRUE(std::filesystem::remove(journal));
        if (loss != "deleted")
            dir.write("w/upgrade.journal/inside", "not a journal");

        EXPECT_EQ(run({clientPath(), "--bundle", dir.path() + "bundle", "--writable", dir.path() + "w", "--frames",
                       "2", "--size", "64x64"},
                      ""),
                  0);
        std::ifstream in(dir.path() + "w/seen.txt");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), packaged);
        EXPECT_FALSE(std::ifstream(storage + "res/data/1.txt").good());
    }
}

TEST(ClientRun, RunsTheSampleInAWindowUnderXvfb)
{
    if (run({"sh", "-c", "command -v Xvfb >/dev/null"}, "") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    rooktest::TempDir dir;
    const std::string shot = dir.path() + "window.png";
    // A virtual X server of its own (free display number chosen by the server).
    ASSERT_EQ(run({ROOK_SOURCE_DIR "/scripts/with-xvfb.sh", clientPath(), "--frames", "4", "--size", "400x300",
                   "--writable", dir.path() + "w", "--screenshot", shot},
                  ""),
              0);
    Png png;
    ASSERT_TRUE(readPng(shot, png));
    expectSampleScene(png, 400, 300);
}
