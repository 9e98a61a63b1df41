/*
 * Compresses a buffer in one greedy pass and expands such blocks again. The compressor hashes the
 * three bytes at each position it tries, looks up the latest position indexed under that hash, and
 * either leaves the byte in a pending literal stretch or flushes that stretch and writes a back
 * reference. Its output goes through Writer, which tracks overflow so that the capacity is judged
 * once at the end. The decompressor needs no table, because the output it has already produced is
 * the dictionary.
 */
#include "third_party/fastlz/FastLZ.h"

#include <cstdint>
#include <cstring>

namespace fastlz {

namespace {

// The marker keeps run - 1 in five bits, so 31 stands for 32 bytes.
constexpr size_t kMaxLiteralRun = 32;
constexpr size_t kLevel1MaxDistance = 8191;           // copy starts at most 8192 back
constexpr size_t kLevel1MaxLength = 264;              // 255 + 9
constexpr size_t kLevel2NearDistance = 8191;          // the distance code that announces a far one
constexpr size_t kLevel2MaxDistance = 8191 + 65535;
constexpr size_t kMinFarLength = 5;                   // a far reference costs at least 4 bytes
constexpr unsigned kHashBits = 13;
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// Bounded output that keeps counting after it is full. A write that doesn't fit still advances
// _size past the capacity, so nothing later can land after the gap, and _overflow stays set.
class Writer {
public:
    Writer(unsigned char* out, size_t capacity) : _out(out), _capacity(capacity) {}
    void put(unsigned value)
    {
        if (_size < _capacity)
            _out[_size] = static_cast<unsigned char>(value);
        else
            _overflow = true;
        ++_size;
    }
    void putBytes(const unsigned char* bytes, size_t n)
    {
        if (_size + n <= _capacity)
            std::memcpy(_out + _size, bytes, n);
        else
            _overflow = true;
        _size += n;
    }
    size_t size() const { return _size; }
    bool overflow() const { return _overflow; }

private:
    unsigned char* _out;
    size_t _capacity;
    size_t _size = 0;
    bool _overflow = false;
};

unsigned hash3(const unsigned char* p)
{
    const uint32_t v = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    // The top 13 bits of the product index the table. Different triples can share a slot, hence
    // the memcmp before a candidate is used.
    return (v * 2654435761u) >> (32 - kHashBits);
}

void putLiterals(Writer& w, const unsigned char* bytes, size_t n)
{
    while (n > 0) {
        const size_t run = n < kMaxLiteralRun ? n : kMaxLiteralRun;
        w.put(static_cast<unsigned>(run - 1));
        w.putBytes(bytes, run);
        bytes += run;
        n -= run;
    }
}

// A reference of `length` bytes starting distance + 1 bytes back.
void putMatch(Writer& w, int level, size_t length, size_t distance)
{
    size_t code = distance;
    size_t far = 0;
    const bool isFar = level == 2 && distance >= kLevel2NearDistance;
    // At level 2 a distance of 10000 is written as code 8191 with far 1809, whose two bytes are 7
    // and 17.
    if (isFar) {
        code = kLevel2NearDistance;
        far = distance - kLevel2NearDistance;
    }
    if (length < 9) {
        w.put(static_cast<unsigned>(((length - 2) << 5) | (code >> 8)));
    } else {
        w.put(static_cast<unsigned>((7u << 5) | (code >> 8)));
        size_t rest = length - 9;
        if (level == 2) {
            // The byte after this loop is written even when rest is 0, since a value below 255
            // ends the chain. Length 600 leaves 591, written as 255, 255, 81.
            for (; rest >= 255; rest -= 255)
                w.put(255);
        }
        w.put(static_cast<unsigned>(rest));
    }
    w.put(static_cast<unsigned>(code & 255));
    if (isFar) {
        w.put(static_cast<unsigned>(far >> 8));
        w.put(static_cast<unsigned>(far & 255));
    }
}

} // namespace

size_t maxCompressedSize(size_t n) { return n + n / kMaxLiteralRun + 1; }

long compressLevel(int level, const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity)
{
    if (level != 1 && level != 2)
        return -1;
    if (n == 0)
        return 0;
    // Positions are stored in 32 bits, and kNoPosition must never be a real one.
    if (n >= kNoPosition)
        return -1;

    Writer w(out, outCapacity);
    uint32_t table[1u << kHashBits];
    for (uint32_t& slot : table)
        slot = kNoPosition;

    const size_t maxDistance = level == 1 ? kLevel1MaxDistance : kLevel2MaxDistance;
    size_t literalStart = 0;
    size_t i = 0;
    while (i + 3 <= n) {
        const unsigned h = hash3(in + i);
        const uint32_t candidate = table[h];
        // The slot takes the current position whether or not the candidate matches, so later
        // lookups see the most recent occurrence.
        table[h] = static_cast<uint32_t>(i);
        // The block's first instruction is a literal run: no reference at position 0.
        if (i == 0 || candidate == kNoPosition || i - candidate - 1 > maxDistance ||
            std::memcmp(in + candidate, in + i, 3) != 0) {
            ++i;
            continue;
        }
        const size_t distance = i - candidate - 1;
        size_t length = 3;
        const size_t maxLength = level == 1 ? kLevel1MaxLength : n - i;
        // The match may run past i into the bytes it describes: "aaaaaa" becomes one literal and a
        // reference of length 5 at distance 0.
        while (length < maxLength && i + length < n && in[candidate + length] == in[i + length])
            ++length;
        // literalStart stays put, so the skipped byte simply joins the pending literals.
        if (level == 2 && distance >= kLevel2NearDistance && length < kMinFarLength) {
            ++i;
            continue;
        }
        putLiterals(w, in + literalStart, i - literalStart);
        putMatch(w, level, length, distance);
        // Index the positions inside the reference too (cheap, and finds the next repeat).
        const size_t end = i + length;
        for (size_t k = i + 1; k + 3 <= n && k < end; ++k)
            table[hash3(in + k)] = static_cast<uint32_t>(k);
        i = end;
        literalStart = i;
    }
    // Also covers the last one or two bytes, which are too few to hash.
    putLiterals(w, in + literalStart, n - literalStart);
    if (w.overflow())
        return -1;
    // Runs only after the overflow check, when out[0] is known to be written. Its top bits are
    // still zero because the block opens with a literal run.
    out[0] = static_cast<unsigned char>(out[0] | ((level - 1) << 5));
    return static_cast<long>(w.size());
}

long compress(const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity)
{
    return compressLevel(n < 65536 ? 1 : 2, in, n, out, outCapacity);
}

long decompress(const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity)
{
    if (n == 0)
        return 0;
    const unsigned level = (in[0] >> 5) + 1u;
    if (level != 1 && level != 2)
        return -1;

    size_t ip = 1;
    size_t op = 0;
    // Masking off the level bits leaves a value below 32, so the first instruction is always
    // decoded as a literal run.
    unsigned ctrl = in[0] & 31u;
    for (;;) {
        if (ctrl < 32) {
            const size_t run = ctrl + 1;
            // ip never exceeds n and op never exceeds outCapacity, so these subtractions cannot
            // wrap.
            if (run > n - ip || run > outCapacity - op)
                return -1;
            std::memcpy(out + op, in + ip, run);
            ip += run;
            op += run;
        } else {
            const unsigned lengthCode = ctrl >> 5;
            // Three more is added below: code 3 gives length 5, and code 7 gives 9 plus the extra
            // bytes.
            size_t length = lengthCode - 1;
            const size_t high = size_t(ctrl & 31u) << 8;
            if (lengthCode == 7) {
                unsigned extra;
                do {
                    if (ip >= n)
                        return -1;
                    extra = in[ip++];
                    length += extra;
                } while (level == 2 && extra == 255);
            }
            if (ip >= n)
                return -1;
            const unsigned low = in[ip++];
            size_t distance = high + low;
            if (level == 2 && low == 255 && high == (31u << 8)) {
                if (n - ip < 2)
                    return -1;
                distance = kLevel2NearDistance + ((size_t(in[ip]) << 8) | in[ip + 1]);
                ip += 2;
            }
            length += 3;
            if (distance + 1 > op || length > outCapacity - op)
                return -1;
            const unsigned char* from = out + op - distance - 1;
            // Copies forward one byte at a time because the source may overlap the destination;
            // distance 0 repeats the last byte, which memcpy would not guarantee.
            for (size_t k = 0; k < length; ++k)
                out[op + k] = from[k];
            op += length;
        }
        // Input may end only between instructions; running out inside one answers -1 above.
        if (ip >= n)
            break;
        ctrl = in[ip++];
    }
    return static_cast<long>(op);
}

} // namespace fastlz
