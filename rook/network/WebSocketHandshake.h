// The opening handshake of a WebSocket client (RFC 6455, section 4.1): the request it sends
// and the check of the server's answer, with the permessage-deflate extension (RFC 7692)
// offered as "permessage-deflate; client_no_context_takeover; client_max_window_bits".
//
// The server must answer 101 with "Upgrade: websocket", a "Connection" field naming
// "upgrade", the "Sec-WebSocket-Accept" of the request's key, at most a protocol the client
// offered and no extension but permessage-deflate with parameters RFC 7692 defines; any other
// answer refuses the connection. The client compresses nothing it sends: the extension serves
// what the server sends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rook {
namespace network {

class WebSocketHandshake {
public:
    enum class Result { INCOMPLETE, ACCEPTED, REFUSED };

    // The request for the path (with its query) on the host (with its port when it is not the
    // scheme's default), with a new key; the protocols are offered in order. Empty (and
    // refusal() says why) when a part cannot be written: bytes no request line or field may
    // hold (controls, spaces), or a protocol name that is not a token.
    std::string request(const std::string& path, const std::string& host, const std::string& origin,
                        const std::vector<std::string>& protocols);

    // Reads the server's answer from the bytes and sets `used` to the bytes it took: those
    // after a whole answer are the first frames. An answer of more than 16 KiB is refused.
    Result read(const char* data, size_t length, size_t& used);

    // Once accepted: the protocol the server chose (empty when none) and the extension.
    const std::string& selectedProtocol() const { return _selectedProtocol; }
    bool deflate() const { return _deflate; }
    bool serverNoContextTakeover() const { return _serverNoContextTakeover; }

    // Why the request could not be written or the answer was refused.
    const std::string& refusal() const { return _refusal; }

private:
    Result refuse(const std::string& why);
    Result check(const std::string& head);
    bool readExtensions(const std::string& value);

    std::string _expectedAccept;
    std::vector<std::string> _offeredProtocols;
    std::string _answer;
    std::string _selectedProtocol;
    bool _deflate = false;
    bool _serverNoContextTakeover = false;
    std::string _refusal;
};

} // namespace network
} // namespace rook
