#include "game/net/Frame.h"

#include <algorithm>

namespace net {

namespace {

void frameWriteBig(char* out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<char>(value & 0xFF);
}

uint64_t frameReadBig(const char* data, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

FrameView frameViewAt(const char* at, size_t length)
{
    FrameView frame;
    frame.messageId = static_cast<uint32_t>(frameReadBig(at + 4, 4));
    frame.header1 = frameReadBig(at + 8, 8);
    frame.header2 = static_cast<uint32_t>(frameReadBig(at + 16, 4));
    frame.payload = at + kFrameHeaderSize;
    frame.size = length - kFrameHeaderSize;
    return frame;
}

// A buffer that held a frame this large is given back once the frame is out.
constexpr size_t kFrameLargeBuffer = 1 << 20;

} // namespace

bool encodeFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload, size_t size,
                 std::string& out)
{
    if (size > UINT32_MAX - kFrameHeaderSize)
        return false;
    char header[kFrameHeaderSize];
    frameWriteBig(header, kFrameHeaderSize + size, 4);
    frameWriteBig(header + 4, messageId, 4);
    frameWriteBig(header + 8, header1, 8);
    frameWriteBig(header + 16, header2, 4);
    out.reserve(out.size() + kFrameHeaderSize + size);
    out.append(header, kFrameHeaderSize);
    out.append(payload, size);
    return true;
}

FrameReader::Status FrameReader::check(uint64_t length) const
{
    if (length < kFrameHeaderSize)
        return Status::TooShort;
    if (length > _maxFrameLength)
        return Status::TooLong;
    return Status::Ok;
}

FrameReader::Status FrameReader::feed(const char* data, size_t size, std::vector<Frame>& out)
{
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

FrameReader::Status FrameReader::feedViews(const char* data, size_t size, ViewSink sink, void* context)
{
    if (_status != Status::Ok)
        return _status;
    // First the frame begun in earlier bytes. The length field alone decides: a bad one is
    // refused before anything more arrives.
    if (!_buffer.empty()) {
        if (_buffer.size() < 4) {
            const size_t take = std::min(4 - _buffer.size(), size);
            _buffer.append(data, take);
            data += take;
            size -= take;
            if (_buffer.size() < 4)
                return _status;
        }
        const uint64_t length = frameReadBig(_buffer.data(), 4);
        _status = check(length);
        if (_status != Status::Ok) {
            std::string().swap(_buffer);
            return _status;
        }
        const size_t take = std::min(static_cast<size_t>(length) - _buffer.size(), size);
        _buffer.append(data, take);
        data += take;
        size -= take;
        if (_buffer.size() < length)
            return _status;
        sink(context, frameViewAt(_buffer.data(), _buffer.size()));
        if (_buffer.capacity() >= kFrameLargeBuffer)
            std::string().swap(_buffer);
        else
            _buffer.clear();
    }
    // Then whole frames where they lie.
    while (size >= 4) {
        const uint64_t length = frameReadBig(data, 4);
        _status = check(length);
        if (_status != Status::Ok)
            return _status;
        if (size < length)
            break;
        sink(context, frameViewAt(data, static_cast<size_t>(length)));
        data += length;
        size -= static_cast<size_t>(length);
    }
    // The start of the next frame waits for the rest.
    _buffer.append(data, size);
    return _status;
}

} // namespace net
