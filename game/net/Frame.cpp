/*
 * Builds outgoing frames and does the buffering part of reading incoming ones. encodeFrame checks
 * the size, then appends header and payload to the caller's string. On the reading side the feed
 * template in the header calls takeIntoBuffer to complete a frame begun in earlier bytes, hands it
 * to the sink, then calls releaseBuffer.
 */
#include "game/net/Frame.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

// Copied with memcpy, so out needs no alignment.
void frameWrite32(char* out, uint32_t value)
{
    value = __builtin_bswap32(value);
    std::memcpy(out, &value, sizeof value);
}

// A buffer that held a frame this large is given back once the frame is out.
constexpr size_t kFrameLargeBuffer = 1 << 20;

} // namespace

void writeFrameHeader(char* out, uint32_t messageId, uint64_t header1, uint32_t header2, size_t size)
{
    frameWrite32(out, static_cast<uint32_t>(kFrameHeaderSize + size));
    frameWrite32(out + 4, messageId);
    const uint64_t value1 = __builtin_bswap64(header1);
    std::memcpy(out + 8, &value1, sizeof value1);
    frameWrite32(out + 16, header2);
}

bool encodeFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload, size_t size,
                 std::string& out)
{
    if (!frameFits(size))
        return false;
    char header[kFrameHeaderSize];
    writeFrameHeader(header, messageId, header1, header2, size);
    out.reserve(out.size() + kFrameHeaderSize + size);
    out.append(header, kFrameHeaderSize);
    out.append(payload, size);
    return true;
}

FrameReader::Status FrameReader::feed(const char* data, size_t size, std::vector<Frame>& out)
{
    // A view is valid only during the call, so the payload is copied here. The lambda has a name
    // because the template takes its sink by non-const reference.
    auto copy = [&out](const FrameView& view) {
        Frame frame;
        frame.messageId = view.messageId;
        frame.header1 = view.header1;
        frame.header2 = view.header2;
        frame.payload.assign(view.payload, view.size);
        out.push_back(std::move(frame));
    };
    return feed(data, size, copy);
}

// With 2 bytes buffered of a 30-byte frame and 50 new ones, it takes 2 to complete the length,
// then 26, and returns 28; the caller reads on from there.
size_t FrameReader::takeIntoBuffer(const char* data, size_t size)
{
    size_t taken = 0;
    if (_buffer.size() < 4) {
        taken = std::min(4 - _buffer.size(), size);
        _buffer.append(data, taken);
        if (_buffer.size() < 4)
            return taken;
    }
    const uint64_t length = frameLengthAt(_buffer.data());
    // Checked on every call, so a maximum lowered in mid-frame also applies to the frame already
    // begun.
    _status = check(length);
    if (_status != Status::Ok) {
        std::string().swap(_buffer);
        return taken;
    }
    const size_t more = std::min(static_cast<size_t>(length) - _buffer.size(), size - taken);
    _buffer.append(data + taken, more);
    return taken + more;
}

void FrameReader::releaseBuffer()
{
    // clear keeps the capacity for the next frame; only the swap gives the memory back.
    if (_buffer.capacity() >= kFrameLargeBuffer)
        std::string().swap(_buffer);
    else
        _buffer.clear();
}

} // namespace net
