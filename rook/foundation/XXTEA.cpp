/*
 * Encrypts and decrypts byte buffers by packing them into 32-bit words, running the cipher over
 * the words in place and unpacking them into a new buffer. Encryption appends the byte count as a
 * last word; decryption reads it back to find how many bytes to return and to reject input that
 * does not fit. Nothing is shared between calls, and the caller frees the result with free().
 */
#include "rook/foundation/XXTEA.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t kDelta = 0x9E3779B9u;

struct Key {
    uint32_t k[4] = {0, 0, 0, 0};
};

Key makeKey(const unsigned char* key, uint32_t keyLength)
{
    unsigned char bytes[16] = {0};
    if (key != nullptr) {
        std::memcpy(bytes, key, keyLength < 16 ? keyLength : 16);
    }
    Key result;
    // Byte i lands in word i / 4 at bit 8 * (i % 4), whatever the host's byte order: byte 5 fills
    // bits 8 to 15 of word 1.
    for (int i = 0; i < 16; ++i) {
        result.k[i / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    return result;
}

// wordCount must cover length bytes. Bytes past the end of the data stay zero, which pads the last
// data word.
std::vector<uint32_t> toWords(const unsigned char* data, size_t length, size_t wordCount)
{
    std::vector<uint32_t> words(wordCount, 0);
    for (size_t i = 0; i < length; ++i) {
        words[i / 4] |= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    }
    return words;
}

// Writes the first `length` bytes of the words, then one zero byte, into a new buffer.
unsigned char* toBytes(const std::vector<uint32_t>& words, size_t length)
{
    unsigned char* out = static_cast<unsigned char*>(std::malloc(length + 1));
    if (out == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    out[length] = 0;
    return out;
}

// The mixing term for word p, from its next neighbour y and previous neighbour z. It relies on
// unsigned wraparound, and both directions must compute it identically.
inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const Key& key)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key.k[(p & 3) ^ e] ^ z));
}

void encipher(std::vector<uint32_t>& v, const Key& key)
{
    const size_t n = v.size();
    // Shorter messages get more rounds: 2 words give 32, and 53 or more give 6. The vector must
    // not be empty.
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        for (size_t p = 0; p < n; ++p) {
            // The words form a ring: for the last word, y is word 0 as already changed in this
            // round.
            uint32_t y = v[(p + 1) % n];
            z = v[p] += mx(sum, y, z, p, e, key);
        }
    }
}

void decipher(std::vector<uint32_t>& v, const Key& key)
{
    const size_t n = v.size();
    uint32_t rounds = 6 + 52 / static_cast<uint32_t>(n);
    // Starts from the sum that encipher ended with, modulo 2^32, and undoes rounds and words in
    // reverse order.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        for (size_t p = n; p-- > 0;) {
            uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= mx(sum, y, z, p, e, key);
        }
        sum -= kDelta;
    }
}

} // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength,
                             const unsigned char* key, uint32_t keyLength,
                             uint32_t* resultLength)
{
    // Stands in when the caller passes no resultLength, so the length can be set without further
    // tests.
    uint32_t ignored = 0;
    uint32_t& outLength = resultLength ? *resultLength : ignored;
    outLength = 0;
    // The result (4 bytes per word, one length word more) must fit a 32-bit length.
    if ((data == nullptr && dataLength > 0) || dataLength > UINT32_MAX - 8) {
        return nullptr;
    }
    const Key k = makeKey(key, keyLength);
    // Data words rounded up, plus the length word: 10 bytes give 3 + 1 = 4 words and a 16-byte
    // result.
    const size_t n = (static_cast<size_t>(dataLength) + 3) / 4 + 1;
    std::vector<uint32_t> words = toWords(data, dataLength, n);
    words[n - 1] = dataLength;
    // The cipher needs two words. Empty input has just its length word, which goes out as it is.
    if (n >= 2) {
        encipher(words, k);
    }
    unsigned char* out = toBytes(words, n * 4);
    if (out) {
        outLength = static_cast<uint32_t>(n * 4);
    }
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength,
                             const unsigned char* key, uint32_t keyLength,
                             uint32_t* resultLength)
{
    uint32_t ignored = 0;
    uint32_t& outLength = resultLength ? *resultLength : ignored;
    outLength = 0;
    const size_t n = (static_cast<size_t>(dataLength) + 3) / 4;
    if (data == nullptr || n < 2) {
        return nullptr;
    }
    const Key k = makeKey(key, keyLength);
    std::vector<uint32_t> words = toWords(data, dataLength, n);
    decipher(words, k);
    const size_t m = words[n - 1];
    // The length must lie within the last data word: for n = 4, from 9 to 12. Other values mean
    // that the words did not decipher to a framed message.
    if (m + 7 < 4 * n || m > 4 * n - 4) {
        return nullptr;
    }
    unsigned char* out = toBytes(words, m);
    if (out) {
        outLength = static_cast<uint32_t>(m);
    }
    return out;
}
