// The WebSocket client's reading of server frames, fed bytes as the network cuts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "rook/network/WebSocketFrameReader.h"
#include "tests/support/WebSocketServerFrames.h"

using rook::network::WebSocketFrameReader;
using Event = WebSocketFrameReader::Event;

namespace {

// One frame as a server writes it, and the header of one announcing `length` bytes.
std::string serverFrame(int opcode, const std::string& payload, bool fin = true, bool rsv1 = false)
{
    return rooktest::webSocketServerFrame(opcode, payload, fin, rsv1 ? 4 : 0);
}

std::string header(int opcode, uint64_t length)
{
    return rooktest::webSocketServerFrame(opcode, "", true, 0, nullptr, length);
}

using Compressor = rooktest::WebSocketCompressor;

// The events of a stream fed in pieces of `piece` bytes (0: all at once), written as text.
std::vector<std::string> eventsOf(WebSocketFrameReader& reader, const std::string& stream, size_t piece,
                                  int64_t limit = 0)
{
    std::vector<std::string> events;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    size_t at = 0;
    while (at < stream.size()) {
        const size_t end = piece == 0 ? stream.size() : std::min(stream.size(), at + piece);
        while (at < end) {
            Event event;
            const size_t read = reader.read(bytes + at, end - at, limit, event);
            at += read;
            switch (event) {
            case Event::MESSAGE: {
                const std::vector<char> message = reader.takeMessage();
                events.push_back(std::string(reader.messageIsBinary() ? "binary " : "text ") +
                                 std::string(message.begin(), message.end()));
                break;
            }
            case Event::PING:
                events.push_back("ping " + reader.controlPayload());
                break;
            case Event::PONG:
                events.push_back("pong " + reader.controlPayload());
                break;
            case Event::CLOSE:
                events.push_back("close " + std::to_string(reader.closeCode()) + " " + reader.closeReason());
                return events;
            case Event::FAILED:
                events.push_back("failed " + std::to_string(reader.failureCode()));
                return events;
            case Event::NONE:
                EXPECT_EQ(at, end);
                break;
            }
        }
    }
    return events;
}

} // namespace

// A stream with every kind of frame, a text fragmented around a ping with a UTF-8 sequence cut
// between fragments, an empty binary message and compressed texts: read whole and in pieces of
// 1 to 19 bytes it gives the same events.
TEST(WebSocketFrameReader, ReadsTheSameEventsInPiecesOfAnySize)
{
    // The second compressed message refers to the first: compressed in their order.
    Compressor compressor;
    const std::string compressedFirst = compressor.compress("compressed one");
    const std::string compressedSecond = compressor.compress("compressed one again");
    const std::string big(70000, 'z');
    const std::string stream =
        serverFrame(1, "h\xc3", false) + serverFrame(9, "p") + serverFrame(0, "\xa9llo ", false) +
        serverFrame(0, "w\xc3\xb6rld") + serverFrame(2, "") + serverFrame(2, big) +
        serverFrame(1, compressedFirst, true, true) + serverFrame(1, compressedSecond, true, true) +
        serverFrame(10, "") + serverFrame(8, std::string("\x03\xe8", 2) + "bye") +
        serverFrame(1, "after the close");
    const std::vector<std::string> expected = {"ping p",
                                               "text h\xc3\xa9llo w\xc3\xb6rld",
                                               "binary ",
                                               "binary " + big,
                                               "text compressed one",
                                               "text compressed one again",
                                               "pong ",
                                               "close 1000 bye"};
    for (size_t piece = 0; piece < 20; ++piece) {
        SCOPED_TRACE(piece);
        WebSocketFrameReader reader;
        reader.enableDeflate(false);
        EXPECT_EQ(eventsOf(reader, stream, piece), expected);
    }
}

// A message longer than the limit is refused at its frame's header, before its bytes arrive: in
// one frame, and in fragments once they add up to one byte over. At the limit it is read.
TEST(WebSocketFrameReader, AMessageOverTheLimitIsRefusedAtTheHeader)
{
    {
        WebSocketFrameReader reader;
        EXPECT_EQ(eventsOf(reader, header(2, 101), 0, 100), std::vector<std::string>{"failed 1009"});
    }
    {
        WebSocketFrameReader reader;
        EXPECT_EQ(eventsOf(reader, header(2, 100) + std::string(100, 'b'), 0, 100),
                  std::vector<std::string>{"binary " + std::string(100, 'b')});
    }
    {
        WebSocketFrameReader reader;
        const std::string first = serverFrame(2, std::string(60, 'b'), false);
        EXPECT_EQ(eventsOf(reader, first + header(0, 41), 0, 100), std::vector<std::string>{"failed 1009"});
    }
    {
        // Far over any limit, and over none: refused, or waited for.
        WebSocketFrameReader reader;
        EXPECT_EQ(eventsOf(reader, header(2, uint64_t(1) << 40), 0, 16 << 20),
                  std::vector<std::string>{"failed 1009"});
        WebSocketFrameReader unlimited;
        EXPECT_TRUE(eventsOf(unlimited, header(2, uint64_t(1) << 40), 0, 0).empty());
        EXPECT_FALSE(unlimited.isBetweenMessages());
    }
    {
        // Under a limit far above any real message (2^40 bytes), headers announcing 2^39 bytes
        // and 2^40 cost nothing before their bytes come: the first bytes of each are read, and
        // a message within the limit arrives whole after them. Before, the whole length was
        // reserved at the header (std::bad_alloc, which ended the process).
        for (const uint64_t announced : {uint64_t(1) << 39, uint64_t(1) << 40}) {
            WebSocketFrameReader reader;
            std::vector<std::string> events;
            EXPECT_NO_THROW(events = eventsOf(reader, header(2, announced) + std::string(1000, 'b'), 0, int64_t(1) << 40));
            EXPECT_TRUE(events.empty());
            EXPECT_FALSE(reader.isBetweenMessages());
        }
        WebSocketFrameReader reader;
        const std::string big(3 << 20, 'c');
        EXPECT_EQ(eventsOf(reader, serverFrame(2, big), 4096, int64_t(1) << 40), std::vector<std::string>{"binary " + big});
    }
    {
        // A 64-bit length must leave its top bit clear.
        WebSocketFrameReader reader;
        EXPECT_EQ(eventsOf(reader, header(2, uint64_t(1) << 63), 0, 0),
                  std::vector<std::string>{"failed 1002"});
    }
}

// A compressed message is held to the limit as it inflates; what does not inflate is invalid
// data (1007). Without context takeover the server starts each message afresh.
TEST(WebSocketFrameReader, CompressedMessagesInflateWithinTheLimit)
{
    const std::string text(100000, 'a');
    {
        Compressor compressor;
        const std::string frame = serverFrame(1, compressor.compress(text), true, true);
        WebSocketFrameReader atLimit;
        atLimit.enableDeflate(false);
        EXPECT_EQ(eventsOf(atLimit, frame, 0, 100000), std::vector<std::string>{"text " + text});
        WebSocketFrameReader overLimit;
        overLimit.enableDeflate(false);
        EXPECT_EQ(eventsOf(overLimit, frame, 0, 99999), std::vector<std::string>{"failed 1009"});
    }
    {
        Compressor compressor;
        const std::string first = compressor.compress("same words, same words");
        const std::string second = compressor.compress("same words, same words", true);
        const std::string stream = serverFrame(1, first, true, true) + serverFrame(1, second, true, true);
        WebSocketFrameReader reader;
        reader.enableDeflate(true);
        EXPECT_EQ(eventsOf(reader, stream, 3),
                  (std::vector<std::string>{"text same words, same words", "text same words, same words"}));
    }
    {
        WebSocketFrameReader reader;
        reader.enableDeflate(false);
        EXPECT_EQ(eventsOf(reader, serverFrame(2, "\xff\xff\xff\xff", true, true), 0),
                  std::vector<std::string>{"failed 1007"});
    }
    {
        // RSV1 means nothing without the extension, nor on a continuation or a control frame.
        WebSocketFrameReader plain;
        EXPECT_EQ(eventsOf(plain, serverFrame(1, "x", true, true), 0),
                  std::vector<std::string>{"failed 1002"});
        WebSocketFrameReader continuation;
        continuation.enableDeflate(false);
        EXPECT_EQ(eventsOf(continuation, serverFrame(1, "x", false) + serverFrame(0, "y", true, true), 0),
                  std::vector<std::string>{"failed 1002"});
        WebSocketFrameReader control;
        control.enableDeflate(false);
        EXPECT_EQ(eventsOf(control, serverFrame(9, "x", true, true), 0),
                  std::vector<std::string>{"failed 1002"});
    }
}

// UTF-8 at its edges, a text sent in two fragments cut at every place: well-formed sequences up
// to U+10FFFF are taken; overlong forms, surrogates, values above U+10FFFF, stray continuation
// bytes and a sequence the message ends inside fail it (1007).
TEST(WebSocketFrameReader, TextsMustBeUtf8WhereverTheyAreCut)
{
    const char* valid[] = {"",
                           "a",
                           "\xc3\xa9",
                           "\xe2\x82\xac",
                           "\xf0\x90\x8d\x88",
                           "\xf4\x8f\xbf\xbf",
                           "\xed\x9f\xbf",
                           "\xee\x80\x80",
                           "ascii text longer than eight bytes \xc3\xa9 and more"};
    const char* invalid[] = {"\xf4\x90\x80\x80", "\xed\xa0\x80", "\xc0\xaf",      "\xe0\x80\xaf", "\x80",
                             "\xe2\x82",         "\xff",         "abcdefgh\xc3(", "\xf0\x90\x8d"};
    for (const bool good : {true, false}) {
        for (const char* text : good ? std::vector<const char*>(std::begin(valid), std::end(valid))
                                     : std::vector<const char*>(std::begin(invalid), std::end(invalid))) {
            const std::string bytes(text);
            for (size_t cut = 0; cut <= bytes.size(); ++cut) {
                SCOPED_TRACE(bytes + " cut at " + std::to_string(cut));
                WebSocketFrameReader reader;
                const std::string stream =
                    serverFrame(1, bytes.substr(0, cut), false) + serverFrame(0, bytes.substr(cut));
                EXPECT_EQ(eventsOf(reader, stream, 0),
                          std::vector<std::string>{good ? "text " + bytes : std::string("failed 1007")});
            }
        }
    }
}

// The limit may be lowered while a message arrives (a game sets it on an open socket): the rest
// of the message is held to the new limit, also when what the message holds already passes it:
// a compressed text or binary fails with 1009 as its next bytes inflate, an uncompressed one at
// its next fragment's header. Before, a compressed text then had its UTF-8 checked from the end
// of what it held to the new limit, far before it: a read past its buffer (SIGSEGV).
TEST(WebSocketFrameReader, ALimitLoweredWhileAMessageArrivesHoldsTheRestOfIt)
{
    std::string text(100000, 'a');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7919 + i / 13) % 26);
    for (const int opcode : {1, 2}) {
        SCOPED_TRACE(opcode);
        Compressor compressor;
        const std::string compressed = compressor.compress(text);
        const size_t half = compressed.size() / 2;
        WebSocketFrameReader reader;
        reader.enableDeflate(false);
        EXPECT_TRUE(eventsOf(reader, serverFrame(opcode, compressed.substr(0, half), false, true), 0, 0).empty());
        EXPECT_EQ(eventsOf(reader, serverFrame(0, compressed.substr(half)), 0, 10),
                  std::vector<std::string>{"failed 1009"});
    }
    WebSocketFrameReader plain;
    EXPECT_TRUE(eventsOf(plain, serverFrame(1, text.substr(0, 500), false), 0, 1000).empty());
    EXPECT_EQ(eventsOf(plain, serverFrame(0, "b"), 0, 100), std::vector<std::string>{"failed 1009"});
}

// A server that agreed to start each message afresh (server_no_context_takeover) and refers to
// an earlier one anyway sends what does not inflate: 1007.
TEST(WebSocketFrameReader, AServerThatAgreedToNoContextTakeoverIsHeldToIt)
{
    Compressor compressor;
    const std::string first = compressor.compress("same words, same words, same words");
    const std::string second = compressor.compress("same words, same words, same words");
    WebSocketFrameReader reader;
    reader.enableDeflate(true);
    EXPECT_EQ(eventsOf(reader, serverFrame(1, first, true, true) + serverFrame(1, second, true, true), 0),
              (std::vector<std::string>{"text same words, same words, same words", "failed 1007"}));
}

// What the client writes: every frame masked, with a key of its own from the random source, its
// length in the shortest of the three forms, the payload what was given once unmasked.
TEST(WebSocketFrameReader, TheClientsFramesAreMaskedEachWithAKeyOfItsOwn)
{
    std::set<std::string> keys;
    constexpr int kFrames = 100;
    for (int i = 0; i < kFrames; ++i) {
        for (const size_t length : {size_t(0), size_t(125), size_t(126), size_t(65535), size_t(65536), size_t(70000)}) {
            SCOPED_TRACE(length);
            std::string payload(length, '\0');
            for (size_t k = 0; k < length; ++k)
                payload[k] = static_cast<char>(k * 31 + i);
            std::string frame;
            rook::network::writeWebSocketFrame(frame, rook::network::kWsBinary, true, payload.data(), payload.size());
            ASSERT_GE(frame.size(), 6u);
            EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0x82);
            const unsigned lengthCode = static_cast<unsigned char>(frame[1]) & 0x7f;
            EXPECT_NE(static_cast<unsigned char>(frame[1]) & 0x80, 0) << "masked";
            EXPECT_EQ(lengthCode, length < 126 ? length : length <= 0xffff ? 126u : 127u);
            const size_t keyAt = lengthCode == 127 ? 10 : lengthCode == 126 ? 4 : 2;
            ASSERT_EQ(frame.size(), keyAt + 4 + length);
            const std::string key = frame.substr(keyAt, 4);
            if (length == 0)
                keys.insert(key);
            std::string unmasked = frame.substr(keyAt + 4);
            for (size_t k = 0; k < unmasked.size(); ++k)
                unmasked[k] = static_cast<char>(unmasked[k] ^ key[k & 3]);
            EXPECT_TRUE(unmasked == payload);
        }
    }
    // 100 keys of 32 random bits: a repeat has a chance of about one in a million.
    EXPECT_EQ(keys.size(), static_cast<size_t>(kFrames));
}
