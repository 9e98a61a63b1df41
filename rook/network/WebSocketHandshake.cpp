/*
 * Writes a WebSocket client's opening request and judges the server's answer to it. request()
 * checks what goes into the text, makes a fresh key and stores the accept value and the protocols
 * that check() later compares with, so it must run before read(). read() gathers bytes over as
 * many calls as the network needs until the blank line, then hands the head to check(), which
 * passes extension fields on to readExtensions(). The reason for a refusal stays in _refusal, and
 * once it is set read() takes no more bytes.
 */
#include "rook/network/WebSocketHandshake.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>

#include "rook/foundation/Base64.h"
#include "rook/network/HttpFields.h"
#include "rook/network/WebSocketFrameReader.h"

namespace rook {
namespace network {

namespace {

// Bounds the head without its closing blank line; read() adds four bytes for that, so it holds at
// most 16384 + 4 = 16388 bytes.
constexpr size_t kWsAnswerBound = 16 * 1024;
constexpr const char* kWsAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string wsBase64(const unsigned char* bytes, size_t length)
{
    char* text = nullptr;
    const int textLength = base64Encode(bytes, static_cast<unsigned int>(length), &text);
    // A null text gives an empty string and its length is ignored; free() accepts null, so one
    // path serves both cases.
    std::string result(text ? text : "", text ? static_cast<size_t>(textLength) : 0);
    std::free(text);
    return result;
}

// Bytes a request line or a field value may carry as they stand: no controls, no spaces.
bool wsIsPrintable(const std::string& text)
{
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and fail
    // the test for controls. An empty text passes, so callers that need content check for it
    // themselves.
    for (const unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::string wsTrimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> wsSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        const size_t end = text.find(separator, begin);
        // Empty parts are kept: "a;" gives "a" and "", so the caller still sees a stray separator.
        parts.push_back(wsTrimmed(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

// A window size parameter: 8 to 15, as a token or a quoted string.
bool wsIsWindowBits(std::string value)
{
    // Two characters at least, so that a lone quote is not taken for both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // With at most two digits left, atoi cannot overflow: "12" gives 12 and passes, "7" and "16"
    // fall outside the range, and "08" already stops here.
    if (value.empty() || value.size() > 2 || value[0] == '0')
        return false;
    for (const char c : value)
        if (c < '0' || c > '9')
            return false;
    const int bits = std::atoi(value.c_str());
    return bits >= 8 && bits <= 15;
}

} // namespace

std::string WebSocketHandshake::request(const std::string& path, const std::string& host, const std::string& origin,
                                        const std::vector<std::string>& protocols)
{
    // A CR or LF in the path, host or origin would end its line early and start another field, so
    // each is checked before any text is built.
    if (path.empty() || path[0] != '/' || !wsIsPrintable(path)) {
        _refusal = "the URL's path cannot be sent as it stands";
        return std::string();
    }
    if (host.empty() || !wsIsPrintable(host) || !wsIsPrintable(origin)) {
        _refusal = "the URL's host cannot be sent as it stands";
        return std::string();
    }
    std::string joined;
    for (const std::string& name : protocols) {
        if (!isHttpToken(name)) {
            _refusal = "the protocol name '" + name + "' is not a token";
            return std::string();
        }
        joined += (joined.empty() ? "" : ",") + name;
    }
    // Kept for check(), which accepts only a protocol from this list.
    _offeredProtocols = protocols;

    unsigned char nonce[16];
    webSocketRandomBytes(nonce, sizeof nonce);
    const std::string key = wsBase64(nonce, sizeof nonce);
    // The digest covers the key's base64 text, not the 16 raw bytes, as that text is what the
    // server receives. SHA-1's 20 bytes become 28 base64 characters in _expectedAccept.
    const std::string keyAndGuid = key + kWsAcceptGuid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(keyAndGuid.data(), keyAndGuid.size(), digest, &digestLength, EVP_sha1(), nullptr) != 1) {
        _refusal = "the key's digest could not be made";
        return std::string();
    }
    _expectedAccept = wsBase64(digest, digestLength);

    std::string text = "GET " + path + " HTTP/1.1\r\n";
    text += "Pragma: no-cache\r\nCache-Control: no-cache\r\n";
    text += "Host: " + host + "\r\n";
    text += "Origin: http://" + origin + "\r\n";
    text += "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    text += "Sec-WebSocket-Key: " + key + "\r\n";
    // With no protocols the field is left out rather than sent empty, and check() then refuses any
    // protocol the server names.
    if (!joined.empty())
        text += "Sec-WebSocket-Protocol: " + joined + "\r\n";
    text += "Sec-WebSocket-Extensions: permessage-deflate; client_no_context_takeover; client_max_window_bits\r\n";
    text += "Sec-WebSocket-Version: 13\r\n\r\n";
    return text;
}

WebSocketHandshake::Result WebSocketHandshake::refuse(const std::string& why)
{
    _refusal = why;
    return Result::REFUSED;
}

WebSocketHandshake::Result WebSocketHandshake::read(const char* data, size_t length, size_t& used)
{
    used = 0;
    if (!_refusal.empty())
        return Result::REFUSED;
    // The end of the head may begin in the bytes read before.
    const size_t searchFrom = _answer.size() < 3 ? 0 : _answer.size() - 3;
    // Cannot wrap below zero: an answer that reaches the limit without its blank line is refused,
    // and the refusal stops later calls above.
    const size_t room = kWsAnswerBound + 4 - _answer.size();
    const size_t take = length < room ? length : room;
    _answer.append(data, take);
    const size_t end = _answer.find("\r\n\r\n", searchFrom);
    if (end == std::string::npos) {
        used = take;
        // Refused once the head and its blank line cannot end within the bound any more: until
        // then the blank line may still come, however the network cut what came before.
        if (_answer.size() >= kWsAnswerBound + 4)
            return refuse("the server's answer to the handshake is longer than 16 KiB");
        return Result::INCOMPLETE;
    }
    const size_t headLength = end + 4;
    // Of the bytes just appended, those past the blank line are left to the caller. With 100 bytes
    // held, 50 taken and a head of 120, the excess is 150 - 120 = 30 and used is 20.
    used = take - (_answer.size() - headLength);
    _answer.resize(headLength);
    // The head goes without its blank line: split with it, the head would end in empty lines,
    // which check() refuses as not being fields.
    return check(_answer.substr(0, end));
}

WebSocketHandshake::Result WebSocketHandshake::check(const std::string& head)
{
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t end = head.find("\r\n", at);
        lines.push_back(head.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    const std::string& status = lines[0];
    // The code is characters 9 to 11 and must end there: "HTTP/1.1 101" passes with or without a
    // reason after a space, "HTTP/1.1 1010" does not.
    if (status.compare(0, 9, "HTTP/1.1 ") != 0 || status.size() < 12 || (status.size() > 12 && status[12] != ' '))
        return refuse("the server's answer to the handshake has no HTTP/1.1 status line");
    const std::string code = status.substr(9, 3);
    if (code != "101")
        return refuse("the server answered the handshake with status " + code + " instead of 101");

    int upgrades = 0, accepts = 0, protocols = 0;
    bool connectionUpgrade = false;
    std::string extensions;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Lines were cut at CRLF pairs, so a CR or LF still inside one stands alone.
        if (line.find_first_of("\r\n", 0) != std::string::npos || line.find('\0') != std::string::npos)
            return refuse("the server's answer to the handshake has a broken line");
        const size_t colon = line.find(':');
        if (colon == std::string::npos || !isHttpToken(line.substr(0, colon)))
            return refuse("the server's answer to the handshake has a line that is not a field");
        const std::string name = line.substr(0, colon);
        const std::string value = wsTrimmed(line.substr(colon + 1));
        if (httpFieldNamesEqual(name, "upgrade")) {
            ++upgrades;
            if (!httpFieldNamesEqual(value, "websocket"))
                return refuse("the server's answer upgrades to '" + value + "', not websocket");
        } else if (httpFieldNamesEqual(name, "connection")) {
            // The field may be a list and may come more than once, so one "upgrade" among all
            // members is enough: "keep-alive, Upgrade" passes.
            for (const std::string& token : httpListMembers(value))
                connectionUpgrade = connectionUpgrade || httpFieldNamesEqual(token, "upgrade");
        } else if (httpFieldNamesEqual(name, "sec-websocket-accept")) {
            ++accepts;
            // Compared byte for byte, since base64 is case-sensitive.
            if (value != _expectedAccept)
                return refuse("the server's Sec-WebSocket-Accept is not the one of the key sent");
        } else if (httpFieldNamesEqual(name, "sec-websocket-protocol")) {
            ++protocols;
            bool offered = false;
            // Here name is an offered protocol and hides the field's name; the match is exact in
            // case.
            for (const std::string& name : _offeredProtocols)
                offered = offered || name == value;
            if (!offered)
                return refuse("the server chose the protocol '" + value + "', which was not offered");
            _selectedProtocol = value;
        } else if (httpFieldNamesEqual(name, "sec-websocket-extensions")) {
            // Repeated fields are joined into one list, so readExtensions() notices an extension
            // named twice even when it came in two fields.
            extensions += (extensions.empty() ? "" : ",") + value;
        }
    }
    // Upgrade fields are counted, so that one sent twice is refused as well as one left out.
    if (upgrades != 1 || !connectionUpgrade)
        return refuse("the server's answer to the handshake does not upgrade the connection");
    if (accepts != 1)
        return refuse("the server's answer to the handshake has no single Sec-WebSocket-Accept");
    if (protocols > 1)
        return refuse("the server's answer to the handshake chooses more than one protocol");
    // readExtensions() has already stored the reason through refuse().
    if (!extensions.empty() && !readExtensions(extensions))
        return Result::REFUSED;
    return Result::ACCEPTED;
}

bool WebSocketHandshake::readExtensions(const std::string& value)
{
    for (const std::string& extension : httpListMembers(value)) {
        const std::vector<std::string> parts = wsSplit(extension, ';');
        // _deflate becomes true at the first permessage-deflate, so a second one in the list is
        // refused here too.
        if (parts[0] != "permessage-deflate" || _deflate) {
            refuse("the server agreed to an extension that was not offered: '" + extension + "'");
            return false;
        }
        _deflate = true;
        bool seen[4] = {};
        for (size_t i = 1; i < parts.size(); ++i) {
            const size_t equals = parts[i].find('=');
            // Without an equals sign the count is npos, and substr takes the whole part as the
            // name.
            const std::string name = wsTrimmed(parts[i].substr(0, equals));
            const bool hasValue = equals != std::string::npos;
            const std::string parameterValue = hasValue ? wsTrimmed(parts[i].substr(equals + 1)) : std::string();
            int which = -1;
            bool valid = false;
            if (name == "server_no_context_takeover") {
                which = 0;
                valid = !hasValue;
                _serverNoContextTakeover = true;
            } else if (name == "client_no_context_takeover") {
                which = 1;
                valid = !hasValue;
            } else if (name == "server_max_window_bits") {
                which = 2;
                // The number is checked but not kept.
                valid = hasValue && wsIsWindowBits(parameterValue);
            } else if (name == "client_max_window_bits") {
                which = 3;
                // The request offers this name bare, but an answer must give it a number.
                valid = hasValue && wsIsWindowBits(parameterValue);
            }
            // An unknown name leaves which at -1, and testing that first keeps seen from being
            // indexed with it. A trailing semicolon gives an empty name and is refused here.
            if (which < 0 || !valid || seen[which]) {
                refuse("the server's permessage-deflate has a parameter RFC 7692 does not allow: '" + parts[i] + "'");
                return false;
            }
            seen[which] = true;
        }
    }
    return true;
}

} // namespace network
} // namespace rook
