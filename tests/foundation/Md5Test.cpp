/*
 * Hashes messages through the init, append and finish calls, either in one go or cut into pieces,
 * and compares the hex text with fixed digests or with OpenSSL's result. The same message must
 * give the same digest however it is cut.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rook/foundation/Md5.h"

namespace {

std::string hex(const uint8_t d[16])
{
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes.
    char buf[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof(buf), "%02x", d[i]);
        out += buf;
    }
    return out;
}

// Digest of the message appended in pieces of the given sizes (cycled).
std::string digest(const std::string& message, const std::vector<int>& pieces = {})
{
    Md5State s;
    md5StateInit(&s);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(message.data());
    size_t left = message.size();
    for (size_t i = 0; left > 0; ++i) {
        // A size of 0 appends nothing and moves on to the next size, so a non-empty list needs at
        // least one positive size or the loop never ends. An empty message skips the loop and is
        // finished with no append at all.
        size_t n = pieces.empty() ? left : std::min<size_t>(left, pieces[i % pieces.size()]);
        md5StateAppend(&s, p, static_cast<int32_t>(n));
        p += n;
        left -= n;
    }
    uint8_t d[16];
    md5StateFinish(&s, d);
    return hex(d);
}

std::string openssl(const std::string& message)
{
    uint8_t d[16];
    unsigned int len = 0;
    EVP_Digest(message.data(), message.size(), d, &len, EVP_md5(), nullptr);
    return hex(d);
}

} // namespace

TEST(Md5Test, Rfc1321Suite)
{
    const struct {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digest(c.message), c.digest) << c.message;
        // The 80-character message goes in as 1, 0, 7, 64 and 3, which makes 75, then as 1, 0 and
        // the last 4.
        EXPECT_EQ(digest(c.message, {1, 0, 7, 64, 3}), c.digest) << c.message;
    }
}

TEST(Md5Test, PiecesAndBlockEdgesMatchOpenSSL)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 gen(1234);
    // Padding takes at least 9 bytes, so 55 still fits one 64-byte block and 56 needs a second;
    // 119 and 120 are the same edge one block later.
    for (size_t len : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 4099u}) {
        std::string m(len, '\0');
        for (auto& ch : m) {
            ch = static_cast<char>(gen());
        }
        const std::string expected = openssl(m);
        EXPECT_EQ(digest(m), expected) << len;
        EXPECT_EQ(digest(m, {13, 64, 1, 100}), expected) << len;
        EXPECT_EQ(digest(m, {63}), expected) << len;
    }
}

TEST(Md5Test, EmptyAndNegativeAppendsChangeNothing)
{
    // The memcmp below looks at the whole struct, so it is zeroed first to leave no byte
    // undefined.
    Md5State a{};
    md5StateInit(&a);
    md5StateAppend(&a, reinterpret_cast<const uint8_t*>("abc"), 3);
    Md5State b = a;
    md5StateAppend(&b, reinterpret_cast<const uint8_t*>("xyz"), 0);
    md5StateAppend(&b, reinterpret_cast<const uint8_t*>("xyz"), -5);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    uint8_t d[16];
    md5StateFinish(&b, d);
    EXPECT_EQ(hex(d), "900150983cd24fb0d6963f7d28e17f72");
}
