/*
 * Turns the byte stream of a WebSocket server into events, one per call of read, and writes the
 * client's masked frames. read gathers a header byte by byte, headerRead checks its length and
 * opens the frame, and payload goes to the control buffer or through appendPayload, which inflates
 * it and checks its UTF-8. frameEnded then decides whether the frame completes an event. All
 * progress is kept in members, so a header, a character or a compressed block may be cut anywhere
 * between two calls. After a close or a failure _ended stops all reading.
 */
#include "rook/network/WebSocketFrameReader.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "rook/foundation/ConvertUTF.h"

namespace rook {
namespace network {

namespace {

// The output buffer grows by at most this much per pass of the inflater, so memory follows what
// really inflates and the limit is looked at between passes.
constexpr size_t kWsInflateChunk = 65536;
// What is reserved for a message at a frame's header at most; beyond it the message grows as its
// bytes arrive, so that what a header announces (within a limit a game may set far above any
// real message) costs nothing before it comes.
constexpr uint64_t kWsHeaderReserve = 1u << 20;
// The tail RFC 7692 (section 7.2.2) takes off every compressed message.
constexpr unsigned char kWsDeflateTail[4] = {0x00, 0x00, 0xff, 0xff};

// Bit 3 divides control opcodes (8 and up) from data opcodes. Reserved values such as 11 pass too,
// so read rejects unknown opcodes before it asks this.
bool wsIsControl(int opcode)
{
    return (opcode & 8) != 0;
}

bool wsIsKnownOpcode(int opcode)
{
    return opcode == kWsContinuation || opcode == kWsText || opcode == kWsBinary || opcode == kWsClose
           || opcode == kWsPing || opcode == kWsPong;
}

} // namespace

// Falls back to the system's random device when OpenSSL's generator reports failure, so the buffer
// is filled on either path. The length must fit an int.
void webSocketRandomBytes(unsigned char* out, size_t length)
{
    if (RAND_bytes(out, static_cast<int>(length)) == 1)
        return;
    std::random_device device;
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(device());
}

// The gaps matter: 1004 to 1006 and 1015 may not travel in a frame. kNoStatus (1005) lies in one,
// so a server that sends it is refused and the value keeps its one meaning here, a close without a
// code.
bool isSendableWebSocketCloseCode(int code)
{
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

// Appends to what `out` already holds, so several frames can be queued in one string. The payload
// must not point into `out`, which may move when it grows; it is not read when the length is 0.
void writeWebSocketFrame(std::string& out, int opcode, bool fin, const char* payload, size_t length)
{
    // The longest header: 2 bytes, 8 of extended length and 4 of mask.
    unsigned char header[14];
    size_t headerLength = 2;
    header[0] = static_cast<unsigned char>((fin ? 0x80 : 0) | (opcode & 0x0f));
    // The shortest of three length forms is used, and the high bit of the second byte marks the
    // frame as masked. A length of 300 gives 0x80 | 126, then 0x01 0x2c, so the payload starts 8
    // bytes into the frame: 4 of header and 4 of mask.
    if (length < 126) {
        header[1] = static_cast<unsigned char>(0x80 | length);
    } else if (length <= 0xffff) {
        header[1] = 0x80 | 126;
        header[2] = static_cast<unsigned char>(length >> 8);
        header[3] = static_cast<unsigned char>(length);
        headerLength = 4;
    } else {
        header[1] = 0x80 | 127;
        for (int i = 0; i < 8; ++i)
            header[2 + i] = static_cast<unsigned char>(static_cast<uint64_t>(length) >> (56 - 8 * i));
        headerLength = 10;
    }
    unsigned char mask[4];
    webSocketRandomBytes(mask, sizeof mask);
    std::memcpy(header + headerLength, mask, 4);
    headerLength += 4;
    const size_t start = out.size();
    out.resize(start + headerLength + length);
    char* target = &out[start];
    std::memcpy(target, header, headerLength);
    target += headerLength;
    // Eight bytes at a time, then the rest.
    uint64_t wideMask = 0;
    // Filled byte by byte in memory order, so the XOR of whole blocks gives the same result on
    // little-endian and big-endian machines.
    for (int i = 0; i < 8; ++i)
        reinterpret_cast<unsigned char*>(&wideMask)[i] = mask[i & 3];
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t block;
        // Copied through a local because neither the payload nor the target need be aligned to 8
        // bytes.
        std::memcpy(&block, payload + i, 8);
        block ^= wideMask;
        std::memcpy(target + i, &block, 8);
    }
    // i is a multiple of 8 here, so i & 3 goes on at the right byte of the mask.
    for (; i < length; ++i)
        target[i] = static_cast<char>(payload[i] ^ static_cast<char>(mask[i & 3]));
}

// The server's compressed messages, inflated into the message as their bytes arrive.
struct WebSocketFrameReader::Inflater {
    z_stream stream{};
    bool ready = false;

    // A negative window size means raw deflate, without zlib header or checksum, as
    // permessage-deflate sends it. The largest window also reads streams made with a smaller one.
    Inflater() { ready = inflateInit2(&stream, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }

    enum class Result { OK, BROKEN, TOO_BIG };

    // Appends what the bytes inflate to to `out`, which may hold no more than `limit` bytes
    // (0: no limit): TOO_BIG once it holds one more, where the inflating stops.
    Result inflate(const unsigned char* bytes, size_t length, std::vector<char>& out, int64_t limit)
    {
        // If zlib could not be set up, a compressed message ends as one that does not inflate.
        if (!ready)
            return Result::BROKEN;
        // A limit lowered while the message arrived may be below what it holds already.
        if (limit > 0 && static_cast<int64_t>(out.size()) > limit)
            return Result::TOO_BIG;
        // zlib declares its input pointer without const by default, but inflate does not write to
        // the input.
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(length);
        for (;;) {
            const size_t before = out.size();
            size_t room = kWsInflateChunk;
            // Room for one byte more than the limit tells a message of exactly the limit from a
            // longer one. With a limit of 100 and 98 bytes held, room is 3: reaching 101 is too
            // big, while stopping at 100 is fine. The check above and the one in the loop keep
            // `before` at or below the limit, so the subtraction cannot wrap.
            if (limit > 0)
                room = std::min(room, static_cast<size_t>(limit) + 1 - before);
            out.resize(before + room);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
            stream.avail_out = static_cast<uInt>(room);
            const int status = ::inflate(&stream, Z_SYNC_FLUSH);
            // Cuts the buffer back to what was written, so its size is the true length of the
            // message in the check below and in the next pass.
            out.resize(before + (room - stream.avail_out));
            if (limit > 0 && static_cast<int64_t>(out.size()) > limit)
                return Result::TOO_BIG;
            if (status == Z_STREAM_END) {
                // A block with BFINAL set ended the compressor's stream: what follows, the
                // message's tail included, begins another.
                if (inflateReset(&stream) != Z_OK)
                    return Result::BROKEN;
            } else if (status == Z_BUF_ERROR) {
                // No progress with room to write: all was read, or nothing more can be.
                if (stream.avail_out != 0)
                    return stream.avail_in == 0 ? Result::OK : Result::BROKEN;
            } else if (status != Z_OK) {
                // This includes a request for a preset dictionary, which the extension does not
                // have.
                return Result::BROKEN;
            }
            // Input used up is not enough to stop: with the output full, zlib may still hold bytes
            // back. Another pass fetches them, or ends with Z_BUF_ERROR and empty room, which
            // returns OK above.
            if (stream.avail_in == 0 && stream.avail_out != 0)
                return Result::OK;
        }
    }

    // Forgets the window of earlier messages, so the next one cannot refer back to them.
    void reset()
    {
        if (ready)
            inflateReset(&stream);
    }
};

// Defined here, where Inflater is a complete type, because the unique_ptr member needs that to
// destroy it.
WebSocketFrameReader::WebSocketFrameReader() = default;
WebSocketFrameReader::~WebSocketFrameReader() = default;

// Has to come before the server's first frame is read: until then RSV1 counts as a protocol error.
// The inflater itself is made when the first compressed payload arrives.
void WebSocketFrameReader::enableDeflate(bool serverNoContextTakeover)
{
    _deflate = true;
    _serverNoContextTakeover = serverNoContextTakeover;
}

// _headerRead keeps its value through the payload and returns to 0 in frameEnded, so a single
// header byte already makes this false. So does the pause between two fragments, through
// _inMessage.
bool WebSocketFrameReader::isBetweenMessages() const
{
    return !_inFrame && _headerRead == 0 && !_inMessage;
}

// To be called before the next read, since the first frame of the next message clears _message.
// The swap hands over the buffer without copying it.
std::vector<char> WebSocketFrameReader::takeMessage()
{
    std::vector<char> message;
    message.swap(_message);
    return message;
}

// Ends the stream for good: later calls of read return 0 with NONE. The swap with a temporary
// frees the memory of the partial message, which clear would keep.
WebSocketFrameReader::Event WebSocketFrameReader::fail(int code, const char* reason)
{
    _ended = true;
    _failureCode = code;
    _failureReason = reason;
    std::vector<char>().swap(_message);
    return Event::FAILED;
}

// Stops right after an event, so the caller handles it before later bytes overwrite the message or
// control payload. Given a ping and a text frame in one buffer, the first call returns the ping's
// length and the second reads the text. A caller that loops until its bytes are used up must stop
// at CLOSE or FAILED, after which nothing is consumed.
size_t WebSocketFrameReader::read(const unsigned char* data, size_t length, int64_t maxMessageSize, Event& event)
{
    event = Event::NONE;
    size_t at = 0;
    while (at < length && !_ended) {
        if (!_inFrame) {
            const unsigned char byte = data[at++];
            _header[_headerRead++] = byte;
            if (_headerRead == 1) {
                _fin = (byte & 0x80) != 0;
                _opcode = byte & 0x0f;
                const int rsv = (byte >> 4) & 7;
                if (!wsIsKnownOpcode(_opcode)) {
                    event = fail(kProtocolError, "a frame of a reserved opcode");
                    return at;
                }
                // rsv holds RSV1 as 4, RSV2 as 2 and RSV3 as 1. A first byte of 0xc1 gives rsv 4
                // and opcode 1, a compressed text, which passes once deflate is enabled. RSV1
                // belongs on a message's first frame, so it is refused on continuations and
                // control frames.
                if ((rsv & 3) != 0 || ((rsv & 4) != 0 && (!_deflate || (_opcode != kWsText && _opcode != kWsBinary)))) {
                    event = fail(kProtocolError, "a frame with RSV bits no extension gives a meaning");
                    return at;
                }
                if (wsIsControl(_opcode) && !_fin) {
                    event = fail(kProtocolError, "a fragmented control frame");
                    return at;
                }
                if (_opcode == kWsContinuation && !_inMessage) {
                    event = fail(kProtocolError, "a continuation frame with no message begun");
                    return at;
                }
                if ((_opcode == kWsText || _opcode == kWsBinary) && _inMessage) {
                    event = fail(kProtocolError, "a new message inside a fragmented one");
                    return at;
                }
                // Continuations and control frames leave the flag alone, so it holds for the whole
                // message even with a ping between its fragments.
                if (_opcode == kWsText || _opcode == kWsBinary)
                    _messageCompressed = (rsv & 4) != 0;
                continue;
            }
            if (_headerRead == 2) {
                if ((byte & 0x80) != 0) {
                    event = fail(kProtocolError, "a masked frame");
                    return at;
                }
                if (wsIsControl(_opcode) && (byte & 0x7f) > 125) {
                    event = fail(kProtocolError, "a control frame longer than 125 bytes");
                    return at;
                }
            }
            // The second byte settles how long the header is, and the bytes after it are gathered
            // until that length is reached.
            const unsigned lengthCode = _header[1] & 0x7f;
            const size_t headerLength = lengthCode == 127 ? 10 : lengthCode == 126 ? 4 : 2;
            if (_headerRead == headerLength) {
                // An event can come straight from the header: a refused length, or the end of a
                // frame without payload.
                event = headerRead(maxMessageSize);
                if (event != Event::NONE)
                    return at;
            }
            continue;
        }
        // Compared in 64 bits, because a frame may be longer than size_t can hold on a 32-bit
        // platform. The result never exceeds the bytes at hand, so narrowing it is harmless.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(_frameLeft, length - at));
        if (wsIsControl(_opcode)) {
            _control.append(reinterpret_cast<const char*>(data + at), take);
        } else if (!appendPayload(data + at, take, maxMessageSize, event)) {
            return at + take;
        }
        at += take;
        _frameLeft -= take;
        if (_frameLeft == 0) {
            event = frameEnded(maxMessageSize);
            if (event != Event::NONE)
                return at;
        }
    }
    return at;
}

// Runs once the header is complete, and opens the frame. The length is big-endian: code 126
// followed by 0x01 0x00 means 256 bytes.
WebSocketFrameReader::Event WebSocketFrameReader::headerRead(int64_t maxMessageSize)
{
    const unsigned lengthCode = _header[1] & 0x7f;
    uint64_t frameLength = lengthCode;
    if (lengthCode == 126) {
        frameLength = (static_cast<uint64_t>(_header[2]) << 8) | _header[3];
    } else if (lengthCode == 127) {
        // Refusing the top bit also keeps the sum with the message's size below from overflowing.
        if ((_header[2] & 0x80) != 0)
            return fail(kProtocolError, "a frame length with its most significant bit set");
        frameLength = 0;
        for (int i = 0; i < 8; ++i)
            frameLength = (frameLength << 8) | _header[2 + i];
    }
    _inFrame = true;
    _frameLeft = frameLength;
    if (wsIsControl(_opcode)) {
        // Control payloads have a buffer of their own, so one that arrives between two fragments
        // leaves the message under way untouched.
        _control.clear();
    } else {
        if (_opcode != kWsContinuation) {
            _inMessage = true;
            _messageIsBinary = _opcode == kWsBinary;
            _message.clear();
            _utf8PendingLength = 0;
        }
        // Uncompressed, the frame's length says how long the message grows: one over the limit
        // is refused before its bytes arrive.
        if (!_messageCompressed) {
            // Counts the fragments already held. With a limit of 100 and 60 bytes held, a frame of
            // 40 is accepted and one of 41 refused. For compressed messages the inflater applies
            // the limit instead, as the frame's length says nothing about the inflated size.
            const uint64_t total = static_cast<uint64_t>(_message.size()) + frameLength;
            if (maxMessageSize > 0 && total > static_cast<uint64_t>(maxMessageSize))
                return fail(kMessageTooBig, "a message longer than the limit");
            const uint64_t reserve = std::min(total, kWsHeaderReserve);
            if (reserve > _message.capacity())
                _message.reserve(static_cast<size_t>(reserve));
        }
    }
    // The payload branch of read runs when a further byte arrives, so an empty frame has to end
    // here; otherwise an empty message or ping would wait for the server's next frame.
    if (frameLength == 0)
        return frameEnded(maxMessageSize);
    return Event::NONE;
}

// Adds bytes to the message and checks the part that is new. On false, `event` holds the failure
// and the stream has ended.
bool WebSocketFrameReader::appendPayload(const unsigned char* bytes, size_t length, int64_t maxMessageSize,
                                         Event& event)
{
    const size_t before = _message.size();
    Inflater::Result inflated = Inflater::Result::OK;
    if (_messageCompressed) {
        if (!_inflater)
            _inflater = std::make_unique<Inflater>();
        inflated = _inflater->inflate(bytes, length, _message, maxMessageSize);
        if (inflated == Inflater::Result::BROKEN) {
            event = fail(kInvalidPayload, "a compressed message that does not inflate");
            return false;
        }
    } else {
        _message.insert(_message.end(), reinterpret_cast<const char*>(bytes),
                        reinterpret_cast<const char*>(bytes) + length);
    }
    // A text is checked up to the limit before a compressed one is found too long, so that the
    // failure does not depend on how the network cut the stream (what it held before was
    // checked already, even when a lowered limit is below it now).
    const size_t checked = inflated == Inflater::Result::TOO_BIG
                               ? std::max(before, std::min(_message.size(), static_cast<size_t>(maxMessageSize)))
                               : _message.size();
    // With a limit of 100, 90 bytes held and 101 after inflating, the 10 bytes up to the limit are
    // checked first, so a bad byte among them is reported as invalid data and not as a message too
    // long.
    if (!_messageIsBinary
        && !checkUtf8(reinterpret_cast<const unsigned char*>(_message.data()) + before, checked - before)) {
        event = fail(kInvalidPayload, "a text message that is not UTF-8");
        return false;
    }
    if (inflated == Inflater::Result::TOO_BIG) {
        event = fail(kMessageTooBig, "a message longer than the limit");
        return false;
    }
    return true;
}

// Clears the header state first, so the next byte starts a new header whatever this frame was. A
// data frame without FIN gives no event, and the message stays open for its continuations.
WebSocketFrameReader::Event WebSocketFrameReader::frameEnded(int64_t maxMessageSize)
{
    _inFrame = false;
    _headerRead = 0;
    if (wsIsControl(_opcode))
        return controlFrameEnded();
    if (!_fin)
        return Event::NONE;
    // Without the tail the last bytes of the message could stay inside the inflater. It goes
    // through appendPayload, so what it releases counts toward the limit and is checked as text.
    // That call also creates the inflater for a message with no payload at all, so the reset below
    // has one to work on.
    if (_messageCompressed) {
        Event event = Event::NONE;
        if (!appendPayload(kWsDeflateTail, sizeof kWsDeflateTail, maxMessageSize, event))
            return event;
        if (_serverNoContextTakeover)
            _inflater->reset();
    }
    // The text ended in the middle of a character. This can be judged at the last frame alone, as
    // fragments may cut a character.
    if (!_messageIsBinary && _utf8PendingLength != 0)
        return fail(kInvalidPayload, "a text message that is not UTF-8");
    _inMessage = false;
    _messageCompressed = false;
    return Event::MESSAGE;
}

WebSocketFrameReader::Event WebSocketFrameReader::controlFrameEnded()
{
    if (_opcode == kWsPing)
        return Event::PING;
    if (_opcode == kWsPong)
        return Event::PONG;
    // A close frame: no payload, or a code an endpoint may send and a UTF-8 reason.
    if (_control.size() == 1)
        return fail(kProtocolError, "a close frame of one byte");
    _closeCode = kNoStatus;
    _closeReason.clear();
    if (_control.size() >= 2) {
        // Big-endian: 0x03 0xe8 is 1000. The casts keep bytes from 0x80 up from turning negative
        // where char is signed.
        const int code = (static_cast<unsigned char>(_control[0]) << 8) | static_cast<unsigned char>(_control[1]);
        if (!isSendableWebSocketCloseCode(code))
            return fail(kProtocolError, "a close frame with a code no endpoint may send");
        // A close may arrive between the fragments of a text that stopped inside a character. The
        // count is set aside so that the reason is not read as the rest of that character.
        const int pending = _utf8PendingLength;
        _utf8PendingLength = 0;
        const bool text = checkUtf8(reinterpret_cast<const unsigned char*>(_control.data()) + 2, _control.size() - 2)
                          && _utf8PendingLength == 0;
        _utf8PendingLength = pending;
        if (!text)
            return fail(kInvalidPayload, "a close reason that is not UTF-8");
        _closeCode = code;
        _closeReason.assign(_control, 2, std::string::npos);
    }
    _ended = true;
    return Event::CLOSE;
}

// Checks text that arrives in pieces: true means no error so far, and a sequence cut at the end
// waits in _utf8Pending. The euro sign is e2 82 ac; if a piece ends after 82, two bytes are kept,
// and the next piece must begin with ac. Callers look at _utf8PendingLength at the end of the
// text.
bool WebSocketFrameReader::checkUtf8(const unsigned char* bytes, size_t length)
{
    size_t i = 0;
    if (_utf8PendingLength > 0) {
        // The end of the sequence the bytes before began.
        const int needed = getNumBytesForUTF8(_utf8Pending[0]);
        while (_utf8PendingLength < needed && i < length) {
            if ((bytes[i] & 0xc0) != 0x80)
                return false;
            _utf8Pending[_utf8PendingLength++] = bytes[i++];
        }
        // The piece was too short to finish the sequence, so all of it is now in _utf8Pending.
        if (_utf8PendingLength < needed)
            return true;
        if (!isLegalUTF8(_utf8Pending, needed))
            return false;
        _utf8PendingLength = 0;
    }
    while (i < length) {
        // ASCII eight bytes at a time.
        if (i + 8 <= length) {
            uint64_t block;
            std::memcpy(&block, bytes + i, 8);
            // A block without any high bit set is eight ASCII characters.
            if ((block & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0x80 to 0xbf cannot begin a character, 0xc0 and 0xc1 would begin overlong forms, and
        // anything above 0xf4 lies beyond U+10FFFF.
        if (lead < 0xc2 || lead > 0xf4)
            return false;
        const int needed = getNumBytesForUTF8(lead);
        if (length - i < static_cast<size_t>(needed)) {
            // Cut by the end of the fragment (or of the bytes inflated so far): finished by
            // the next ones.
            for (size_t k = i + 1; k < length; ++k)
                if ((bytes[k] & 0xc0) != 0x80)
                    return false;
            // At most three bytes are kept, since a sequence has no more than four and at least
            // one is missing here.
            _utf8PendingLength = static_cast<int>(length - i);
            std::memcpy(_utf8Pending, bytes + i, length - i);
            return true;
        }
        if (!isLegalUTF8(bytes + i, needed))
            return false;
        i += static_cast<size_t>(needed);
    }
    return true;
}

} // namespace network
} // namespace rook
