#include "game/net/Frame.h"

namespace net {

namespace {

void frameWriteBig(std::string& out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t frameReadBig(const char* data, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

} // namespace

bool encodeFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload, size_t size,
                 std::string& out)
{
    if (size > UINT32_MAX - kFrameHeaderSize)
        return false;
    out.reserve(out.size() + kFrameHeaderSize + size);
    frameWriteBig(out, kFrameHeaderSize + size, 4);
    frameWriteBig(out, messageId, 4);
    frameWriteBig(out, header1, 8);
    frameWriteBig(out, header2, 4);
    out.append(payload, size);
    return true;
}

FrameReader::Status FrameReader::feed(const char* data, size_t size, std::vector<Frame>& out)
{
    if (_status != Status::Ok)
        return _status;
    _buffer.append(data, size);
    for (;;) {
        const size_t available = _buffer.size() - _offset;
        // The length field alone decides: a bad one is refused before anything more arrives.
        if (available < 4)
            break;
        const char* at = _buffer.data() + _offset;
        const uint64_t length = frameReadBig(at, 4);
        if (length < kFrameHeaderSize) {
            _status = Status::TooShort;
            break;
        }
        if (length > _maxFrameLength) {
            _status = Status::TooLong;
            break;
        }
        if (available < length)
            break;
        Frame frame;
        frame.messageId = static_cast<uint32_t>(frameReadBig(at + 4, 4));
        frame.header1 = frameReadBig(at + 8, 8);
        frame.header2 = static_cast<uint32_t>(frameReadBig(at + 16, 4));
        frame.payload.assign(at + kFrameHeaderSize, static_cast<size_t>(length) - kFrameHeaderSize);
        out.push_back(std::move(frame));
        _offset += static_cast<size_t>(length);
    }
    if (_status != Status::Ok) {
        _buffer.clear();
        _offset = 0;
    } else if (_offset == _buffer.size()) {
        _buffer.clear();
        _offset = 0;
    } else if (_offset > 65536 && _offset * 2 > _buffer.size()) {
        _buffer.erase(0, _offset);
        _offset = 0;
    }
    return _status;
}

} // namespace net
