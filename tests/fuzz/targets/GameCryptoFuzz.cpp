// Fuzz entry point for the game's crypto module (rk.Crypto): AES-256 decryption and its PKCS7
// unpadding, XXTEA in the engine's framing and base64 decoding of any bytes, each checked
// against its inverse, and the script rows called with lengths in and out of range.
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "rook/scripting/lua-bindings/manual/game/Crypto.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

using rook::Crypto;

namespace {

void cryptoFuzzCheck(bool holds)
{
    if (!holds)
        abort();
}

// The base64 decoding of the text: every byte its leading run of alphabet characters holds,
// and only those, come out; encoding them again reads back to the same bytes.
void cryptoFuzzBase64(const std::string& text)
{
    const std::string bytes = Crypto::decodeBase64(text.data(), text.size());
    size_t run = 0;
    while (run < text.size() && (isalnum(static_cast<unsigned char>(text[run])) || text[run] == '+' || text[run] == '/'))
        ++run;
    static const size_t tail[4] = {0, 0, 1, 2};
    cryptoFuzzCheck(bytes.size() == run / 4 * 3 + tail[run % 4]);
    if (bytes.empty())
        return;
    const std::string encoded = Crypto::encodeBase64(bytes.data(), bytes.size());
    cryptoFuzzCheck(encoded.size() == (bytes.size() + 2) / 3 * 4);
    cryptoFuzzCheck(Crypto::decodeBase64(encoded.data(), encoded.size()) == bytes);
}

// One rk.Crypto row called on the class table with the data, its length, the key and its
// length; the result (nil as "").
std::string cryptoFuzzRow(lua_State* L, const char* row, const std::string& data, double dataLength,
                          const std::string& key, double keyLength)
{
    lua_getglobal(L, "rk");
    lua_getfield(L, -1, "Crypto");
    lua_getfield(L, -1, row);
    lua_pushvalue(L, -2);
    lua_pushlstring(L, data.data(), data.size());
    lua_pushnumber(L, dataLength);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushnumber(L, keyLength);
    if (lua_pcall(L, 5, 1, 0) != 0)
        abort();  // the rows never raise
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    std::string result = bytes ? std::string(bytes, size) : std::string();
    lua_settop(L, 0);
    return result;
}

} // namespace

int fuzzGameCrypto(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Byte 0: the key's length (low 6 bits); the key follows, then the data.
    const size_t keyLength = std::min<size_t>(data[0] & 63, size - 1);
    const std::string key(reinterpret_cast<const char*>(data) + 1, keyLength);
    const std::string text(reinterpret_cast<const char*>(data) + 1 + keyLength, size - 1 - keyLength);

    // What deciphers (whole blocks whose padding is sound) enciphers back to the same bytes.
    std::string plain;
    if (Crypto::decryptAES256(text.data(), text.size(), key.data(), key.size(), &plain)) {
        cryptoFuzzCheck(text.size() % 16 == 0 && plain.size() < text.size() && text.size() - plain.size() <= 16);
        std::string again;
        cryptoFuzzCheck(Crypto::encryptAES256(plain.data(), plain.size(), key.data(), key.size(), &again) && again == text);
    }
    std::string cipher;
    cryptoFuzzCheck(Crypto::encryptAES256(text.data(), text.size(), key.data(), key.size(), &cipher));
    cryptoFuzzCheck(cipher.size() == (text.size() / 16 + 1) * 16);
    std::string back;
    cryptoFuzzCheck(Crypto::decryptAES256(cipher.data(), cipher.size(), key.data(), key.size(), &back) && back == text);

    if (Crypto::decryptXXTEA(text.data(), text.size(), key.data(), key.size(), &plain)) {
        std::string sealed;
        std::string opened;
        cryptoFuzzCheck(Crypto::encryptXXTEA(plain.data(), plain.size(), key.data(), key.size(), &sealed));
        cryptoFuzzCheck(Crypto::decryptXXTEA(sealed.data(), sealed.size(), key.data(), key.size(), &opened)
                        && opened == plain);
    }

    cryptoFuzzBase64(text);

    // The script rows give what the class gives, and nil for a length past the string's end,
    // a negative one or one that is no number at all.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_rook_openCrypto(L);
    lua_settop(L, 0);
    const double n = static_cast<double>(text.size());
    const double k = static_cast<double>(key.size());
    std::string expected;
    if (!Crypto::decryptAES256(text.data(), text.size(), key.data(), key.size(), &expected))
        expected.clear();
    cryptoFuzzCheck(cryptoFuzzRow(L, "decryptAES256", text, n, key, k) == expected);
    // Fractions are cut toward zero.
    cryptoFuzzCheck(cryptoFuzzRow(L, "decryptAES256", text, n + 0.5, key, k + 0.5) == expected);
    // Lengths refused for a string of `size` bytes.
    auto refused = [](double size) {
        return std::array<double, 4>{size + 1, -1, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()};
    };
    for (const char* row : {"decryptAES256", "encryptAES256", "decryptXXTEA", "encryptXXTEA"}) {
        for (double length : refused(n))
            cryptoFuzzCheck(cryptoFuzzRow(L, row, text, length, key, k).empty());
        for (double length : refused(k))
            cryptoFuzzCheck(cryptoFuzzRow(L, row, text, n, key, length).empty());
    }
    cryptoFuzzCheck(cryptoFuzzRow(L, "encryptAES256", text, n, key, k) == cipher);
    lua_close(L);
    return 0;
}
