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

// The frame's bytes; false (and `out` untouched) when the payload would make the total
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
        return feedViews(
            data, size, [](void* context, const FrameView& frame) { (*static_cast<Sink*>(context))(frame); }, &sink);
    }

    // Bytes of an unfinished frame that are buffered (a stream that ends here is truncated).
    size_t pendingBytes() const { return _buffer.size(); }

private:
    using ViewSink = void (*)(void* context, const FrameView& frame);
    Status feedViews(const char* data, size_t size, ViewSink sink, void* context);
    // The status of a frame announcing `length` bytes.
    Status check(uint64_t length) const;

    uint32_t _maxFrameLength;
    Status _status = Status::Ok;
    std::string _buffer; // the start of the next frame
};

} // namespace net
