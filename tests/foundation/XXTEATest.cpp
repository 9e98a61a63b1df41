/*
 * Checks the XXTEA encryption and decryption functions against stored vectors, by round trips, and
 * with short, damaged or null input. The two helpers wrap the C-style calls: they copy the
 * returned buffer into a byte vector and free it, so the tests can compare results by value. A
 * null result becomes an empty vector, and for decryption a flag tells that apart from an empty
 * plaintext. Most tests encrypt first and feed that ciphertext back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rook/foundation/XXTEA.h"
#include "tests/support/SourceTree.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes fromHex(const std::string& hex)
{
    Bytes out;
    // The vector table is split at blanks, so an empty byte string needs a visible token of its
    // own.
    if (hex == "-") {
        return out;
    }
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

Bytes encrypt(const Bytes& plain, const Bytes& key)
{
    uint32_t n = 99;
    unsigned char* out = xxtea_encrypt(plain.data(), plain.size(), key.data(), key.size(), &n);
    if (!out) {
        return Bytes();
    }
    // The buffer holds one byte more than the reported length, and that byte is zero.
    EXPECT_EQ(out[n], 0);
    Bytes result(out, out + n);
    free(out);
    return result;
}

// Decrypts; `ok` tells whether a buffer came back.
Bytes decrypt(const Bytes& cipher, const Bytes& key, bool& ok)
{
    // Starts at a value other than zero, so the zero expected after a failure must have been
    // written by the call.
    uint32_t n = 99;
    unsigned char* out = xxtea_decrypt(cipher.data(), cipher.size(), key.data(), key.size(), &n);
    ok = out != nullptr;
    if (!out) {
        EXPECT_EQ(n, 0u);
        return Bytes();
    }
    EXPECT_EQ(out[n], 0);
    Bytes result(out, out + n);
    free(out);
    return result;
}

} // namespace

// The vectors come from tests/fixtures/xxtea/make_vectors.py, an independent Python
// implementation of the cipher and its framing.
TEST(XXTEATest, MatchesIndependentVectors)
{
    std::ifstream in(rooktest::sourcePath("tests/fixtures/xxtea/vectors.txt"));
    ASSERT_TRUE(in.good());
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, plain, cipher;
        fields >> key >> plain >> cipher;
        SCOPED_TRACE(line);
        EXPECT_EQ(encrypt(fromHex(plain), fromHex(key)), fromHex(cipher));
        bool ok = false;
        Bytes back = decrypt(fromHex(cipher), fromHex(key), ok);
        // An empty plaintext encrypts to a lone length word, which is too short to decrypt.
        EXPECT_EQ(ok, plain != "-");
        EXPECT_EQ(back, fromHex(plain));
        ++count;
    }
    // Without a minimum, an empty table would pass with nothing compared.
    EXPECT_GE(count, 10);
}

TEST(XXTEATest, SizesAndRoundTrips)
{
    const Bytes key = {'k', 'e', 'y'};
    // Empty input leaves just the length word, which is zero and comes out unscrambled.
    EXPECT_EQ(encrypt(Bytes(), key), Bytes(4, 0));
    for (size_t len : {1u, 3u, 4u, 5u, 8u, 9u, 1000u}) {
        Bytes plain(len);
        for (size_t i = 0; i < len; ++i) {
            plain[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        Bytes cipher = encrypt(plain, key);
        // The data is rounded up to whole words and one length word is added: 5 bytes take 2 + 1
        // words, so 12 bytes.
        EXPECT_EQ(cipher.size(), ((len + 3) / 4 + 1) * 4) << len;
        bool ok = false;
        EXPECT_EQ(decrypt(cipher, key, ok), plain);
        EXPECT_TRUE(ok);
    }
}

TEST(XXTEATest, KeyPaddingAndCutting)
{
    const Bytes plain = {1, 2, 3, 4, 5, 6};
    Bytes shortKey = {'a', 'b', 'c'};
    Bytes padded = shortKey;
    padded.resize(16, 0);
    EXPECT_EQ(encrypt(plain, shortKey), encrypt(plain, padded));
    Bytes longKey(20);
    for (size_t i = 0; i < longKey.size(); ++i) {
        longKey[i] = static_cast<unsigned char>(i + 100);
    }
    Bytes first16(longKey.begin(), longKey.begin() + 16);
    EXPECT_EQ(encrypt(plain, longKey), encrypt(plain, first16));
    // A null key is all zero bytes.
    uint32_t n = 0;
    unsigned char* a = xxtea_encrypt(plain.data(), plain.size(), nullptr, 0, &n);
    EXPECT_EQ(Bytes(a, a + n), encrypt(plain, Bytes(16, 0)));
    free(a);
}

TEST(XXTEATest, BadInputGivesNull)
{
    const Bytes key = {'k'};
    bool ok = true;
    // These lengths fill at most one word, and the cipher needs two.
    for (size_t len : {0u, 1u, 4u}) {
        decrypt(Bytes(len, 0x5A), key, ok);
        EXPECT_FALSE(ok) << len;
    }
    // Wrong key or damaged data: the hidden length no longer fits.
    Bytes cipher = encrypt(Bytes(12, 0x33), key);
    decrypt(cipher, Bytes{'x'}, ok);
    EXPECT_FALSE(ok);
    // The cipher mixes all words of the message, so one flipped bit also upsets the length word at
    // the end.
    cipher[5] ^= 0x01;
    decrypt(cipher, key, ok);
    EXPECT_FALSE(ok);
    uint32_t n = 7;
    EXPECT_EQ(xxtea_decrypt(nullptr, 8, key.data(), 1, &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(xxtea_encrypt(nullptr, 8, key.data(), 1, &n), nullptr);
}

TEST(XXTEATest, UnalignedCiphertextReadsMissingBytesAsZero)
{
    const Bytes key = {'k', 'e', 'y'};
    // Find a plaintext whose ciphertext ends in a zero byte; dropping it must not matter.
    for (int seed = 0; seed < 5000; ++seed) {
        // Three bytes encrypt to 8. About one ciphertext in 256 ends in zero, so 5000 different
        // plaintexts should offer around twenty.
        Bytes plain = {static_cast<unsigned char>(seed), static_cast<unsigned char>(seed >> 8), 9};
        Bytes cipher = encrypt(plain, key);
        if (cipher.back() != 0) {
            continue;
        }
        cipher.pop_back();
        bool ok = false;
        EXPECT_EQ(decrypt(cipher, key, ok), plain);
        EXPECT_TRUE(ok);
        return;
    }
    FAIL() << "no ciphertext ending in a zero byte found";
}
