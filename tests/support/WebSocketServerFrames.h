// WebSocket frames as a server writes them (unmasked unless a key is given), messages
// compressed as a permessage-deflate server compresses them, and the accept value a server
// answers a handshake's key with, for the tests of the client's frame reader, its fuzz seeds,
// the test servers and its benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rooktest {

// One frame: FIN as given, the RSV bits `rsv` (4 for RSV1), the payload masked with the 4-byte
// key when one is given, its length announced as `announced` bytes when that is given (the
// payload may then be shorter: a frame cut short, or its header alone).
std::string webSocketServerFrame(int opcode, const std::string& payload, bool fin = true, int rsv = 0,
                                 const char* mask = nullptr, uint64_t announced = UINT64_MAX);

// The Sec-WebSocket-Accept value for the Sec-WebSocket-Key of a request.
std::string webSocketAcceptValue(const std::string& key);

// Compresses messages as a permessage-deflate server does: raw deflate flushed at the end of
// each message, without the 4 bytes 00 00 ff ff RFC 7692 takes off. Its context goes on from
// one message to the next unless a message is compressed afresh.
class WebSocketCompressor {
  public:
    WebSocketCompressor();
    ~WebSocketCompressor();
    WebSocketCompressor(const WebSocketCompressor&) = delete;
    WebSocketCompressor& operator=(const WebSocketCompressor&) = delete;
    std::string compress(const std::string& message, bool afresh = false);

  private:
    struct Stream;
    std::unique_ptr<Stream> _stream;
};

} // namespace rooktest
