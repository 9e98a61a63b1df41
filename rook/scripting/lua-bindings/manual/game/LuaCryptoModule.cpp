// rk.Crypto: every row is called on the class table (rk.Crypto:encodeBase64(...)), reads its
// arguments from 2 on and returns exactly one value; failures are nil results, never errors.
// Lengths say how many bytes of a string to use: a negative length, or one beyond the
// string, fails.
#include <climits>
#include <string>

#include "rook/scripting/lua-bindings/manual/LuaTypeNames.h"
#include "rook/scripting/lua-bindings/manual/game/Crypto.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"
#include "tolua++.h"

namespace {

// Bridges script calls to rook::Crypto, working on byte ranges borrowed from Lua strings. The rows
// that take a length check it through cryptoReadBytes, while the others use the whole string;
// apart from the key length, results leave through cryptoPushResult. The borrowed pointers hold
// only while the arguments stay on the stack, so a row finishes its computation into a std::string
// before the stack is cleared. lua_rook_openCrypto builds the class table that makes the rows
// callable.
struct CryptoBytes {
    const char* data = nullptr;
    size_t length = 0;
};

// A string argument (numbers as their text) cut to the length argument that follows it.
bool cryptoReadBytes(lua_State* L, int index, int lengthIndex, CryptoBytes* out)
{
    // The type is tested first because lua_tolstring below turns a number into a string in place
    // on the stack.
    const int type = lua_type(L, index);
    if ((type != LUA_TSTRING && type != LUA_TNUMBER) || !lua_isnumber(L, lengthIndex))
        return false;
    size_t size = 0;
    out->data = lua_tolstring(L, index, &size);
    const double length = lua_tonumber(L, lengthIndex);
    // Written as a negated comparison so that NaN fails too. Fractions are cut afterwards: for a
    // 5-byte string 5.9 passes and gives 5, 6 is refused, and -0.5 gives 0.
    if (!(length > -1.0) || length >= static_cast<double>(size) + 1.0)
        return false;
    out->length = static_cast<size_t>(static_cast<long long>(length)); // toward zero
    return true;
}

int cryptoPushResult(lua_State* L, bool ok, const std::string& bytes)
{
    // Drops the arguments, which is possible here because bytes is a separate copy that does not
    // point into them.
    lua_settop(L, 0);
    // An empty result becomes nil as well, so scripts see the same value for it as for a failure.
    if (ok && !bytes.empty())
        lua_pushlstring(L, bytes.data(), bytes.size());
    else
        lua_pushnil(L);
    return 1;
}

using CryptoCipher = bool (*)(const void*, size_t, const void*, size_t, std::string*);

int cryptoCipherRow(lua_State* L, CryptoCipher cipher)
{
    CryptoBytes data;
    CryptoBytes key;
    std::string out;
    // Short-circuiting keeps the cipher from running unless both ranges were accepted; otherwise
    // out stays empty and nil is returned.
    const bool ok = cryptoReadBytes(L, 2, 3, &data) && cryptoReadBytes(L, 4, 5, &key)
        && cipher(data.data, data.length, key.data, key.length, &out);
    return cryptoPushResult(L, ok, out);
}

int lua_rook_Crypto_getAES256KeyLength(lua_State* L)
{
    lua_pushinteger(L, rook::Crypto::kAES256KeyLength);
    return 1;
}

int lua_rook_Crypto_encryptAES256(lua_State* L) { return cryptoCipherRow(L, rook::Crypto::encryptAES256); }
int lua_rook_Crypto_decryptAES256(lua_State* L) { return cryptoCipherRow(L, rook::Crypto::decryptAES256); }
int lua_rook_Crypto_encryptXXTEA(lua_State* L) { return cryptoCipherRow(L, rook::Crypto::encryptXXTEA); }
int lua_rook_Crypto_decryptXXTEA(lua_State* L) { return cryptoCipherRow(L, rook::Crypto::decryptXXTEA); }

int lua_rook_Crypto_encodeBase64(lua_State* L)
{
    CryptoBytes data;
    const bool ok = cryptoReadBytes(L, 2, 3, &data);
    return cryptoPushResult(L, ok, ok ? rook::Crypto::encodeBase64(data.data, data.length) : std::string());
}

int lua_rook_Crypto_decodeBase64(lua_State* L)
{
    size_t size = 0;
    // No length argument here: the size comes from Lua, so zero bytes inside the text count.
    // lua_isstring also accepts numbers.
    const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &size) : nullptr;
    return cryptoPushResult(L, text != nullptr, text ? rook::Crypto::decodeBase64(text, size) : std::string());
}

int lua_rook_Crypto_MD5(lua_State* L)
{
    size_t size = 0;
    const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &size) : nullptr;
    // A missing third argument reads as false.
    const bool raw = lua_toboolean(L, 3) != 0;
    return cryptoPushResult(L, text != nullptr, text ? rook::Crypto::MD5(text, size, raw) : std::string());
}

int lua_rook_Crypto_MD5File(lua_State* L)
{
    std::string hex;
    // The path is passed without its size, so it ends at its first zero byte.
    const bool ok = lua_isstring(L, 2) && rook::Crypto::MD5File(lua_tostring(L, 2), &hex);
    return cryptoPushResult(L, ok, hex);
}

} // namespace

int lua_rook_openCrypto(lua_State* L)
{
    tolua_open(L);
    // Registers the type name first, since tolua_cclass below refers to it.
    tolua_usertype(L, "Crypto");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "rk", 0);
    tolua_beginmodule(L, "rk");
    tolua_cclass(L, "Crypto", "Crypto", "", nullptr);
    tolua_beginmodule(L, "Crypto");
    tolua_function(L, "getAES256KeyLength", lua_rook_Crypto_getAES256KeyLength);
    tolua_function(L, "encryptAES256", lua_rook_Crypto_encryptAES256);
    tolua_function(L, "decryptAES256", lua_rook_Crypto_decryptAES256);
    tolua_function(L, "encryptXXTEA", lua_rook_Crypto_encryptXXTEA);
    tolua_function(L, "decryptXXTEA", lua_rook_Crypto_decryptXXTEA);
    tolua_function(L, "encodeBase64", lua_rook_Crypto_encodeBase64);
    tolua_function(L, "decodeBase64", lua_rook_Crypto_decodeBase64);
    tolua_function(L, "MD5", lua_rook_Crypto_MD5);
    tolua_function(L, "MD5File", lua_rook_Crypto_MD5File);
    tolua_endmodule(L);
    // The key is the Itanium ABI's mangled name of rook::Crypto, so renaming the class or
    // namespace means changing this string.
    luaconv_native_type_map["N4rook6CryptoE"] = "rk.Crypto";
    luaconv_short_name_map["Crypto"] = "rk.Crypto";
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 0;
}
