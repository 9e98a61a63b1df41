/*
 * Produces the bytes a WebSocket server sends: the handshake's accept value, frames and compressed
 * payloads. The two functions keep no state, but a compressor carries one zlib stream through its
 * messages, so they must be inflated in the order they were compressed. Its output is a bare
 * payload that still needs a frame with RSV1 set.
 */
#include "tests/support/WebSocketServerFrames.h"

#include <openssl/evp.h>
#include <zlib.h>

namespace rooktest {

std::string webSocketAcceptValue(const std::string& key)
{
    const std::string keyAndGuid = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(keyAndGuid.data(), keyAndGuid.size(), digest, &length, EVP_sha1(), nullptr);
    // A SHA-1 digest of 20 bytes encodes to 28 characters and a terminator, so 64 is ample.
    unsigned char encoded[64];
    const int encodedLength = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(encodedLength));
}

std::string webSocketServerFrame(int opcode, const std::string& payload, bool fin, int rsv, const char* mask,
                                 uint64_t announced)
{
    const uint64_t length = announced == UINT64_MAX ? payload.size() : announced;
    std::string frame(1, static_cast<char>((fin ? 0x80 : 0) | (rsv << 4) | (opcode & 0x0f)));
    const int maskBit = mask ? 0x80 : 0;
    // The shortest form that fits is used, big-endian: 5 is the byte 05, 300 is 126 then 01 2C.
    if (length < 126) {
        frame += static_cast<char>(maskBit | static_cast<int>(length));
    } else if (length <= 0xffff) {
        frame += static_cast<char>(maskBit | 126);
        frame += static_cast<char>(length >> 8);
        frame += static_cast<char>(length);
    } else {
        frame += static_cast<char>(maskBit | 127);
        for (int i = 7; i >= 0; --i)
            frame += static_cast<char>(length >> (8 * i));
    }
    if (!mask)
        return frame + payload;
    frame.append(mask, 4);
    for (size_t i = 0; i < payload.size(); ++i)
        frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    return frame;
}

struct WebSocketCompressor::Stream {
    z_stream z{};
};

WebSocketCompressor::WebSocketCompressor() : _stream(new Stream)
{
    // Negative window bits give raw deflate, without zlib's header and checksum.
    deflateInit2(&_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
}

WebSocketCompressor::~WebSocketCompressor()
{
    deflateEnd(&_stream->z);
}

std::string WebSocketCompressor::compress(const std::string& message, bool afresh)
{
    z_stream& z = _stream->z;
    if (afresh)
        deflateReset(&z);
    // The bound is for a finished stream; the extra 16 bytes leave room for the flush marker.
    std::string out(deflateBound(&z, static_cast<uLong>(message.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.data()));
    z.avail_in = static_cast<uInt>(message.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    // The flush ends with an empty stored block, 00 00 ff ff.
    out.resize(out.size() - 4);
    return out;
}

} // namespace rooktest
