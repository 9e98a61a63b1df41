/*
 * Turns caller-supplied bytes into ciphertext, plaintext, text or digests and keeps no state
 * between calls. The public encrypt and decrypt members come in pairs that differ only in the flag
 * they pass to one shared helper per cipher, which reports failure through its result. Digests go
 * through OpenSSL's EVP interface, in one call for memory and piece by piece for a file, and share
 * one hexadecimal formatter. Base64 encoding is left to the engine's encoder, while decoding is
 * done here.
 */
#include "rook/scripting/lua-bindings/manual/game/Crypto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "rook/foundation/Base64.h"
#include "rook/foundation/XXTEA.h"

namespace {

bool cryptoAES256(bool encrypt, const void* data, size_t dataLength, const void* key, size_t keyLength,
                  std::string* out)
{
    // Zero-filled before the copy, so a 5-byte key is followed by 27 zero bytes; a key longer than
    // 32 bytes loses its tail.
    unsigned char fullKey[rook::Crypto::kAES256KeyLength] = {};
    std::memcpy(fullKey, key, keyLength < sizeof(fullKey) ? keyLength : sizeof(fullKey));
    // EVP takes lengths as int; the margin keeps the enlarged output size below within int as
    // well.
    if (dataLength > static_cast<size_t>(INT32_MAX) - 32)
        return false;

    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, fullKey, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    // With padding on, 5 bytes encrypt to 16 and 16 bytes to 32, because a full block is added
    // when the data already ends on a block boundary. When decrypting, the final call checks and
    // strips it.
    EVP_CIPHER_CTX_set_padding(context.get(), 1);
    // The spare 32 bytes hold the padding block, and keep the output pointer valid for empty data.
    std::string result(dataLength + 32, '\0');
    auto* output = reinterpret_cast<unsigned char*>(&result[0]);
    int written = 0;
    int last = 0;
    // The final call must write behind what the update produced. For 20 bytes of plaintext the
    // update writes 16 and the final call 16 more, so the result is cut to 32. The caller's string
    // is touched only after both succeed.
    if (EVP_CipherUpdate(context.get(), output, &written, static_cast<const unsigned char*>(data),
                         static_cast<int>(dataLength)) != 1
        || EVP_CipherFinal_ex(context.get(), output + written, &last) != 1)
        return false;
    result.resize(static_cast<size_t>(written + last));
    *out = std::move(result);
    return true;
}

bool cryptoXXTEA(bool encrypt, const void* data, size_t dataLength, const void* key, size_t keyLength,
                 std::string* out)
{
    // Refuses lengths that the casts to 32 bits below would truncate.
    if (dataLength > UINT32_MAX - 8 || keyLength > UINT32_MAX)
        return false;
    uint32_t length = 0;
    auto* bytes = static_cast<const unsigned char*>(data);
    auto* keyBytes = static_cast<const unsigned char*>(key);
    unsigned char* result = encrypt
        ? xxtea_encrypt(bytes, static_cast<uint32_t>(dataLength), keyBytes, static_cast<uint32_t>(keyLength), &length)
        : xxtea_decrypt(bytes, static_cast<uint32_t>(dataLength), keyBytes, static_cast<uint32_t>(keyLength), &length);
    if (!result)
        return false;
    // The cipher's buffer belongs to this function, so it is copied out first and then freed. An
    // empty result still empties the caller's string but counts as failure.
    out->assign(reinterpret_cast<char*>(result), length);
    std::free(result);
    return length > 0;
}

std::string cryptoHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        // High half first: the byte 0x3A becomes "3a".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

// The value of a base64 alphabet character, or -1.
int cryptoBase64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // This includes "=", which is how padding ends the run in decodeBase64.
    return -1;
}

} // namespace

namespace rook {

bool Crypto::encryptAES256(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out)
{
    return cryptoAES256(true, data, dataLength, key, keyLength, out);
}

bool Crypto::decryptAES256(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out)
{
    return cryptoAES256(false, data, dataLength, key, keyLength, out);
}

bool Crypto::encryptXXTEA(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out)
{
    return cryptoXXTEA(true, data, dataLength, key, keyLength, out);
}

bool Crypto::decryptXXTEA(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out)
{
    return cryptoXXTEA(false, data, dataLength, key, keyLength, out);
}

std::string Crypto::encodeBase64(const void* data, size_t length)
{
    // Empty input and input over the limit both give an empty string, so a caller cannot tell them
    // apart by the result.
    if (length == 0 || length > UINT32_MAX / 2)
        return std::string();
    // Stays null if the encoder yields no buffer; freeing null is harmless.
    char* text = nullptr;
    const int size = base64Encode(static_cast<const unsigned char*>(data), static_cast<unsigned int>(length), &text);
    std::string result = text ? std::string(text, static_cast<size_t>(size)) : std::string();
    std::free(text);
    return result;
}

std::string Crypto::decodeBase64(const char* text, size_t length)
{
    size_t run = 0;
    while (run < length && cryptoBase64Value(static_cast<unsigned char>(text[run])) >= 0)
        ++run;
    std::string bytes;
    // Enough for the whole result: a run of 7 characters needs 3 bytes for the full group and 2
    // for the rest, exactly 5.
    bytes.reserve(run / 4 * 3 + 2);
    unsigned int group = 0;
    int pending = 0;
    for (size_t i = 0; i < run; ++i) {
        // Each character adds six bits, so four make three bytes: "TWFu" gives 19, 22, 5, 46,
        // which is 0x4D616E, or "Man". The casts to char keep the low eight bits of each shift.
        group = (group << 6) | static_cast<unsigned int>(cryptoBase64Value(static_cast<unsigned char>(text[i])));
        if (++pending == 4) {
            bytes += static_cast<char>(group >> 16);
            bytes += static_cast<char>(group >> 8);
            bytes += static_cast<char>(group);
            group = 0;
            pending = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are filler: "TQ" gives 0x4D0 and so "M".
    if (pending == 2) {
        bytes += static_cast<char>(group >> 4);
    } else if (pending == 3) {
        // Three characters carry 18 bits, of which the low 2 are filler: "TWE" gives "Ma".
        bytes += static_cast<char>(group >> 10);
        bytes += static_cast<char>(group >> 2);
    }
    return bytes;
}

std::string Crypto::MD5(const void* data, size_t length, bool raw)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr);
    // The size is passed explicitly because raw digest bytes may contain zeros.
    return raw ? std::string(reinterpret_cast<char*>(digest), size) : cryptoHex(digest, size);
}

bool Crypto::MD5File(const std::string& path, std::string* hex)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Failures are gathered in one flag instead of returning at once, so that the file is closed
    // in a single place.
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    unsigned char buffer[1024];
    size_t count = 0;
    while (ok && (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        ok = EVP_DigestUpdate(context.get(), buffer, count) == 1;
    // A read of zero bytes means either the end of the file or an error; only this check, made
    // before closing, separates them. An empty file passes and gives the digest of no bytes.
    ok = ok && !std::ferror(file);
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok || EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
        return false;
    *hex = cryptoHex(digest, size);
    return true;
}

} // namespace rook
