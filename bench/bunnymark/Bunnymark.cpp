// Bunnymark: N sprites of one 26 x 37 texture, each moved every frame with a velocity, gravity
// and a bounce off the edges, drawn headless through the director. Every sprite stays wholly
// inside the window: its centre bounces at half its size from each edge, so no implementation
// draws a triangle that the driver must clip.
//
//   bunnymark [--count N] [--frames F] [--warmup W] [--seed S] [--mode full|update] [--lua FILE]
//
// Prints one line of key=value figures: the checksum of the final positions (equal for every
// implementation of the same motion), draw calls per frame, main-thread CPU time per frame,
// minor page faults of the process per frame, peak resident memory, resident memory after the
// 100th measured frame and at the end, and frames per second. The motion (a 32-bit xorshift stream and double-precision arithmetic in a
// fixed order) is the same in lua/bunnymark.lua and love/main.lua, so that all move the sprites
// alike. --mode update moves the sprites without drawing frames (the cost of the motion alone,
// for run.sh's split). --lua FILE moves them from a script instead: the table FILE returns
// creates the sprites (start), moves them each frame (update) and sums their positions
// (checksum), all through the script bindings.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ios/DisplayLink.h"
#include "ios/Screen.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

using namespace rook;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kBunnyWidth = 26;
constexpr int kBunnyHeight = 37;
constexpr double kGravity = 0.5;
// Where a sprite's centre may go: the whole sprite inside the window.
constexpr double kMinX = kBunnyWidth / 2.0, kMaxX = kWidth - kBunnyWidth / 2.0;
constexpr double kMinY = kBunnyHeight / 2.0, kMaxY = kHeight - kBunnyHeight / 2.0;

struct Options {
    int count = 10000;
    int frames = 600;
    int warmup = 30;
    uint32_t seed = 12345;
    bool draw = true;
    std::string lua;
};

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        if (arg == "--mode") {
            std::string mode = argv[++i];
            if (mode != "full" && mode != "update")
                return false;
            o.draw = mode == "full";
            continue;
        }
        if (arg == "--lua") {
            o.lua = argv[++i];
            continue;
        }
        long v = std::strtol(argv[++i], nullptr, 10);
        if (arg == "--count")
            o.count = int(v);
        else if (arg == "--frames")
            o.frames = int(v);
        else if (arg == "--warmup")
            o.warmup = int(v);
        else if (arg == "--seed")
            o.seed = uint32_t(v);
        else
            return false;
    }
    return o.count >= 0 && o.frames > 0 && o.warmup >= 0;
}

// xorshift32: the same numbers in C++, Lua and LOVE.
struct Random {
    uint32_t state;
    double next()  // in [0, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state >> 8) / 16777216.0;
    }
};

struct Bunny {
    Sprite* sprite;
    double x, y, vx, vy;
};

// The motion of one frame: velocity, gravity, and a bounce off each edge.
void __attribute__((noinline)) bunnymarkUpdate(std::vector<Bunny>& bunnies, Random& random)
{
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        b.vy -= kGravity;
        if (b.x > kMaxX) {
            b.vx = -b.vx;
            b.x = kMaxX;
        } else if (b.x < kMinX) {
            b.vx = -b.vx;
            b.x = kMinX;
        }
        if (b.y < kMinY) {
            b.vy = -b.vy * 0.85;
            b.y = kMinY;
            if (random.next() > 0.5)
                b.vy += random.next() * 6.0;
        } else if (b.y > kMaxY) {
            b.vy = 0.0;
            b.y = kMaxY;
        }
        b.sprite->setPosition(float(b.x), float(b.y));
    }
}

// One display refresh through the director's display link (update, draw, swap).
void __attribute__((noinline)) bunnymarkFrame(double& clock)
{
    auto* caller = RKDirectorCaller::sharedDirectorCaller();
    clock += 1.0 / 60.0;
    caller->displayLink()->tick(clock);
}

// The workload of lua/bunnymark.lua: its functions called through the script engine.
class ScriptBunnies {
public:
    bool load(const std::string& file)
    {
        LuaEngine* engine = LuaEngine::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        _L = engine->getLuaStack()->getLuaState();
        if (luaL_loadfile(_L, file.c_str()) != 0 || lua_pcall(_L, 0, 1, 0) != 0 || !lua_istable(_L, -1)) {
            std::fprintf(stderr, "bunnymark: %s: %s\n", file.c_str(),
                         lua_isstring(_L, -1) ? lua_tostring(_L, -1) : "no table of functions");
            return false;
        }
        _table = luaL_ref(_L, LUA_REGISTRYINDEX);
        return true;
    }

    bool start(Scene* scene, Texture2D* texture, int count, uint32_t seed)
    {
        if (!function("start"))
            return false;
        LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
        stack->pushObject(scene, "rk.Scene");
        stack->pushObject(texture, "rk.Texture2D");
        lua_pushinteger(_L, count);
        lua_pushnumber(_L, seed);
        return call(4, 0);
    }

    bool update() { return function("update") && call(0, 0); }

    std::string checksum()
    {
        std::string sum = "error";
        if (function("checksum") && call(0, 1)) {
            if (const char* text = lua_tostring(_L, -1))
                sum = text;
            lua_pop(_L, 1);
        }
        return sum;
    }

private:
    bool function(const char* name)
    {
        lua_rawgeti(_L, LUA_REGISTRYINDEX, _table);
        lua_getfield(_L, -1, name);
        lua_remove(_L, -2);
        return true;
    }

    bool call(int arguments, int results)
    {
        if (lua_pcall(_L, arguments, results, 0) == 0)
            return true;
        std::fprintf(stderr, "bunnymark: %s\n", lua_tostring(_L, -1));
        lua_pop(_L, 1);
        return false;
    }

    lua_State* _L = nullptr;
    int _table = LUA_NOREF;
};

// Resident memory in MB: the current (VmRSS) or the peak (VmHWM) of /proc/self/status.
double residentMb(const char* field)
{
    double mb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof(line), f))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                mb = std::strtod(line + length + 1, nullptr) / 1024.0;
                break;
            }
        std::fclose(f);
    }
    return mb;
}

// Minor page faults of the whole process so far (field 10 of /proc/self/stat): the main thread's
// and the driver's threads'.
long minorFaults()
{
    long faults = 0;
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
        char text[1024];
        const size_t n = std::fread(text, 1, sizeof(text) - 1, f);
        text[n] = 0;
        // The command name in brackets may hold spaces: count fields from its closing bracket.
        if (const char* p = std::strrchr(text, ')'))
            std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %ld", &faults);
        std::fclose(f);
    }
    return faults;
}

double threadCpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bunnymark [--count N] [--frames F] [--warmup W] [--seed S] [--mode full|update]"
                             " [--lua FILE]\n");
        return 2;
    }

    ios::Screen::main().setBounds(kWidth, kHeight);
    ios::Screen::main().setScale(1);
    GLViewImpl::convertContextAttrs();
    auto view = RKEAGLView::viewWithFrame(ios::Rect{0, 0, kWidth, kHeight}, kEAGLColorFormatRGBA8, 0, false,
                                          nullptr, false, 0);
    if (!view) {
        std::fprintf(stderr, "bunnymark: no headless GL surface\n");
        return 1;
    }
    GLViewImpl* glview = GLViewImpl::createWithEAGLView(view.get());
    Director* director = Director::getInstance();
    director->setOpenGLView(glview);
    director->setAnimationInterval(1.0 / 60.0);
    view->layoutIfNeeded();

    // A 26 x 37 bunny: opaque body, transparent corners.
    std::vector<unsigned char> texels(size_t(kBunnyWidth) * kBunnyHeight * 4);
    for (int y = 0; y < kBunnyHeight; ++y)
        for (int x = 0; x < kBunnyWidth; ++x) {
            unsigned char* p = &texels[(size_t(y) * kBunnyWidth + x) * 4];
            const bool corner = (x < 3 || x >= kBunnyWidth - 3) && (y < 3 || y >= kBunnyHeight - 3);
            p[0] = 255;
            p[1] = static_cast<unsigned char>(200 + y);
            p[2] = static_cast<unsigned char>(220 + x);
            p[3] = corner ? 0 : 255;
        }
    auto* texture = new Texture2D();
    texture->initWithData(texels.data(), texels.size(), Texture2D::PixelFormat::RGBA8888, kBunnyWidth,
                          kBunnyHeight, Size(kBunnyWidth, kBunnyHeight));

    Scene* scene = Scene::create();
    Random random{options.seed};
    std::vector<Bunny> bunnies;
    ScriptBunnies script;
    const bool scripted = !options.lua.empty();
    if (scripted && (!script.load(options.lua) || !script.start(scene, texture, options.count, options.seed)))
        return 1;
    bunnies.reserve(scripted ? 0 : size_t(options.count));
    for (int i = 0; !scripted && i < options.count; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        const double vx = random.next() * 10.0;
        const double vy = random.next() * 10.0 - 5.0;
        Bunny b{sprite, kMinX, kMaxY, vx, vy};
        sprite->setPosition(float(b.x), float(b.y));
        scene->addChild(sprite);
        bunnies.push_back(b);
    }
    texture->release();
    director->runWithScene(scene);
    RKDirectorCaller::sharedDirectorCaller()->startMainLoop();

    auto update = [&] {
        if (!scripted)
            bunnymarkUpdate(bunnies, random);
        else if (!script.update())
            std::_Exit(1);
    };
    double clock = 1000.0;
    for (int i = 0; i < options.warmup; ++i) {
        update();
        if (options.draw)
            bunnymarkFrame(clock);
    }

    Renderer* renderer = director->getRenderer();
    uint64_t drawCalls = 0;
    const long faultsStart = minorFaults();
    const double cpuStart = threadCpuSeconds();
    const double wallStart = wallSeconds();
    double residentAt100 = 0;
    for (int i = 0; i < options.frames; ++i) {
        update();
        if (options.draw) {
            bunnymarkFrame(clock);
            drawCalls += renderer->getDrawnBatches();
        }
        if (i == 99)
            residentAt100 = residentMb("VmRSS");
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    const double wall = wallSeconds() - wallStart;
    const long faults = minorFaults() - faultsStart;

    // Positions to a hundredth of a point, summed as integers: equal across implementations
    // that run the same motion.
    std::string checksum;
    if (scripted) {
        checksum = script.checksum();
    } else {
        uint64_t sum = 0;
        for (const Bunny& b : bunnies)
            sum += uint64_t(int64_t(b.x * 100.0)) * 31u + uint64_t(int64_t(b.y * 100.0));
        checksum = std::to_string(sum);
    }
    std::printf("implementation=%s count=%d frames=%d checksum=%s draw_calls_per_frame=%.2f cpu_ms_per_frame=%.3f"
                " faults_per_frame=%.2f peak_rss_mb=%.1f rss_mb_at_100=%.1f rss_mb_at_end=%.1f fps=%.1f\n",
                scripted ? "rook-lua" : "rook-c++", options.count, options.frames, checksum.c_str(),
                double(drawCalls) / options.frames, cpu * 1000.0 / options.frames,
                double(faults) / options.frames, residentMb("VmHWM"),
                residentAt100, residentMb("VmRSS"), options.frames / wall);
    std::fflush(stdout);
    // The process ends here: tearing the director down is not part of the measure.
    std::_Exit(0);
}
