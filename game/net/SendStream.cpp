/*
 * Keeps outgoing frames as bytes in a chain of fixed-size blocks that one thread fills at the tail
 * while another empties it at the head. Appending copies bytes in and then raises the given count,
 * which lets the reader see them; gathering only points at waiting bytes, and consuming moves the
 * head on and recycles the blocks it leaves. Both ends step to the next block only when more bytes
 * need it, so a full last block stays in place.
 */
#include "game/net/SendStream.h"

#include <sys/uio.h>

#include <algorithm>
#include <cstring>

#include "game/net/Frame.h"

namespace net {

SendBlockPool::~SendBlockPool()
{
    SendBlock* block = nullptr;
    while (_spares.pop(block))
        delete block;
}

SendBlock* SendBlockPool::take()
{
    SendBlock* block = nullptr;
    if (!_spares.pop(block))
        block = new SendBlock;
    block->next = nullptr;
    return block;
}

void SendBlockPool::give(SendBlock* block)
{
    if (!_spares.push(block))
        delete block;
}

SendStream::SendStream(SendBlockPool& pool) : _pool(pool)
{
    _tail = _head = _pool.take();
}

SendStream::~SendStream()
{
    for (SendBlock* block = _head; block;) {
        SendBlock* next = block == _tail ? nullptr : block->next;
        delete block;
        block = next;
    }
}

void SendStream::append(const char* data, size_t size)
{
    while (size > 0) {
        if (_tailUsed == SendBlock::kSize) {
            SendBlock* block = _pool.take();
            _tail->next = block;
            _tail = block;
            _tailUsed = 0;
        }
        // With 10 bytes of room left, 100 bytes go in as 10 here and 90 in a new block.
        const size_t piece = std::min(SendBlock::kSize - _tailUsed, size);
        std::memcpy(_tail->bytes + _tailUsed, data, piece);
        _tailUsed += piece;
        data += piece;
        size -= piece;
    }
}

void SendStream::appendFrame(uint32_t messageId, uint64_t header1, uint32_t header2, const char* payload,
                             size_t size)
{
    const size_t length = kFrameHeaderSize + size;
    if (SendBlock::kSize - _tailUsed >= length) {
        // The usual case: the whole frame in the last block.
        char* at = _tail->bytes + _tailUsed;
        writeFrameHeader(at, messageId, header1, header2, size);
        std::memcpy(at + kFrameHeaderSize, payload, size);
        _tailUsed += length;
    } else {
        char header[kFrameHeaderSize];
        writeFrameHeader(header, messageId, header1, header2, size);
        append(header, kFrameHeaderSize);
        append(payload, size);
    }
    // One thread alone writes the count, so a plain load and store do. The release publishes the
    // frame's bytes and any new block links before the count that covers them.
    _given.store(_given.load(std::memory_order_relaxed) + length, std::memory_order_release);
}

int SendStream::gather(iovec* parts, int max, uint64_t bytes) const
{
    const SendBlock* block = _head;
    size_t at = _headRead;
    int count = 0;
    // With 65000 bytes of the head read, 1000 bytes make two pieces: 536 and 464.
    while (bytes > 0 && count < max) {
        // Bytes lie past this block: its successor is set.
        if (at == SendBlock::kSize) {
            block = block->next;
            at = 0;
        }
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(SendBlock::kSize - at, bytes));
        parts[count].iov_base = const_cast<char*>(block->bytes + at);
        parts[count].iov_len = piece;
        ++count;
        at += piece;
        bytes -= piece;
    }
    return count;
}

void SendStream::consume(uint64_t bytes)
{
    _consumed += bytes;
    while (bytes > 0) {
        if (_headRead == SendBlock::kSize) {
            // Read before the block is given back: the pool may free it, or the engine thread may
            // take it and reset the link.
            SendBlock* next = _head->next;
            _pool.give(_head);
            _head = next;
            _headRead = 0;
        }
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(SendBlock::kSize - _headRead, bytes));
        _headRead += piece;
        bytes -= piece;
    }
    _done.store(_consumed, std::memory_order_release);
}

uint64_t SendStream::dropWaiting()
{
    // Read once, so that frames given meanwhile stay for a later call and the result matches what
    // was dropped.
    const uint64_t bytes = waiting();
    if (bytes > 0)
        consume(bytes);
    return bytes;
}

} // namespace net
