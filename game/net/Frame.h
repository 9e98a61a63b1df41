// Frames of the game server protocol. Every message travels as one frame: a 20-byte header of
// big-endian fields, then the payload.
//
//   offset  size  field
//        0     4  total length of the frame, header included (at least 20)
//        4     4  message id
//        8     8  header value 1 (set by scripts, per connection; a player id, for example)
//       16     4  header value 2 (set by scripts, per connection)
//       20     n  payload (total length - 20 bytes)
//
// FrameReader reassembles frames from a byte stream that arrives in pieces of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace net {

constexpr size_t kFrameHeaderSize = 20;

struct Frame {
    uint32_t messageId = 0;
    uint64_t header1 = 0;
    uint32_t header2 = 0;
    std::string payload;
};

// A frame as it lies in the reader's input or buffer: valid only while the sink runs.
struct FrameView {
    uint32_t messageId = 0;
    uint64_t header1 = 0;
    uint32_t header2 = 0;
    const char* payload = nullptr;
    size_t size = 0;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "frames are read and written by swapping bytes");

// The big-endian values of 4 and 8 bytes at `data`.
inline uint32_t frameRead32(const char* data)
{
    uint32_t value;
    std::memcpy(&value, data, sizeof value);
    return __builtin_bswap32(value);
}
inline uint64_t frameRead64(const char* data)
{
    uint64_t value;
    std::memcpy(&value, data, sizeof value);
    return __builtin_bswap64(value);
}

// The length that the header at `data` announces (its first 4 bytes).
inline uint64_t frameLengthAt(const char* data) { return frameRead32(data); }

// The frame whose `length` bytes (header included, at least the header) lie at `data`.
inline FrameView frameAt(const char* data, size_t length)
{
    FrameView frame;
    frame.messageId = frameRead32(data + 4);
    frame.header1 = frameRead64(data + 8);
    frame.header2 = frameRead32(data + 16);
    frame.payload = data + kFrameHeaderSize;
    frame.size = length - kFrameHeaderSize;
    return frame;
}

// Whether a frame can carry `size` payload bytes (its total length fits 32 bits).
inline bool frameFits(size_t size) { return size <= UINT32_MAX - kFrameHeaderSize; }

// Writes the header of a frame of `size` payload bytes (which fits) to `out`.
void writeFrameHeader(char* out, uint32_t messageId, uint64_t header1, uint32_t header2, size_t size);

// Appends the frame's bytes; false (and `out` untouched) when the payload would make the total
// length overflow 32 bits.
bool encodeFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload, size_t size,
                 std::string& out);

class FrameReader {
public:
    enum class Status {
        Ok,
        TooLong,  // a header announced more than the maximum length
        TooShort, // a header announced less than the header's own size
    };

    explicit FrameReader(uint32_t maxFrameLength) : _maxFrameLength(maxFrameLength) {}

    void setMaxFrameLength(uint32_t length) { _maxFrameLength = length; }
    uint32_t maxFrameLength() const { return _maxFrameLength; }

    // Takes the next bytes of the stream and appends each frame completed by them to `out`.
    // A header whose length is out of bounds ends the stream: that status is returned now and
    // on every later call, and nothing more is read. Only bytes that arrived are buffered: a
    // frame's announced length is never allocated ahead.
    Status feed(const char* data, size_t size, std::vector<Frame>& out);

    // The same, handing each completed frame to `sink` (called as sink(const FrameView&)) in
    // place of copying it: whole frames are seen where they lie in `data`, and only the bytes of
    // a frame that is not complete yet are buffered.
    template <typename Sink>
    Status feed(const char* data, size_t size, Sink& sink)
    {
        if (_status != Status::Ok)
            return _status;
        // First the frame begun in earlier bytes.
        if (!_buffer.empty()) {
            const size_t taken = takeIntoBuffer(data, size);
            if (_status != Status::Ok || !bufferHoldsFrame())
                return _status;
            data += taken;
            size -= taken;
            sink(frameAt(_buffer.data(), _buffer.size()));
            releaseBuffer();
        }
        // Then whole frames where they lie.
        while (size >= 4) {
            const uint64_t length = frameLengthAt(data);
            _status = check(length);
            if (_status != Status::Ok)
                return _status;
            if (size < length)
                break;
            sink(frameAt(data, static_cast<size_t>(length)));
            data += length;
            size -= static_cast<size_t>(length);
        }
        // The start of the next frame waits for the rest.
        _buffer.append(data, size);
        return _status;
    }

    // Bytes of an unfinished frame that are buffered (a stream that ends here is truncated).
    size_t pendingBytes() const { return _buffer.size(); }

private:
    // Appends to the buffered start of a frame what it lacks of the next bytes, as far as they
    // go; how many it took. The length field alone decides: a bad one is refused (and the status
    // set) before anything more arrives.
    size_t takeIntoBuffer(const char* data, size_t size);
    // Whether the buffer holds a whole frame.
    bool bufferHoldsFrame() const { return _buffer.size() >= 4 && frameLengthAt(_buffer.data()) == _buffer.size(); }
    // Empties the buffer once its frame was handed over.
    void releaseBuffer();
    // The status of a frame announcing `length` bytes.
    Status check(uint64_t length) const
    {
        if (length < kFrameHeaderSize)
            return Status::TooShort;
        if (length > _maxFrameLength)
            return Status::TooLong;
        return Status::Ok;
    }

    uint32_t _maxFrameLength;
    Status _status = Status::Ok;
    std::string _buffer; // the start of the next frame
};

} // namespace net
