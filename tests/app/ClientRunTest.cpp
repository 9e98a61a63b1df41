// Runs the rook-client program itself: headless, and in a real X11 window under Xvfb.
#include <gtest/gtest.h>

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

std::string clientPath() { return ROOK_CLIENT_PATH; }

// Runs argv with DISPLAY set to `display` (empty: unset), in the directory `cwd` (empty: this
// one); returns the exit status or -1.
int run(std::vector<std::string> args, const std::string& display, const std::string& cwd = "")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0)
            env.push_back(*e);
    if (!display.empty())
        env.push_back("DISPLAY=" + display);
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
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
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
    EXPECT_EQ(run({clientPath(), "--frames", "0"}, ""), 2);
    EXPECT_EQ(run({clientPath(), "--frames"}, ""), 2);
    EXPECT_EQ(run({clientPath(), "--no-such-option"}, ""), 2);
    EXPECT_EQ(run({clientPath(), "--version"}, ""), 0);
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
