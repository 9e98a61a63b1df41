/*
 * Turns a stream of bytes into a 16-byte digest, 64 bytes at a time. The append function gathers
 * bytes in the state's block until one is full and hands whole blocks to the compression step,
 * which folds them into the four chain words. The finish function feeds its padding and the length
 * through the same append, so a state has to be initialised first and again before the next
 * message.
 */
#include "rook/foundation/Md5.h"

#include <cmath>
#include <cstring>

#include "rook/foundation/ByteOrder.h"

namespace {

const uint8_t kPadding[64] = {0x80};

// Per-step additive constants: the integer part of 2^32 * |sin(i + 1)|.
struct SineTable {
    uint32_t k[64];
    SineTable()
    {
        for (int i = 0; i < 64; ++i) {
            k[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        }
    }
};

const SineTable kSine;

const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void processBlock(Md5State* state, const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = rook::readLE32(block + 4 * i);
    uint32_t a = state->chain[0];
    uint32_t b = state->chain[1];
    uint32_t c = state->chain[2];
    uint32_t d = state->chain[3];
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        uint32_t next = b + rotl(a + f + kSine.k[i] + x[g], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state->chain[0] += a;
    state->chain[1] += b;
    state->chain[2] += c;
    state->chain[3] += d;
}

} // namespace

void md5StateInit(Md5State* state)
{
    state->bitCount[0] = 0;
    state->bitCount[1] = 0;
    state->chain[0] = 0x67452301u;
    state->chain[1] = 0xEFCDAB89u;
    state->chain[2] = 0x98BADCFEu;
    state->chain[3] = 0x10325476u;
}

void md5StateAppend(Md5State* state, const uint8_t* data, int32_t count)
{
    if (count <= 0 || data == nullptr) {
        return;
    }
    size_t remaining = static_cast<size_t>(count);
    // The bytes waiting in the block follow from the bit count, so this is read before the count
    // grows: 70 bytes so far are 560 bits, and 560 / 8 & 63 = 6.
    size_t fill = (state->bitCount[0] >> 3) & 63;
    uint32_t bits = static_cast<uint32_t>(count) << 3;
    state->bitCount[1] += static_cast<uint32_t>(count) >> 29;
    state->bitCount[0] += bits;
    // A sum smaller than what was added has wrapped past 2^32, and the carry goes to the high
    // word.
    if (state->bitCount[0] < bits) {
        ++state->bitCount[1];
    }
    if (fill > 0) {
        size_t take = remaining < 64 - fill ? remaining : 64 - fill;
        std::memcpy(state->block + fill, data, take);
        if (fill + take < 64) {
            return;
        }
        processBlock(state, state->block);
        data += take;
        remaining -= take;
    }
    for (; remaining >= 64; data += 64, remaining -= 64) {
        processBlock(state, data);
    }
    if (remaining > 0) {
        std::memcpy(state->block, data, remaining);
    }
}

void md5StateFinish(Md5State* state, uint8_t digest[16])
{
    // The length is saved first, since appending the padding adds to the bit count.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<uint8_t>(state->bitCount[i / 4] >> (8 * (i % 4)));
    }
    // The padding brings the bytes to 56 modulo 64, leaving room for the 8 length bytes: after 3
    // bytes it is 53, after 56 it is 64, so there is at least one byte, the 0x80.
    int padding = static_cast<int>(((55 - (state->bitCount[0] >> 3)) & 63) + 1);
    md5StateAppend(state, kPadding, padding);
    md5StateAppend(state, length, 8);
    for (int i = 0; i < 16; ++i) {
        digest[i] = static_cast<uint8_t>(state->chain[i / 4] >> (8 * (i % 4)));
    }
}
