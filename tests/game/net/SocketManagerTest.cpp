// The transport against a frame server on loopback: connecting, frames both ways, the ways a
// connection ends, and the reassembly of frames that arrive split or bunched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/net/SocketManager.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/Sanitizers.h"
#include "rook/foundation/Scheduler.h"
#include "tests/game/net/FrameServer.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ResidentMemory.h"

namespace {

// The sanitizers keep freed memory in quarantine or allocate their own: resident memory tells
// nothing there.
#if defined(ROOK_ADDRESS_SANITIZER) || defined(ROOK_THREAD_SANITIZER)
constexpr bool kResidentMemoryFollowsFrees = false;
#else
constexpr bool kResidentMemoryFollowsFrees = true;
#endif

// An event as the listener was handed it, its bytes copied (the transport's are valid only while
// the listener runs).
struct SeenEvent {
    explicit SeenEvent(const net::SocketEvent& e)
        : type(e.type), connection(e.connection), messageId(e.messageId), payload(e.payload), reason(e.reason)
    {
    }
    net::SocketEventType type;
    int connection;
    uint32_t messageId;
    std::string payload;
    std::string reason;
};

class SocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = net::SocketManager::getInstance();
        manager->setListener([this](const net::SocketEvent& e) { events.emplace_back(e); });
    }
    void TearDown() override { net::SocketManager::destroyInstance(); }

    // Takes events until `done` holds (at most five seconds).
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (manager->dispatchEvents(100) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool pumpEvents(size_t count)
    {
        return pumpUntil([&] { return events.size() >= count; });
    }

    int connectTo(gametest::FrameServer& server)
    {
        const int id = manager->connect("127.0.0.1", server.port());
        EXPECT_GT(id, 0);
        EXPECT_TRUE(server.accept());
        EXPECT_TRUE(pumpEvents(events.size() + 1));
        EXPECT_EQ(events.back().type, net::SocketEventType::ConnectSuccess);
        EXPECT_TRUE(manager->isConnected(id));
        return id;
    }

    net::SocketManager* manager = nullptr;
    std::vector<SeenEvent> events;
};

TEST_F(SocketManagerTest, FramesTravelBothWaysWithTheConnectionsHeader)
{
    gametest::FrameServer server;
    const int id = connectTo(server);
    ASSERT_TRUE(manager->send(id, 10, "first", 5));
    ASSERT_TRUE(manager->setHeader(id, 0x0000123456789ABCull, 77));
    ASSERT_TRUE(manager->send(id, 11, "", 0));
    const std::string big(200000, 'b');
    ASSERT_TRUE(manager->send(id, 12, big.data(), big.size()));

    gametest::ServerFrame got;
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.length, 25u);
    EXPECT_EQ(got.messageId, 10u);
    EXPECT_EQ(got.header1, 0u);
    EXPECT_EQ(got.header2, 0u);
    EXPECT_EQ(got.payload, "first");
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.messageId, 11u);
    EXPECT_EQ(got.header1, 0x0000123456789ABCull);
    EXPECT_EQ(got.header2, 77u);
    EXPECT_EQ(got.payload, "");
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.payload, big);

    ASSERT_TRUE(server.send(gametest::FrameServer::frame(500, 1, 2, std::string("bin\0ary", 7))));
    ASSERT_TRUE(server.send(gametest::FrameServer::frame(501, 1, 2, big)));
    ASSERT_TRUE(pumpEvents(3));
    EXPECT_EQ(events[1].type, net::SocketEventType::Message);
    EXPECT_EQ(events[1].connection, id);
    EXPECT_EQ(events[1].messageId, 500u);
    EXPECT_EQ(events[1].payload, std::string("bin\0ary", 7));
    EXPECT_EQ(events[2].messageId, 501u);
    EXPECT_EQ(events[2].payload, big);
}

TEST_F(SocketManagerTest, FramesSplitAcrossReadsAndBunchedInOneAreReassembled)
{
    gametest::FrameServer server;
    connectTo(server);
    std::string bunch;
    for (int i = 0; i < 50; ++i)
        bunch += gametest::FrameServer::frame(static_cast<uint32_t>(i), 0, 0, std::to_string(i));
    ASSERT_TRUE(server.send(bunch));
    // One frame in pieces with pauses, so that they arrive in separate reads.
    const std::string split = gametest::FrameServer::frame(1000, 0, 0, "split across reads");
    for (size_t at = 0; at < split.size(); at += 7) {
        ASSERT_TRUE(server.send(split.substr(at, 7)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(pumpEvents(52));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(events[1 + i].messageId, static_cast<uint32_t>(i));
        EXPECT_EQ(events[1 + i].payload, std::to_string(i));
    }
    EXPECT_EQ(events[51].messageId, 1000u);
    EXPECT_EQ(events[51].payload, "split across reads");
}

TEST_F(SocketManagerTest, TheWaysAConnectionEnds)
{
    struct Case {
        const char* what;
        std::string lastBytes; // what the server sends before it closes
        uint32_t maxFrameLength;
        bool serverCloses; // else the client must end the connection by itself
        net::SocketEventType end;
    };
    const std::string good = gametest::FrameServer::frame(1, 0, 0, "bye");
    const Case cases[] = {
        {"closed between frames", good, 1024, true, net::SocketEventType::ConnectClose},
        {"closed inside a header", good + good.substr(0, 9), 1024, true, net::SocketEventType::ConnectBroken},
        {"closed inside a payload", good + good.substr(0, 21), 1024, true, net::SocketEventType::ConnectBroken},
        {"a frame over the maximum", good + gametest::FrameServer::frame(2, 0, 0, std::string(100, 'x')), 64, false,
         net::SocketEventType::ConnectBroken},
        {"a length of 4 GB", good + std::string("\xFF\xFF\xFF\xF0", 4), 1024, false,
         net::SocketEventType::ConnectBroken},
        {"a length below the header", good + std::string("\0\0\0\x01", 4), 1024, false,
         net::SocketEventType::ConnectBroken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        manager->setMaxFrameLength(c.maxFrameLength);
        gametest::FrameServer server;
        const int id = connectTo(server);
        ASSERT_TRUE(server.send(c.lastBytes));
        if (c.serverCloses)
            server.closeClient();
        ASSERT_TRUE(pumpEvents(3));
        EXPECT_EQ(events[1].type, net::SocketEventType::Message);
        EXPECT_EQ(events[1].payload, "bye");
        EXPECT_EQ(events[2].type, c.end);
        EXPECT_EQ(events[2].connection, id);
        EXPECT_FALSE(manager->isOpen(id));
        EXPECT_FALSE(manager->send(id, 1, "x", 1)) << "nothing is sent on an ended connection";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        manager->dispatchEvents(100);
        EXPECT_EQ(events.size(), 3u) << "one last event";
    }
}

TEST_F(SocketManagerTest, ConnectionsThatCannotBeMadeFail)
{
    const int refused = manager->connect("127.0.0.1", rooktest::LoopbackClient::freePort());
    const int unknown = manager->connect("no-such-host.invalid", 80);
    ASSERT_TRUE(pumpEvents(2));
    for (const SeenEvent& e : events) {
        EXPECT_EQ(e.type, net::SocketEventType::ConnectFail);
        EXPECT_FALSE(e.reason.empty());
        EXPECT_TRUE(e.connection == refused || e.connection == unknown);
    }
    EXPECT_NE(events[0].connection, events[1].connection);
    EXPECT_EQ(manager->connect("", 80), 0);
    EXPECT_EQ(manager->connect("127.0.0.1", 0), 0);
    EXPECT_EQ(manager->connect("127.0.0.1", 65536), 0);
}

TEST_F(SocketManagerTest, ClosingEndsWithConnectClose)
{
    gametest::FrameServer server;
    const int id = connectTo(server);
    // Frames queued before the close still reach the server, however large.
    const std::string big(3 << 20, 'q');
    ASSERT_TRUE(manager->send(id, 1, big.data(), big.size()));
    ASSERT_TRUE(manager->send(id, 2, "last", 4));
    EXPECT_TRUE(manager->close(id));
    EXPECT_FALSE(manager->close(id));
    EXPECT_FALSE(manager->send(id, 1, "late", 4));
    ASSERT_TRUE(pumpEvents(2));
    EXPECT_EQ(events[1].type, net::SocketEventType::ConnectClose);
    gametest::ServerFrame got;
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.payload.size(), big.size());
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.payload, "last");
    EXPECT_FALSE(server.readFrame(got, 2000)) << "the server sees the end";
}

TEST_F(SocketManagerTest, FramesSentBeforeTheConnectionIsMadeGoOutAfterIt)
{
    gametest::FrameServer server;
    const int id = manager->connect("127.0.0.1", server.port());
    ASSERT_TRUE(manager->send(id, 3, "early", 5));
    ASSERT_TRUE(server.accept());
    gametest::ServerFrame got;
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.payload, "early");
}

TEST_F(SocketManagerTest, ManyFramesBothWaysThroughTheRingsLoseNothing)
{
    gametest::FrameServer server;
    server.startEcho();
    const int id = manager->connect("127.0.0.1", server.port());
    // More than the rings hold, queued at once: the overflow waits its turn.
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const std::string payload = std::to_string(i);
        ASSERT_TRUE(manager->send(id, static_cast<uint32_t>(2 * i), payload.data(), payload.size()));
    }
    ASSERT_TRUE(pumpEvents(static_cast<size_t>(count) + 1));
    EXPECT_EQ(events[0].type, net::SocketEventType::ConnectSuccess);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(events[1 + i].messageId, static_cast<uint32_t>(2 * i + 1));
        ASSERT_EQ(events[1 + i].payload, std::to_string(i));
    }
}

// Frame `i` of a long run of mixed sizes: mostly small, every 50th about the size of the
// transport's read and send buffers, every 1000th larger than any of them and than what may
// wait for the engine thread. The bytes differ from frame to frame.
constexpr int kMixedFrames = 3000;
std::string mixedPayload(int i)
{
    static const size_t small[] = {0, 1, 7, 19, 20, 21, 64, 200, 1000};
    static const size_t medium[] = {(64 << 10) - 21, 64 << 10, (64 << 10) + 1, (128 << 10) + 5, 300000};
    size_t size = small[i % 9];
    if (i % 1000 == 999)
        size = 5 << 20;
    else if (i % 50 == 49)
        size = medium[(i / 50) % 5];
    std::string payload(size, '\0');
    for (size_t j = 0; j < size; ++j)
        payload[j] = static_cast<char>(static_cast<size_t>(i) * 131 + j * 7 + (j >> 9));
    return payload;
}

// A server that reads slowly at first, through a small receive buffer: the kernel's buffers
// fill, writes go out in part, the send queue fills and refuses; every frame sent still
// arrives whole and in order.
TEST_F(SocketManagerTest, FramesOfMixedSizesReachASlowReaderWholeAndInOrder)
{
    gametest::FrameServer server(4096);
    const int id = connectTo(server);
    int badFrame = -1;
    std::thread reader([&] {
        gametest::ServerFrame got;
        for (int i = 0; i < kMixedFrames; ++i) {
            if (!server.readFrame(got, 10000) || got.messageId != static_cast<uint32_t>(i) ||
                got.payload != mixedPayload(i)) {
                badFrame = i;
                return;
            }
            if (i < 1000 && i % 10 == 9)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    size_t peak = 0;
    std::string refusal;
    bool sending = true;
    for (int i = 0; i < kMixedFrames && sending; ++i) {
        const std::string payload = mixedPayload(i);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sending && !manager->send(id, static_cast<uint32_t>(i), payload.data(), payload.size(), &refusal)) {
            // A full queue takes the frame later; anything else is a fault.
            sending = refusal.rfind("the send queue is full", 0) == 0 && std::chrono::steady_clock::now() < deadline;
            EXPECT_TRUE(sending) << "frame " << i << ": " << refusal;
            manager->dispatchEvents(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        peak = std::max(peak, manager->queuedBytes(id));
    }
    reader.join();
    EXPECT_EQ(badFrame, -1) << "the first frame that did not arrive whole and in order";
    EXPECT_GT(peak, 1u << 20) << "frames waited for the kernel to take them";
}

// The server writes a long run of mixed sizes in odd pieces, now and then a single byte, while
// the engine takes events slowly at first: reading stops while too much waits for the engine
// and goes on once it took its events. Every frame arrives whole and in order.
TEST_F(SocketManagerTest, FramesOfMixedSizesReachASlowEngineWholeAndInOrder)
{
    manager->setMaxFrameLength(8 << 20);
    gametest::FrameServer server;
    const int id = connectTo(server);
    std::thread writer([&] {
        std::string stream;
        for (int i = 0; i < kMixedFrames; ++i)
            stream += gametest::FrameServer::frame(static_cast<uint32_t>(i), 0, 0, mixedPayload(i));
        for (size_t at = 0, n = 0; at < stream.size(); ++n) {
            const size_t piece = std::min(n % 16 == 15 ? 1 : size_t(7919), stream.size() - at);
            if (!server.send(stream.substr(at, piece)))
                return;
            at += piece;
        }
    });
    const size_t expected = 1 + static_cast<size_t>(kMixedFrames);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (events.size() < expected && std::chrono::steady_clock::now() < deadline) {
        const bool slow = events.size() < 1500;
        const int taken = manager->dispatchEvents(slow ? 1 : 100);
        if (taken == 0 || (slow && events.size() % 10 == 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A writer still blocked on a client that went is let go.
    manager->close(id);
    writer.join();
    ASSERT_EQ(events.size(), expected);
    for (int i = 0; i < kMixedFrames; ++i) {
        const SeenEvent& e = events[1 + static_cast<size_t>(i)];
        ASSERT_EQ(e.type, net::SocketEventType::Message) << "frame " << i;
        ASSERT_EQ(e.messageId, static_cast<uint32_t>(i));
        ASSERT_TRUE(e.payload == mixedPayload(i)) << "frame " << i << " differs";
    }
}

// A game talking to several servers in one frame: small frames, and now and then one larger than
// the transport's blocks and buffers, sent to three connections in turn. Each server reads
// every frame it was sent, whole and in order, while the others' frames go out in between.
TEST_F(SocketManagerTest, FramesSentToSeveralConnectionsInTurnReachEachWholeAndInOrder)
{
    constexpr int kConnections = 3;
    constexpr int kFrames = 6000;
    // Frame `i` of connection `c`: mostly small, every 500th about the size of a block or larger.
    auto payloadOf = [](int c, int i) {
        static const size_t large[] = {(64 << 10) - 21, 64 << 10, (64 << 10) + 1, 300000};
        const size_t size = i % 500 == 499 ? large[(i / 500) % 4] : static_cast<size_t>((i * 7 + c) % 97);
        std::string payload(size, '\0');
        for (size_t j = 0; j < size; ++j)
            payload[j] = static_cast<char>(static_cast<size_t>(i) * 131 + j * 7 + static_cast<size_t>(c) * 17);
        return payload;
    };
    std::vector<std::unique_ptr<gametest::FrameServer>> servers;
    std::vector<int> ids;
    for (int c = 0; c < kConnections; ++c) {
        servers.push_back(std::make_unique<gametest::FrameServer>());
        ids.push_back(connectTo(*servers.back()));
    }
    std::vector<int> badFrame(kConnections, -1);
    std::vector<std::thread> readers;
    for (int c = 0; c < kConnections; ++c)
        readers.emplace_back([&, c] {
            gametest::ServerFrame got;
            for (int i = 0; i < kFrames; ++i)
                if (!servers[static_cast<size_t>(c)]->readFrame(got, 10000) ||
                    got.messageId != static_cast<uint32_t>(i) || got.payload != payloadOf(c, i)) {
                    badFrame[static_cast<size_t>(c)] = i;
                    return;
                }
        });
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < kConnections; ++c) {
            const std::string payload = payloadOf(c, i);
            ASSERT_TRUE(manager->send(ids[static_cast<size_t>(c)], static_cast<uint32_t>(i), payload.data(),
                                      payload.size()));
        }
    for (std::thread& reader : readers)
        reader.join();
    for (int c = 0; c < kConnections; ++c)
        EXPECT_EQ(badFrame[static_cast<size_t>(c)], -1) << "connection " << c << ": the first frame that did not arrive";
    EXPECT_TRUE(pumpUntil([&] { return manager->queuedBytes() == 0; }));
}

// Frames given to a connection that went, before its last event is taken (the game cannot know
// yet), are accepted and then dropped: nothing stays queued for it, and sends after the event
// are refused. The connection went because the peer closed it, or was never made.
TEST_F(SocketManagerTest, FramesGivenToAConnectionThatWentAreDropped)
{
    struct Case {
        const char* what;
        bool made;
    };
    const Case cases[] = {
        {"the peer closed it", true},
        {"it was refused", false},
    };
    const std::string big(200000, 'g');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        gametest::FrameServer server;
        int id = 0;
        if (c.made) {
            id = connectTo(server);
            server.closeClient();
        } else {
            id = manager->connect("127.0.0.1", rooktest::LoopbackClient::freePort());
        }
        // Given while the socket thread finds out, and after.
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(manager->send(id, 1, "x", 1));
            ASSERT_TRUE(manager->send(id, 2, big.data(), big.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Its last event: the peer's end (a close, or a reset if it came while frames went out),
        // or the failure.
        ASSERT_TRUE(pumpUntil([&] { return !events.empty() && events.back().connection == id &&
                                           events.back().type != net::SocketEventType::ConnectSuccess; }));
        EXPECT_EQ(events.back().type == net::SocketEventType::ConnectFail, !c.made);
        EXPECT_FALSE(manager->send(id, 3, "late", 4));
        EXPECT_TRUE(pumpUntil([&] { return manager->queuedBytes() == 0; }))
            << manager->queuedBytes() << " bytes still queued";
    }
}

// A closed connection's last frames still go out for a while, but they no longer count against
// what the open connections may queue together: a peer that reads nothing, closed, does not
// hold up sends on another connection.
TEST_F(SocketManagerTest, TheLastFramesOfAClosedConnectionDoNotHoldUpTheOthers)
{
    manager->setMaxQueuedBytesTotal(4 << 20);
    const size_t limit = manager->maxQueuedBytesTotal();
    gametest::FrameServer silent(4096);
    const int stuck = connectTo(silent);
    const std::string payload(64 << 10, 's');
    const size_t frame = payload.size() + 20;
    // The kernel's socket buffers take some megabytes first, and may go on taking frames after
    // a refusal: the queue is topped up until sends stay refused, with nothing taken out.
    std::string refusal;
    int refusedInARow = 0;
    size_t waitingBefore = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (refusedInARow < 20 && std::chrono::steady_clock::now() < deadline) {
        refusal.clear();
        if (manager->send(stuck, 1, payload.data(), payload.size(), &refusal)) {
            refusedInARow = 0;
            continue;
        }
        ASSERT_NE(refusal.find(" on all connections"), std::string::npos) << refusal;
        const size_t waiting = manager->queuedBytes(stuck);
        refusedInARow = waiting == waitingBefore ? refusedInARow + 1 : 1;
        waitingBefore = waiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(refusedInARow, 20) << "sends were still accepted";

    gametest::FrameServer reader;
    const int open = connectTo(reader);
    EXPECT_TRUE(manager->close(stuck));
    // What the closed connection still has to send waits for the silent peer; counted against
    // the total, it would refuse some of the frames below.
    const size_t lingering = manager->queuedBytes();
    EXPECT_GT(lingering + 8 * frame, limit);
    for (uint32_t i = 0; i < 8; ++i)
        ASSERT_TRUE(manager->send(open, 10 + i, payload.data(), payload.size(), &refusal)) << refusal;
    gametest::ServerFrame got;
    for (uint32_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(reader.readFrame(got));
        EXPECT_EQ(got.messageId, 10 + i);
    }
    // The open connections' own total still holds.
    for (int i = 0; i < 3200 && manager->send(open, 3, payload.data(), payload.size(), &refusal); ++i) {
    }
    EXPECT_NE(refusal.find(" on all connections"), std::string::npos) << refusal;

    // The silent peer goes: the closed connection's frames are freed.
    silent.closeClient();
    EXPECT_TRUE(pumpUntil([&] { return manager->queuedBytes() <= manager->queuedBytes(open); }));
}

// Descriptors past what a select loop can watch (1024) serve like any other.
TEST_F(SocketManagerTest, ConnectionsOnDescriptorsPastTheSelectLimitWork)
{
    struct Held {
        std::vector<int> fds;
        ~Held()
        {
            for (int fd : fds)
                ::close(fd);
        }
    } held;
    while (held.fds.empty() || held.fds.back() < 1100) {
        const int fd = dup(0);
        ASSERT_GE(fd, 0) << "cannot open more descriptors";
        held.fds.push_back(fd);
    }
    gametest::FrameServer server;
    server.startEcho();
    const int id = manager->connect("127.0.0.1", server.port());
    ASSERT_TRUE(manager->send(id, 40, "over the limit", 14));
    ASSERT_TRUE(pumpEvents(1));
    ASSERT_EQ(events[0].type, net::SocketEventType::ConnectSuccess) << events[0].reason;
    ASSERT_TRUE(pumpEvents(2));
    EXPECT_EQ(events[1].type, net::SocketEventType::Message);
    EXPECT_EQ(events[1].messageId, 41u);
    EXPECT_EQ(events[1].payload, "over the limit");
}

// The bytes waiting that a refusal of a full queue reports ("the send queue is full: N bytes
// wait to be sent, at most M may"), or -1 when it is another refusal.
long long bytesWaitingAtRefusal(const std::string& refusal)
{
    const std::string prefix = "the send queue is full: ";
    if (refusal.rfind(prefix, 0) != 0)
        return -1;
    return std::stoll(refusal.substr(prefix.size()));
}

// A server that reads nothing: sends are refused once the frames waiting to go out reach the
// limit, and what waited is freed when the connection goes.
//
// The socket thread keeps handing frames to the kernel for as long as the kernel takes them,
// also after a refusal (on a loaded machine the peer's acknowledgements can come late), so the
// checks use what each refusal saw, and the queue is topped up until sends stay refused.
TEST_F(SocketManagerTest, ThePeerThatReadsNothingFillsTheSendQueueOnlyUpToItsLimit)
{
    EXPECT_EQ(manager->maxQueuedBytes(), 16u << 20);
    const long long limit = static_cast<long long>(manager->maxQueuedBytes());
    gametest::FrameServer server;
    const int id = connectTo(server);
    const size_t before = rooktest::residentBytes();
    const std::string payload(64 << 10, 'p');
    const size_t frame = payload.size() + 20;
    int accepted = 0;
    std::string refusal;
    // Each refusal saw the queue within one frame of the limit, and took nothing in.
    auto refusedAtTheLimit = [&] {
        const long long waiting = bytesWaitingAtRefusal(refusal);
        EXPECT_GE(waiting, 0) << refusal;
        EXPECT_LE(waiting, limit) << refusal;
        EXPECT_GT(waiting + static_cast<long long>(frame), limit) << refusal;
        EXPECT_LE(static_cast<long long>(manager->queuedBytes(id)), waiting) << "a refused frame was queued";
        return waiting >= 0 && waiting <= limit && waiting + static_cast<long long>(frame) > limit;
    };
    // The kernel's socket buffers take some megabytes first; then the queue fills.
    for (int i = 0; i < 3200 && refusal.empty(); ++i) {
        if (manager->send(id, 1, payload.data(), payload.size(), &refusal))
            ++accepted;
        ASSERT_LE(manager->queuedBytes(id), manager->maxQueuedBytes()) << "after " << accepted << " frames";
        if (i % 64 == 63)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(refusal.empty()) << accepted << " frames accepted";
    ASSERT_TRUE(refusedAtTheLimit());
    EXPECT_LT(accepted, 3200);

    // Topped up while the kernel still takes frames, the queue stays full: sends go on being
    // refused, with nothing taken out of the queue between them.
    int refusedInARow = 0;
    size_t waitingBefore = manager->queuedBytes(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (refusedInARow < 20 && std::chrono::steady_clock::now() < deadline) {
        refusal.clear();
        if (manager->send(id, 1, payload.data(), payload.size(), &refusal)) {
            ++accepted;
            refusedInARow = 0;
        } else {
            ASSERT_TRUE(refusedAtTheLimit());
            const size_t waiting = manager->queuedBytes(id);
            refusedInARow = waiting == waitingBefore ? refusedInARow + 1 : 1;
            waitingBefore = waiting;
        }
        ASSERT_LE(manager->queuedBytes(id), manager->maxQueuedBytes());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(refusedInARow, 20) << "sends were still accepted after " << accepted << " frames";
    // Read in this order, the total (counted down after the connection's own count) is never
    // below the connection's: it holds this connection's bytes.
    const size_t total = manager->queuedBytes();
    EXPECT_GE(total, manager->queuedBytes(id));
    if (kResidentMemoryFollowsFrees) {
        EXPECT_LT(rooktest::residentBytes(), before + 2 * manager->maxQueuedBytes());
    }

    // Closed, the frames would still go out for a while; the server goes (with unread data,
    // which resets the connection), and they are freed.
    EXPECT_TRUE(manager->close(id));
    server.closeClient();
    ASSERT_TRUE(pumpUntil([&] { return manager->queuedBytes() == 0; }));
    if (kResidentMemoryFollowsFrees) {
        EXPECT_LT(rooktest::residentBytes(), before + (4u << 20));
    }

    // A smaller limit applies to later sends of any connection.
    manager->setMaxQueuedBytes(0);
    EXPECT_EQ(manager->maxQueuedBytes(), 20u) << "at least a frame header";
}

// Eight servers that read nothing: the frames waiting on all connections together stay within
// their own limit, far below what eight full queues would hold, and the refusal says so; once
// the connections go, everything is freed and sends are taken again.
TEST_F(SocketManagerTest, PeersThatReadNothingFillTheSendQueuesOnlyUpToTheirTotal)
{
    EXPECT_EQ(manager->maxQueuedBytesTotal(), 32u << 20);
    const long long limit = static_cast<long long>(manager->maxQueuedBytesTotal());
    std::vector<std::unique_ptr<gametest::FrameServer>> servers;
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i) {
        servers.push_back(std::make_unique<gametest::FrameServer>(4096));
        ids.push_back(connectTo(*servers.back()));
    }
    const size_t before = rooktest::residentBytes();
    const std::string payload(64 << 10, 'p');
    const long long frame = static_cast<long long>(payload.size()) + 20;
    // Round the connections until sends stay refused (the kernel takes some megabytes on each
    // first, and may go on taking frames after a refusal).
    std::string refusal;
    int refusedInARow = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; refusedInARow < 40 && std::chrono::steady_clock::now() < deadline; ++i) {
        refusal.clear();
        if (manager->send(ids[static_cast<size_t>(i) % ids.size()], 1, payload.data(), payload.size(), &refusal)) {
            refusedInARow = 0;
        } else {
            ++refusedInARow;
            ASSERT_NE(refusal.find(" bytes wait to be sent on all connections, at most " + std::to_string(limit) +
                                   " may"),
                      std::string::npos)
                << refusal;
            const long long waiting = bytesWaitingAtRefusal(refusal);
            EXPECT_LE(waiting, limit) << refusal;
            EXPECT_GT(waiting + frame, limit) << refusal;
        }
        ASSERT_LE(static_cast<long long>(manager->queuedBytes()), limit);
        if (i % 64 == 63)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(refusedInARow, 40);
    for (int id : ids)
        EXPECT_LT(manager->queuedBytes(id), manager->maxQueuedBytes()) << "refused before its own limit";
    if (kResidentMemoryFollowsFrees) {
        EXPECT_LT(rooktest::residentBytes(), before + 2 * manager->maxQueuedBytesTotal());
    }

    // The peers go, with unread data: the frames are freed, and a new connection sends again.
    // Each connection's last event is taken first, so that the new one's come next.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(manager->close(ids[i]));
        servers[i]->closeClient();
    }
    auto ended = [&] {
        return std::count_if(events.begin(), events.end(), [](const SeenEvent& e) {
            return e.type == net::SocketEventType::ConnectClose || e.type == net::SocketEventType::ConnectBroken;
        });
    };
    ASSERT_TRUE(pumpUntil([&] { return manager->queuedBytes() == 0 && ended() == 8; }));
    gametest::FrameServer reader;
    const int id = connectTo(reader);
    ASSERT_TRUE(manager->send(id, 2, payload.data(), payload.size(), &refusal)) << refusal;
    gametest::ServerFrame got;
    ASSERT_TRUE(reader.readFrame(got));
    EXPECT_EQ(got.messageId, 2u);

    manager->setMaxQueuedBytesTotal(0);
    EXPECT_EQ(manager->maxQueuedBytesTotal(), 20u) << "at least a frame header";
}

// Bursts of sends, each far more than the socket thread takes in between, after which the
// engine never calls in again (no further sends, no events taken): every frame still goes out,
// in order. The first burst follows a frame large enough to keep the socket thread busy.
TEST_F(SocketManagerTest, FramesSentInBurstsGoOutWithoutTheEngineCallingInAgain)
{
    gametest::FrameServer server;
    const int id = connectTo(server);
    const std::string big(12 << 20, 'b');
    ASSERT_TRUE(manager->send(id, 0, big.data(), big.size()));
    gametest::ServerFrame got;
    uint32_t next = 1;
    for (int burst = 0; burst < 8; ++burst) {
        const uint32_t first = next;
        for (int i = 0; i < 20000; ++i, ++next) {
            const std::string payload = std::to_string(next);
            ASSERT_TRUE(manager->send(id, next, payload.data(), payload.size()));
        }
        if (burst == 0) {
            ASSERT_TRUE(server.readFrame(got));
            EXPECT_EQ(got.payload.size(), big.size());
        }
        for (uint32_t m = first; m < next; ++m) {
            ASSERT_TRUE(server.readFrame(got, 3000)) << "frame " << m << " never came";
            ASSERT_EQ(got.messageId, m);
            ASSERT_EQ(got.payload, std::to_string(m));
        }
    }
}

// Calls from a thread other than the engine thread (this test's thread) are a fault of the
// caller: a release build refuses each, says so in the log, and leaves the connection as it was,
// so that the frames the engine thread sends meanwhile reach the server whole and in order with
// the connection's header, and nothing of the other thread's. (A debug build stops at the first
// such call.)
TEST_F(SocketManagerTest, CallsFromAnotherThreadAreRefusedAndLeaveTheStreamWhole)
{
#ifdef NDEBUG
    gametest::FrameServer server;
    const int id = connectTo(server);
    ASSERT_TRUE(manager->setHeader(id, 7, 8));
    const int kFrames = 3000;
    auto payloadOf = [](int i) { return std::string(static_cast<size_t>(i % 200), static_cast<char>('a' + i % 26)); };
    rooktest::LogCapture log;
    std::string refusal;
    std::vector<std::string> accepted; // what the other thread was let do
    std::thread other([&] {
        const std::string intruder(100, '!');
        for (int i = 0; i < 300; ++i)
            if (manager->send(id, 999, intruder.data(), intruder.size(), &refusal))
                accepted.push_back("send");
        struct Call {
            const char* what;
            std::function<bool()> call; // true when it was carried out
        };
        const Call calls[] = {
            {"connect", [&] { return manager->connect("127.0.0.1", server.port()) != 0; }},
            {"close", [&] { return manager->close(id); }},
            {"setHeader", [&] { return manager->setHeader(id, 1, 2); }},
            {"isOpen", [&] { return manager->isOpen(id); }},
            {"isConnected", [&] { return manager->isConnected(id); }},
            {"queuedBytes", [&] { return manager->queuedBytes(id) != 0 || manager->queuedBytes() != 0; }},
            {"dispatchEvents", [&] { return manager->dispatchEvents(100) != 0; }},
        };
        for (const Call& c : calls)
            if (c.call())
                accepted.push_back(c.what);
    });
    for (int i = 0; i < kFrames; ++i) {
        const std::string payload = payloadOf(i);
        ASSERT_TRUE(manager->send(id, static_cast<uint32_t>(i), payload.data(), payload.size()));
    }
    other.join();
    EXPECT_TRUE(accepted.empty()) << "the other thread's " << accepted.front() << " was carried out";
    EXPECT_EQ(refusal, "not on the engine thread");
    EXPECT_TRUE(log.contains("SocketManager::send: called from a thread other than the engine thread"));
    EXPECT_TRUE(log.contains("SocketManager::dispatchEvents: called from a thread other than the engine thread"));
    EXPECT_TRUE(manager->isConnected(id));
    gametest::ServerFrame got;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(server.readFrame(got)) << "frame " << i;
        ASSERT_EQ(got.messageId, static_cast<uint32_t>(i));
        ASSERT_EQ(got.header1, 7u);
        ASSERT_EQ(got.header2, 8u);
        ASSERT_EQ(got.payload, payloadOf(i));
    }
    // Nothing follows them, and the connection goes on.
    ASSERT_TRUE(manager->send(id, 5000, "last", 4));
    ASSERT_TRUE(server.readFrame(got));
    EXPECT_EQ(got.messageId, 5000u);
    EXPECT_EQ(got.payload, "last");
#else
    gametest::FrameServer server;
    const int id = connectTo(server);
    EXPECT_DEATH(std::thread([&] { manager->send(id, 1, "x", 1); }).join(), "engine thread");
#endif
}

// The manager belongs to the engine thread, the one that named the director's scheduler,
// whichever thread makes it: when loader threads touch it first (several at once, with the
// engine thread), there is one manager, the engine thread's calls work, and a loader's are
// refused as any other thread's.
TEST_F(SocketManagerTest, ItBelongsToTheEngineThreadWhicheverThreadMakesIt)
{
    rook::Director::getInstance(); // names the engine thread
    net::SocketManager::destroyInstance();
    constexpr int kLoaders = 4;
    std::vector<net::SocketManager*> made(kLoaders, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> loaders;
    for (int i = 0; i < kLoaders; ++i)
        loaders.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            made[static_cast<size_t>(i)] = net::SocketManager::getInstance();
        });
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    manager = net::SocketManager::getInstance();
    for (std::thread& loader : loaders)
        loader.join();
    for (net::SocketManager* one : made)
        EXPECT_EQ(one, manager) << "one manager";
    manager->setListener([this](const net::SocketEvent& e) { events.emplace_back(e); });

    gametest::FrameServer server;
    server.startEcho();
    const int id = manager->connect("127.0.0.1", server.port());
    ASSERT_GT(id, 0) << "the engine thread's connect was refused";
    ASSERT_TRUE(pumpEvents(1));
    EXPECT_EQ(events[0].type, net::SocketEventType::ConnectSuccess);
    ASSERT_TRUE(manager->send(id, 41, "from the engine thread", 22));
    ASSERT_TRUE(pumpEvents(2));
    EXPECT_EQ(events[1].messageId, 42u);
    EXPECT_EQ(events[1].payload, "from the engine thread");
#ifdef NDEBUG
    rooktest::LogCapture log;
    bool sent = true;
    std::thread([&] { sent = manager->send(id, 1, "x", 1); }).join();
    EXPECT_FALSE(sent) << "a loader's send";
    EXPECT_TRUE(log.contains("SocketManager::send: called from a thread other than the engine thread"));
#endif
    EXPECT_TRUE(manager->close(id));
}

// A manager that belongs to a thread other than the one running the engine's passes: a loader
// thread's, made before any director existed, and the engine thread's when another thread then
// names the director's scheduler and runs its passes. Its owner takes its events, ConnectSuccess
// and the echo, with dispatchEvents, while the other thread's passes run the engine's queue, which
// added and removed polls and frame checks from both threads meanwhile; those passes refuse the
// delivery once, saying so in the log once, and leave the manager alone after that (no assertion
// in a debug build). The other thread's connect is refused, as any thread's but the owner's.
// Before, every pass refused the delivery with its own line in the log (and a debug build
// stopped at the assertion at once).
TEST_F(SocketManagerTest, AManagerOfAnotherThreadThanThePassesIsDeliveredByItsOwner)
{
#ifdef NDEBUG
    const bool release = true;
#else
    const bool release = false;
#endif
    rooktest::inFreshProcess([&] {
        // The owner: makes the manager, connects, and takes its events until the echo comes back;
        // this thread runs the engine's passes meanwhile, and tries a connect of its own.
        const auto own = [&](const std::function<void()>& beforeMaking, const std::function<void()>& nameThisThread) {
            net::SocketManager::destroyInstance();
            gametest::FrameServer server;
            server.startEcho();
            std::atomic<int> step{0};
            std::vector<SeenEvent> seen;
            int sent = 0;
            std::thread owner([&] {
                beforeMaking();
                net::SocketManager* mine = net::SocketManager::getInstance();
                mine->setListener([&](const net::SocketEvent& e) { seen.emplace_back(e); });
                step = 1;
                while (step < 2)
                    std::this_thread::yield();
                const int id = mine->connect("127.0.0.1", server.port());
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (seen.size() < 2 && std::chrono::steady_clock::now() < deadline) {
                    if (!seen.empty() && sent == 0)
                        sent = mine->send(id, 41, "the owner's", 11) ? 1 : -1;
                    if (mine->dispatchEvents(100) == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                step = 3;
                // Its manager lives on while the passes go on.
                while (step < 4)
                    std::this_thread::yield();
            });
            while (step < 1)
                std::this_thread::yield();
            nameThisThread();
            rooktest::LogCapture log;
            step = 2;
            rook::Scheduler* scheduler = rook::Director::getInstance()->getScheduler();
            int refused = -1;
            for (int after = 0; after < 100;) {
                scheduler->update(1.f / 60);
                rook::EngineQueue::endFrame();
                if (release && refused < 0)
                    refused = net::SocketManager::getInstance()->connect("127.0.0.1", server.port());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                after += step == 3 ? 1 : 0;
            }
            step = 4;
            owner.join();
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[0].type, net::SocketEventType::ConnectSuccess);
            EXPECT_EQ(sent, 1);
            EXPECT_EQ(seen[1].messageId, 42u);
            EXPECT_EQ(seen[1].payload, "the owner's");
            size_t passesRefusals = 0, callsIn = 0;
            for (const std::string& line : log.lines()) {
                passesRefusals += line.find("the engine's passes run on a thread other than") != std::string::npos ? 1 : 0;
                callsIn += line.find("SocketManager::dispatchEvents: called from a thread other") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(passesRefusals, 1u) << "the passes' refusal, said once";
            EXPECT_EQ(callsIn, 0u) << "the passes called in";
            if (release) {
                EXPECT_EQ(refused, 0) << "this thread's connect";
            }
        };
        rook::Scheduler* scheduler = nullptr;
        {
            SCOPED_TRACE("a loader thread's manager made before any director");
            own([] {}, [&] { scheduler = rook::Director::getInstance()->getScheduler(); });
        }
        {
            SCOPED_TRACE("another thread names the director's scheduler");
            // The owner is the engine thread as it makes the manager; then this thread names
            // the director's scheduler again and runs its passes.
            own([&] { rook::EngineQueue::setScheduler(scheduler); }, [&] { rook::EngineQueue::setScheduler(scheduler); });
        }
    });
}

// A listener that destroys the manager from inside its event (a game tearing its networking
// down on a disconnect): the delivery stops there, the event's bytes still valid until the
// listener returns, nothing more is handed over, and getInstance makes a new manager, which
// works. Whether it happens in an event apart (ConnectSuccess) or in a message among a run of
// frames read together. Before, dispatchEvents went on in the freed manager (a heap use after
// free in the sanitizer build).
TEST_F(SocketManagerTest, AListenerMayDestroyTheManagerFromInsideItsEvent)
{
    struct Case {
        const char* name;
        net::SocketEventType destroyOn;
    };
    const Case cases[] = {
        {"on connect_success", net::SocketEventType::ConnectSuccess},
        {"on a message among others", net::SocketEventType::Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::FrameServer server;
        const int id = manager->connect("127.0.0.1", server.port());
        ASSERT_GT(id, 0);
        ASSERT_TRUE(server.accept());
        // Three frames the server writes at once, read together.
        std::string three;
        for (uint32_t i = 0; i < 3; ++i)
            three += gametest::FrameServer::frame(100 + i, 0, 0, "frame " + std::to_string(i));
        ASSERT_TRUE(server.send(three));
        std::vector<std::string> handed;
        bool destroyed = false;
        manager->setListener([&](const net::SocketEvent& e) {
            handed.push_back(std::string(net::socketEventName(e.type)) + " " + std::string(e.payload));
            if (e.type == c.destroyOn && !destroyed) {
                destroyed = true;
                net::SocketManager::destroyInstance();
                // What the event carries stays valid until the listener returns.
                handed.back() += " / " + std::string(e.payload);
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!destroyed && std::chrono::steady_clock::now() < deadline)
            if (manager->dispatchEvents(100) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(destroyed);
        const std::vector<std::string> expected =
            c.destroyOn == net::SocketEventType::ConnectSuccess
                ? std::vector<std::string>{"connect_success  / "}
                : std::vector<std::string>{"connect_success ", "netmsg frame 0 / frame 0"};
        EXPECT_EQ(handed, expected) << "nothing handed over after the destruction";
        manager = net::SocketManager::getInstance();
        manager->setListener([this](const net::SocketEvent& e) { events.emplace_back(e); });
        events.clear();
        gametest::FrameServer echo;
        echo.startEcho();
        const int again = manager->connect("127.0.0.1", echo.port());
        ASSERT_TRUE(pumpEvents(1));
        ASSERT_TRUE(manager->send(again, 7, "after", 5));
        ASSERT_TRUE(pumpEvents(2));
        EXPECT_EQ(events[1].payload, "after") << "the new manager works";
        net::SocketManager::destroyInstance();
        manager = net::SocketManager::getInstance();
    }
}

} // namespace

// What the kernel may buffer of one connection over loopback: the receiver's buffer grows up to
// the largest size of tcp_rmem, the sender's up to that of tcp_wmem.
size_t kernelBufferBound()
{
    auto largest = [](const char* path) {
        std::ifstream sizes(path);
        size_t least = 0, initial = 0, most = 0;
        return sizes >> least >> initial >> most ? most : size_t(64) << 20;
    };
    return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem");
}

// A server writing frames far faster than an engine that takes nothing: reading stops, the
// writer stalls. Sends the frames from a thread, twice as many bytes as the client may hold read
// and the kernel may buffer together; `written` counts those the kernel took.
class FloodingServer {
public:
    static constexpr size_t kPayloadBytes = 64 << 10;
    static constexpr size_t kFrameBytes = kPayloadBytes + 20;
    static std::string payload(int i) { return std::string(kPayloadBytes, static_cast<char>('a' + i % 26)); }

    explicit FloodingServer(gametest::FrameServer& server)
        : frames(static_cast<int>(2 * (net::SocketManager::kMaxReceivedWaiting + net::SocketManager::kReadBlock +
                                       kernelBufferBound()) /
                                      kFrameBytes) +
                 1),
          _writer([this, &server] {
              for (int i = 0; i < frames && server.send(gametest::FrameServer::frame(static_cast<uint32_t>(i), 0, 0, payload(i))); ++i)
                  ++written;
          })
    {
    }
    ~FloodingServer() { _writer.join(); }

    // Waits until the kernel takes no more of it (at most ten seconds); false if it took all.
    bool stalls()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int before = -1;
        while (written != before && written < frames && std::chrono::steady_clock::now() < deadline) {
            before = written;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return written < frames;
    }

    const int frames;
    std::atomic<int> written{0};

private:
    std::thread _writer;
};

// While reading waits for the engine to take its events, the socket thread still carries out
// commands: a connection closed then ends with its ConnectClose after the frames read before,
// whole and in order, and nothing after it (as many as the client may hold before reading
// stops); a connection made meanwhile is made. Destroying the
// manager then, with events still waiting and a batch half taken, returns at once.
TEST_F(SocketManagerTest, CommandsAreCarriedOutWhileReadingWaitsForTheEngine)
{
    gametest::FrameServer server;
    const int id = connectTo(server);
    {
        FloodingServer flood(server);
        ASSERT_TRUE(flood.stalls()) << "reading did not stop";
        EXPECT_TRUE(manager->close(id));
        gametest::FrameServer other;
        const int otherId = manager->connect("127.0.0.1", other.port());
        ASSERT_TRUE(other.accept());
        auto seen = [&](int connection, net::SocketEventType type) {
            return std::any_of(events.begin(), events.end(), [&](const SeenEvent& e) {
                return e.connection == connection && e.type == type;
            });
        };
        ASSERT_TRUE(pumpUntil([&] {
            return seen(id, net::SocketEventType::ConnectClose) && seen(otherId, net::SocketEventType::ConnectSuccess);
        }));
        int messages = 0;
        bool closed = false;
        for (size_t k = 1; k < events.size(); ++k) {
            const SeenEvent& e = events[k];
            if (e.connection != id)
                continue;
            EXPECT_FALSE(closed) << "an event after the last one";
            if (e.type == net::SocketEventType::ConnectClose) {
                closed = true;
                continue;
            }
            ASSERT_EQ(e.type, net::SocketEventType::Message);
            ASSERT_EQ(e.messageId, static_cast<uint32_t>(messages));
            ASSERT_TRUE(e.payload == FloodingServer::payload(messages)) << "frame " << messages;
            ++messages;
        }
        EXPECT_TRUE(closed);
        // What was read when reading stopped: no more than the client may hold, and at least half
        // of it (a frame that arrived in parts is held whole besides its last part as read).
        const size_t held = static_cast<size_t>(messages) * FloodingServer::kFrameBytes;
        EXPECT_LT(held, net::SocketManager::kMaxReceivedWaiting + net::SocketManager::kReadBlock +
                            FloodingServer::kFrameBytes)
            << messages << " frames read";
        EXPECT_GE(2 * held + FloodingServer::kFrameBytes, net::SocketManager::kMaxReceivedWaiting)
            << "reading stopped after " << messages << " frames";
        EXPECT_LT(messages, flood.written.load()) << "frames read after the close";
        EXPECT_TRUE(manager->close(otherId));
        ASSERT_TRUE(pumpUntil([&] { return seen(otherId, net::SocketEventType::ConnectClose); }));
    }

    gametest::FrameServer last;
    connectTo(last);
    FloodingServer flood(last);
    ASSERT_TRUE(flood.stalls()) << "reading did not stop";
    EXPECT_EQ(manager->dispatchEvents(3), 3);
    const auto start = std::chrono::steady_clock::now();
    net::SocketManager::destroyInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    manager = net::SocketManager::getInstance();
}

// The events reach the listener each frame of the director's scheduler (no other call in): after
// the director's restart emptied that scheduler too, and through another scheduler once the
// director's is replaced.
TEST_F(SocketManagerTest, EventsGoThroughTheDirectorsSchedulerWhateverBecomesOfIt)
{
    rook::Director* director = rook::Director::getInstance();
    auto frames = [&](rook::Scheduler* scheduler, size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
            scheduler->update(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return events.size() >= count;
    };
    gametest::FrameServer server;
    const int id = manager->connect("127.0.0.1", server.port());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(frames(director->getScheduler(), 1));
    ASSERT_EQ(events[0].type, net::SocketEventType::ConnectSuccess);
    // The director's restart empties its scheduler.
    director->restart();
    director->mainLoop();
    ASSERT_TRUE(server.send(gametest::FrameServer::frame(1, 0, 0, "after the restart")));
    ASSERT_TRUE(frames(director->getScheduler(), 2)) << "delivered after the restart";
    EXPECT_EQ(events[1].messageId, 1u);
    // Another scheduler in the director's place: the events go through it, not the one before.
    rook::Scheduler* before = director->getScheduler();
    before->retain();
    auto* replacement = new rook::Scheduler();
    director->setScheduler(replacement);
    ASSERT_TRUE(server.send(gametest::FrameServer::frame(2, 0, 0, "through the replacement")));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int frame = 0; frame < 5; ++frame)
        before->update(1.f / 60);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(frames(replacement, 3)) << "delivered through the replacement";
    director->setScheduler(before);
    before->release();
    replacement->release();
    ASSERT_TRUE(server.send(gametest::FrameServer::frame(3, 0, 0, "back")));
    ASSERT_TRUE(frames(director->getScheduler(), 4));
    EXPECT_EQ(events[3].messageId, 3u);
    EXPECT_TRUE(manager->close(id));
}
