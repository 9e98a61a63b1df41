// The frames of a WebSocket connection as its client sees them (RFC 6455, with the
// permessage-deflate extension of RFC 7692 for what the server sends).
//
// WebSocketFrameReader reads the bytes a server sends, in pieces of any size, and checks them
// as a client must: a frame the RFC calls malformed (a masked frame, RSV bits no extension
// gave a meaning, a reserved opcode, a control frame that is fragmented or longer than 125
// bytes, a continuation with no message begun, a new message inside a fragmented one, a
// 64-bit length with its top bit set), a text or close reason that is not UTF-8, a close frame
// whose payload is one byte or whose code no endpoint may send, and a message longer than the
// limit each end the reading with the close code the RFC names for it (1002, 1007, 1009).
// Nothing of the message being read when that happens is handed over. A message announced
// longer than the limit is refused at its frame's header, before its bytes arrive.
//
// writeWebSocketFrame writes one frame as a client sends it: masked, with a new masking key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rook {
namespace network {

class WebSocketFrameReader {
public:
    enum class Event {
        NONE,     // everything given was read; more is needed
        MESSAGE,  // a whole message: takeMessage
        PING,     // controlPayload is to be sent back in a pong
        PONG,
        CLOSE,    // the server's close frame: closeCode, closeReason
        FAILED,   // the stream is broken: failureCode, failureReason
    };

    // Close codes of RFC 6455, section 7.4.1.
    static constexpr int kProtocolError = 1002;
    static constexpr int kNoStatus = 1005;  // a close frame without a code; never sent
    static constexpr int kInvalidPayload = 1007;
    static constexpr int kMessageTooBig = 1009;

    WebSocketFrameReader();
    ~WebSocketFrameReader();
    WebSocketFrameReader(const WebSocketFrameReader&) = delete;
    WebSocketFrameReader& operator=(const WebSocketFrameReader&) = delete;

    // The server agreed to permessage-deflate: a message whose first frame has RSV1 set is
    // inflated. With serverNoContextTakeover the server starts each message afresh.
    void enableDeflate(bool serverNoContextTakeover);

    // Reads from the bytes until the end of the next event and returns how many it read: the
    // rest is for the next call. A message longer than maxMessageSize bytes (0: no limit) fails
    // the stream. After CLOSE or FAILED the reader reads nothing more.
    size_t read(const unsigned char* data, size_t length, int64_t maxMessageSize, Event& event);

    // After MESSAGE: whether it was binary, and its bytes (moved out).
    bool messageIsBinary() const { return _messageIsBinary; }
    std::vector<char> takeMessage();
    // After PING or PONG.
    const std::string& controlPayload() const { return _control; }
    // After CLOSE: the server's code (kNoStatus when it gave none) and its reason.
    int closeCode() const { return _closeCode; }
    const std::string& closeReason() const { return _closeReason; }
    // After FAILED: the close code for the failure and what was wrong.
    int failureCode() const { return _failureCode; }
    const std::string& failureReason() const { return _failureReason; }

    // True when no frame and no message has begun: the stream may end here without losing
    // anything.
    bool isBetweenMessages() const;

private:
    struct Inflater;

    Event fail(int code, const char* reason);
    Event headerRead(int64_t maxMessageSize);
    bool appendPayload(const unsigned char* bytes, size_t length, int64_t maxMessageSize, Event& event);
    Event frameEnded(int64_t maxMessageSize);
    Event controlFrameEnded();
    bool checkUtf8(const unsigned char* bytes, size_t length);

    // The header being read: 2 bytes, then 0, 2 or 8 of length.
    unsigned char _header[10] = {};
    size_t _headerRead = 0;
    bool _inFrame = false;  // header read, payload under way
    int _opcode = 0;
    bool _fin = false;
    uint64_t _frameLeft = 0;

    // The message under way.
    bool _inMessage = false;
    bool _messageIsBinary = false;
    bool _messageCompressed = false;
    std::vector<char> _message;
    // The bytes of an unfinished UTF-8 sequence at the end of what the text holds so far.
    unsigned char _utf8Pending[4] = {};
    int _utf8PendingLength = 0;

    std::string _control;
    int _closeCode = kNoStatus;
    std::string _closeReason;
    int _failureCode = 0;
    std::string _failureReason;
    bool _ended = false;

    bool _deflate = false;
    bool _serverNoContextTakeover = false;
    std::unique_ptr<Inflater> _inflater;
};

// Appends one client frame (FIN as given, masked with a new key) to `out`.
void writeWebSocketFrame(std::string& out, int opcode, bool fin, const char* payload, size_t length);

// Opcodes of RFC 6455, section 5.2.
enum WebSocketOpcode : int {
    kWsContinuation = 0,
    kWsText = 1,
    kWsBinary = 2,
    kWsClose = 8,
    kWsPing = 9,
    kWsPong = 10,
};

// Fills `out` with random bytes for masking keys and handshake keys.
void webSocketRandomBytes(unsigned char* out, size_t length);

// True for the close codes an endpoint may put in a close frame (1000-1003, 1007-1014,
// 3000-4999).
bool isSendableWebSocketCloseCode(int code);

} // namespace network
} // namespace rook
