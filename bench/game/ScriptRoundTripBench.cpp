// Sequential round trips a script gets from a game server: a script timer (scheduleScriptFunc,
// as the sample game's clock) sends a Ping over "ex_socket" whenever the Pong of the one before
// came, as a game that waits for its server's answer does, while the director draws 60 frames a
// second. Beside it, the floor that any frame-driven code has: a hand-written game loop on the
// same frames that reads its socket at the start of each frame and sends the next Ping at once
// when the Pong came, one round trip per frame. Both talk to one sample server
// (samples/demo/server/game_server.py, which answers well within a frame), each over its own
// connection, make the same pings with the messages of proto/demo.proto and check every Pong's
// sequence number. Prints the round trips per second of each, frames per round trip, and the
// script's over the floor.
//   bench_game_script_round_trip [PINGS]   (default 300)
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/HeadlessDirector.h"
#include "bench/support/LoopbackSockets.h"
#include "game/net/Frame.h"
#include "game/net/LuaSocketModule.h"
#include "game/net/SocketManager.h"
#include "game/protobuf/LuaProtobuf.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "tests/support/ServerProcess.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

using Clock = std::chrono::steady_clock;
const auto kFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
constexpr uint32_t kPing = 3, kPong = 4;

// The figures of one client: the pings answered in order, and the time from the frame that
// sent the first to the frame that took the last answer.
struct Trips {
    long answered = 0;
    long frames = 0;
    double seconds = 0;
    bool broken = false;
    double perSecond() const { return seconds > 0 ? static_cast<double>(answered) / seconds : 0; }
};

// Runs frames 60 a second until `frame` (given the frame's number) says the run is over, or a
// minute past twice the time the pings need.
template <class Frame>
void frames(long pings, Frame&& frame)
{
    const Clock::time_point origin = Clock::now();
    const Clock::time_point deadline = origin + kFrame * (2 * pings) + std::chrono::minutes(1);
    for (long k = 0; Clock::now() < deadline; ++k) {
        std::this_thread::sleep_until(origin + kFrame * k);
        if (!frame(k))
            return;
    }
}

// The script, as a game writes it.
const char* const kScript = R"(
local pb = _G["protobuf.c"]
assert(pb.register(require "demo.descriptors"))
local PING, PONG = 3, 4
bench = {sent = 0, answered = 0, broken = false}
local online = false
local id = assert(ex_socket.connect("127.0.0.1", PORT))
ex_socket.registerHandler(function(event, from, payload, length, messageId)
    if event == "connect_success" then
        online = true
    elseif event == "netmsg" and messageId == PONG then
        local pong = pb.decode("demo.Pong", payload)
        if not pong or pong.seq ~= bench.answered + 1 then
            bench.broken = true
        end
        bench.answered = bench.answered + 1
    elseif event ~= "netmsg" then
        bench.broken = true
    end
end)
local clock = 0
rk.Director:getInstance():getScheduler():scheduleScriptFunc(function(dt)
    clock = clock + dt
    if online and bench.sent == bench.answered and bench.sent < PINGS then
        bench.sent = bench.sent + 1
        if not ex_socket.send(id, PING, assert(pb.encode("demo.Ping", {seq = bench.sent, sent_at = clock}))) then
            bench.broken = true
        end
    end
end, 0, false)
)";

long scriptNumber(lua_State* L, const char* field)
{
    lua_getglobal(L, "bench");
    lua_getfield(L, -1, field);
    const long value = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : static_cast<long>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return value;
}

Trips runScript(int port, long pings)
{
    rook::LuaEngine* engine = rook::LuaEngine::getInstance();
    rook::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    rook::LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    lua_rook_setSocketModuleOpener(lua_rook_openSocketModule);
    lua_module_register(L);
    luaopen_protobuf_c(L);
    lua_settop(L, 0);
    rook::FileUtils::getInstance()->addSearchPath(ROOK_BENCH_SOURCE_DIR "/samples/demo/src_64bit");
    lua_pushinteger(L, port);
    lua_setglobal(L, "PORT");
    lua_pushinteger(L, pings);
    lua_setglobal(L, "PINGS");
    Trips trips;
    if (luaL_dostring(L, kScript) != 0) {
        std::printf("bench: %s\n", lua_tostring(L, -1));
        trips.broken = true;
        return trips;
    }
    rook::Director* director = rook::Director::getInstance();
    Clock::time_point first{}, last{};
    long firstFrame = 0;
    frames(pings, [&](long k) {
        director->mainLoop(1.f / 60);
        const Clock::time_point now = Clock::now();
        if (first == Clock::time_point{} && scriptNumber(L, "sent") > 0) {
            first = now;
            firstFrame = k;
        }
        trips.answered = scriptNumber(L, "answered");
        trips.broken = scriptNumber(L, "broken") != 0;
        if (trips.answered < pings && !trips.broken)
            return true;
        last = now;
        trips.frames = k - firstFrame;
        return false;
    });
    trips.seconds = std::chrono::duration<double>(last - first).count();
    return trips;
}

// ---- the hand-written game loop ----

void putVarint(uint64_t value, std::string& out)
{
    while (value >= 0x80) {
        out += static_cast<char>(value | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// demo.Ping {seq = 1, sent_at = 2 (double)}
std::string encodePing(uint64_t seq, double sentAt)
{
    std::string out;
    out += '\x08';
    putVarint(seq, out);
    out += '\x11';
    char bytes[8];
    std::memcpy(bytes, &sentAt, 8); // little-endian, as the wire format
    out.append(bytes, 8);
    return out;
}

// The seq of a demo.Pong, whose first field it is as the server writes it; 0 when it is not.
uint64_t pongSeq(const char* payload, size_t size)
{
    if (size < 2 || payload[0] != '\x08')
        return 0;
    uint64_t value = 0;
    for (size_t at = 1, shift = 0; at < size && shift < 64; ++at, shift += 7) {
        value |= static_cast<uint64_t>(static_cast<unsigned char>(payload[at]) & 0x7F) << shift;
        if (!(static_cast<unsigned char>(payload[at]) & 0x80))
            return value;
    }
    return 0;
}

Trips runPlain(int port, long pings)
{
    const int fd = bench::connectToLoopback(port);
    net::FrameReader reader(1 << 20);
    std::vector<char> block(64 * 1024);
    std::string frame;
    long sent = 0;
    Trips trips;
    Clock::time_point first{}, last{};
    long firstFrame = 0;
    const Clock::time_point start = Clock::now();
    frames(pings, [&](long k) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            const ssize_t n = recv(fd, block.data(), block.size(), 0);
            if (n <= 0) {
                trips.broken = true;
                return false;
            }
            auto answer = [&](const net::FrameView& view) {
                if (view.messageId != kPong || pongSeq(view.payload, view.size) != static_cast<uint64_t>(trips.answered + 1))
                    trips.broken = true;
                ++trips.answered;
            };
            reader.feed(block.data(), static_cast<size_t>(n), answer);
        }
        const Clock::time_point now = Clock::now();
        if (trips.answered == pings || trips.broken) {
            last = now;
            trips.frames = k - firstFrame;
            return false;
        }
        if (sent == trips.answered) {
            ++sent;
            const std::string ping = encodePing(static_cast<uint64_t>(sent), std::chrono::duration<double>(now - start).count());
            frame.clear();
            net::encodeFrame(kPing, 0, 0, ping.data(), ping.size(), frame);
            if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
                trips.broken = true;
                return false;
            }
            if (sent == 1) {
                first = now;
                firstFrame = k;
            }
        }
        return true;
    });
    close(fd);
    trips.seconds = std::chrono::duration<double>(last - first).count();
    return trips;
}

void printTrips(const char* who, const Trips& trips)
{
    std::printf("  %-26s %5ld answered in %5ld frames, %6.2f s: %6.1f round trips/s, %.2f frames each\n", who,
                trips.answered, trips.frames, trips.seconds, trips.perSecond(),
                trips.answered > 0 ? static_cast<double>(trips.frames) / static_cast<double>(trips.answered) : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const long pings = argc > 1 ? std::max(10L, std::atol(argv[1])) : 300;
    rooktest::ServerProcess server;
    const int port = server.startAndReadPort(
        {"python3", ROOK_BENCH_SOURCE_DIR "/samples/demo/server/game_server.py", "--port", "0", "--seconds", "600"});
    if (port <= 0) {
        std::printf("bench: the sample server did not start\n");
        return 1;
    }
    std::unique_ptr<ios::GLContext> context;
    rook::Renderer* renderer = nullptr;
    rook::Scene* scene = nullptr;
    if (!bench::startHeadlessDirector(64, context, renderer, scene)) {
        std::printf("bench: no headless GL context\n");
        return 1;
    }
    std::printf("script round trips: %ld sequential pings to the sample server, each sent once the answer to the one "
                "before came, with 60 frames a second\n",
                pings);
    const Trips script = runScript(port, pings);
    const Trips plain = runPlain(port, pings);
    printTrips("script timer (rook)", script);
    printTrips("game loop, one per frame", plain);
    const bool same = !script.broken && !plain.broken && script.answered == pings && plain.answered == pings;
    std::printf("  script over the one-a-frame floor: %.2f; both had all %ld pings answered in order: %s\n",
                plain.perSecond() > 0 ? script.perSecond() / plain.perSecond() : 0.0, pings, same ? "yes" : "NO");
    std::fflush(stdout);
    net::SocketManager::destroyInstance();
    server.stop();
    return same ? 0 : 1;
}
