// The game's encryption, encoding and digest utility for scripts (rk.Crypto): AES-256 (ECB,
// PKCS7 padding, no initialisation vector) over OpenSSL, XXTEA with the engine's framing,
// base64 and MD5. It holds no keys: every key comes from the caller. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace rook {

class Crypto {
public:
    static constexpr int kAES256KeyLength = 32;

    // The key is its first 32 bytes, zero-padded when shorter. False when the cipher fails
    // (when decrypting: data that is no whole number of blocks, a wrong key, bad padding).
    static bool encryptAES256(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out);
    static bool decryptAES256(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out);

    // The engine's XXTEA (keys shorter than 16 bytes zero-padded). False when nothing comes out.
    static bool encryptXXTEA(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out);
    static bool decryptXXTEA(const void* data, size_t dataLength, const void* key, size_t keyLength, std::string* out);

    // Standard alphabet with "=" padding.
    static std::string encodeBase64(const void* data, size_t length);
    // Decodes the leading run of alphabet characters: padding, line breaks and anything after
    // the first character outside the alphabet are ignored; a final group of one character
    // gives nothing.
    static std::string decodeBase64(const char* text, size_t length);

    // The 16 digest bytes, or their 32 lowercase hexadecimal digits.
    static std::string MD5(const void* data, size_t length, bool raw);
    // The digest of a file's bytes as 32 hexadecimal digits; false when the file cannot be
    // opened or read.
    static bool MD5File(const std::string& path, std::string* hex);
};

} // namespace rook
