// The WebSocket client's reading of the server's answer to its opening handshake, fed bytes as
// the network cuts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rook/network/WebSocketHandshake.h"
#include "tests/support/WebSocketServerFrames.h"

using rook::network::WebSocketHandshake;
using Result = WebSocketHandshake::Result;

namespace {

// A valid answer to `request` whose head (the text before the blank line) is `headLength`
// bytes long, padded with a field of its own.
std::string answerWithHead(const std::string& request, size_t headLength)
{
    const std::string keyField = "Sec-WebSocket-Key: ";
    const size_t keyAt = request.find(keyField) + keyField.size();
    const std::string key = request.substr(keyAt, request.find("\r\n", keyAt) - keyAt);
    std::string head = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: "
                       + rooktest::webSocketAcceptValue(key) + "\r\nX-Padding: ";
    if (head.size() < headLength)
        head.append(headLength - head.size(), 'p');
    return head + "\r\n\r\n";
}

// Feeds the answer in pieces of `piece` bytes, until the handshake is decided.
Result readInPieces(WebSocketHandshake& handshake, const std::string& answer, size_t piece, size_t& consumed)
{
    Result result = Result::INCOMPLETE;
    consumed = 0;
    while (consumed < answer.size() && result == Result::INCOMPLETE) {
        size_t used = 0;
        result = handshake.read(answer.data() + consumed, std::min(piece, answer.size() - consumed), used);
        consumed += used;
    }
    return result;
}

} // namespace

// The answer's head may be 16 KiB long, not a byte more, however the network cuts it: a head of
// 16,384 bytes is taken fed at once or a byte at a time, one of 16,385 refused either way, and
// the frames that follow the head are left for the frame reader.
TEST(WebSocketHandshake, TheAnswersBoundHoldsHoweverTheNetworkCutsIt)
{
    constexpr size_t kBound = 16 * 1024;
    const struct {
        size_t headLength;
        Result expected;
    } cases[] = {{kBound - 1, Result::ACCEPTED}, {kBound, Result::ACCEPTED}, {kBound + 1, Result::REFUSED}};
    for (const auto& c : cases) {
        for (const size_t piece : {size_t(1), size_t(3), size_t(4096), kBound + 1, size_t(1) << 20}) {
            SCOPED_TRACE("head " + std::to_string(c.headLength) + ", pieces of " + std::to_string(piece));
            WebSocketHandshake handshake;
            const std::string request = handshake.request("/", "example.test", "example.test", {});
            ASSERT_FALSE(request.empty());
            const std::string answer = answerWithHead(request, c.headLength);
            ASSERT_EQ(answer.size(), c.headLength + 4);
            size_t consumed = 0;
            EXPECT_EQ(readInPieces(handshake, answer + "frames", piece, consumed), c.expected)
                << handshake.refusal();
            if (c.expected == Result::ACCEPTED) {
                EXPECT_EQ(consumed, answer.size());
            }
        }
    }
}
