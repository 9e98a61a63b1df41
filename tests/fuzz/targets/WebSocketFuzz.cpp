// Fuzz entry points for what a WebSocket server sends the client: its answer to the opening
// handshake, and its frames.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rook/foundation/ConvertUTF.h"
#include "rook/network/WebSocketFrameReader.h"
#include "rook/network/WebSocketHandshake.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::network::WebSocketFrameReader;
using rook::network::WebSocketHandshake;

namespace {

void wsFuzzCheck(bool holds)
{
    if (!holds)
        abort();
}

bool wsFuzzIsUtf8(const std::vector<char>& text)
{
    std::vector<rook::UTF32> wide(text.size() + 1);
    const auto* source = reinterpret_cast<const rook::UTF8*>(text.data());
    rook::UTF32* target = wide.data();
    return rook::ConvertUTF8toUTF32(&source, source + text.size(), &target, target + wide.size())
           == rook::conversionOK;
}

// Every event of the stream fed in pieces of `piece` bytes, checked as it comes. From the byte
// `lowerAt` on (a game setting its socket's limit while a message arrives), `lowered` is the
// limit; the pieces are cut there too, so that every way of feeding the stream sees the change
// at the same byte.
std::vector<std::string> wsFuzzEvents(const uint8_t* data, size_t size, size_t piece, bool deflate,
                                      bool noContextTakeover, int64_t limit, size_t lowerAt, int64_t lowered)
{
    WebSocketFrameReader reader;
    if (deflate)
        reader.enableDeflate(noContextTakeover);
    std::vector<std::string> events;
    bool ended = false;
    for (size_t at = 0; at < size;) {
        size_t end = std::min(size, at + piece);
        if (at < lowerAt)
            end = std::min(end, lowerAt);
        while (at < end) {
            WebSocketFrameReader::Event event;
            const size_t read = reader.read(data + at, end - at, at < lowerAt ? limit : lowered, event);
            wsFuzzCheck(read <= end - at);
            // Nothing is read after the end of the stream.
            wsFuzzCheck(!ended || read == 0);
            at += read;
            switch (event) {
            case WebSocketFrameReader::Event::MESSAGE: {
                const std::vector<char> message = reader.takeMessage();
                wsFuzzCheck(limit == 0 || static_cast<int64_t>(message.size()) <= limit);
                wsFuzzCheck(reader.messageIsBinary() || wsFuzzIsUtf8(message));
                events.push_back((reader.messageIsBinary() ? "b" : "t") + std::string(message.begin(), message.end()));
                break;
            }
            case WebSocketFrameReader::Event::PING:
            case WebSocketFrameReader::Event::PONG:
                wsFuzzCheck(reader.controlPayload().size() <= 125);
                events.push_back("c" + reader.controlPayload());
                break;
            case WebSocketFrameReader::Event::CLOSE:
                wsFuzzCheck(reader.closeCode() == WebSocketFrameReader::kNoStatus
                            || rook::network::isSendableWebSocketCloseCode(reader.closeCode()));
                events.push_back("x" + std::to_string(reader.closeCode()) + reader.closeReason());
                ended = true;
                break;
            case WebSocketFrameReader::Event::FAILED:
                wsFuzzCheck(reader.failureCode() == WebSocketFrameReader::kProtocolError
                            || reader.failureCode() == WebSocketFrameReader::kInvalidPayload
                            || reader.failureCode() == WebSocketFrameReader::kMessageTooBig);
                events.push_back("f" + std::to_string(reader.failureCode()));
                ended = true;
                break;
            case WebSocketFrameReader::Event::NONE:
                wsFuzzCheck(at == end || ended);
                if (ended)
                    at = end;
                break;
            }
        }
    }
    return events;
}

} // namespace

int fuzzWebSocketFrames(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool deflate = (data[0] & 1) != 0;
    const bool noContextTakeover = (data[0] & 2) != 0;
    const int64_t limit = static_cast<int64_t>(data[0] >> 2) * 64;
    const size_t piece = static_cast<size_t>(data[1] & 0x7f) + 1;
    // With the second byte's top bit the limit falls to a quarter (from none: to 64) at the
    // middle of the stream.
    const bool lowers = (data[1] & 0x80) != 0;
    const size_t lowerAt = lowers ? (size - 2) / 2 : SIZE_MAX;
    const int64_t lowered = !lowers ? limit : limit > 0 ? limit / 4 : 64;
    const std::vector<std::string> whole =
        wsFuzzEvents(data + 2, size - 2, size, deflate, noContextTakeover, limit, lowerAt, lowered);
    const std::vector<std::string> pieces =
        wsFuzzEvents(data + 2, size - 2, piece, deflate, noContextTakeover, limit, lowerAt, lowered);
    // However the network cuts the stream, it reads the same.
    wsFuzzCheck(whole == pieces);
    return 0;
}

int fuzzWebSocketHandshake(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    WebSocketHandshake handshake;
    wsFuzzCheck(!handshake.request("/chat?room=1", "example.test:8080", "example.test:8080", {"chat", "superchat"})
                     .empty());
    const char* text = reinterpret_cast<const char*>(data + 1);
    WebSocketHandshake::Result result = WebSocketHandshake::Result::INCOMPLETE;
    for (size_t at = 0; at + 1 < size && result == WebSocketHandshake::Result::INCOMPLETE;) {
        const size_t length = std::min(piece, size - 1 - at);
        size_t used = 0;
        result = handshake.read(text + at, length, used);
        wsFuzzCheck(used <= length);
        wsFuzzCheck(result != WebSocketHandshake::Result::INCOMPLETE || used == length);
        wsFuzzCheck(result != WebSocketHandshake::Result::REFUSED || !handshake.refusal().empty());
        at += used;
    }
    // Without the accept value of its random key, no answer is taken.
    wsFuzzCheck(result != WebSocketHandshake::Result::ACCEPTED);
    return 0;
}
