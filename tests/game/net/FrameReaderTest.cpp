// Frames taken apart from a byte stream: every split, many frames at once, and bad headers.
#include <gtest/gtest.h>

#include "game/net/Frame.h"
#include "tests/game/net/FrameServer.h"

namespace {

std::string threeFrames()
{
    return gametest::FrameServer::frame(1, 0x0102030405060708ull, 0xA0B0C0D0u, "alpha") +
           gametest::FrameServer::frame(2, 0, 0, "") + gametest::FrameServer::frame(0xFFFFFFFFu, 7, 9, std::string(300, 'z'));
}

void expectThreeFrames(const std::vector<net::Frame>& frames)
{
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].messageId, 1u);
    EXPECT_EQ(frames[0].header1, 0x0102030405060708ull);
    EXPECT_EQ(frames[0].header2, 0xA0B0C0D0u);
    EXPECT_EQ(frames[0].payload, "alpha");
    EXPECT_EQ(frames[1].messageId, 2u);
    EXPECT_EQ(frames[1].payload, "");
    EXPECT_EQ(frames[2].messageId, 0xFFFFFFFFu);
    EXPECT_EQ(frames[2].payload, std::string(300, 'z'));
}

TEST(FrameReader, EncodesTheServersFormat)
{
    std::string mine;
    ASSERT_TRUE(net::encodeFrame(1, 0x0102030405060708ull, 0xA0B0C0D0u, "alpha", 5, mine));
    EXPECT_EQ(mine, gametest::FrameServer::frame(1, 0x0102030405060708ull, 0xA0B0C0D0u, "alpha"));
}

TEST(FrameReader, ReassemblesFramesSplitAnywhere)
{
    const std::string stream = threeFrames();
    // Everything in one piece, then every split into two pieces, then byte by byte.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        net::FrameReader reader(1024);
        std::vector<net::Frame> frames;
        ASSERT_EQ(reader.feed(stream.data(), cut, frames), net::FrameReader::Status::Ok);
        ASSERT_EQ(reader.feed(stream.data() + cut, stream.size() - cut, frames), net::FrameReader::Status::Ok);
        expectThreeFrames(frames);
        EXPECT_EQ(reader.pendingBytes(), 0u);
    }
    net::FrameReader reader(1024);
    std::vector<net::Frame> frames;
    for (size_t i = 0; i < stream.size(); ++i)
        ASSERT_EQ(reader.feed(&stream[i], 1, frames), net::FrameReader::Status::Ok);
    expectThreeFrames(frames);
    EXPECT_EQ(reader.pendingBytes(), 0u);
    // A stream that stops inside a frame leaves its bytes pending.
    reader.feed(stream.data(), 30, frames);
    EXPECT_EQ(reader.pendingBytes(), 5u);
}

TEST(FrameReader, RefusesBadLengthsForGood)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t max;
        net::FrameReader::Status status;
        size_t framesBefore;
    };
    const std::string good = gametest::FrameServer::frame(5, 0, 0, "ok");
    const Case cases[] = {
        // Only the length field of a 4 GB frame arrives: refused at once, nothing reserved.
        {"announces 4 GB", std::string("\xFF\xFF\xFF\xFF", 4), 1024, net::FrameReader::Status::TooLong, 0},
        {"one byte over the maximum", gametest::FrameServer::frame(1, 0, 0, std::string(5, 'x')).substr(0, 4), 24,
         net::FrameReader::Status::TooLong, 0},
        {"shorter than its header", std::string("\0\0\0\x13", 4), 1024, net::FrameReader::Status::TooShort, 0},
        {"zero length after a good frame", good + std::string(20, '\0'), 1024, net::FrameReader::Status::TooShort, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::FrameReader reader(c.max);
        std::vector<net::Frame> frames;
        EXPECT_EQ(reader.feed(c.bytes.data(), c.bytes.size(), frames), c.status);
        EXPECT_EQ(frames.size(), c.framesBefore);
        // The stream stays refused: later good frames are not read.
        EXPECT_EQ(reader.feed(good.data(), good.size(), frames), c.status);
        EXPECT_EQ(frames.size(), c.framesBefore);
    }
    // Exactly the maximum is fine.
    net::FrameReader reader(25);
    std::vector<net::Frame> frames;
    const std::string max = gametest::FrameServer::frame(1, 0, 0, "12345");
    EXPECT_EQ(reader.feed(max.data(), max.size(), frames), net::FrameReader::Status::Ok);
    EXPECT_EQ(frames.size(), 1u);
}

} // namespace
