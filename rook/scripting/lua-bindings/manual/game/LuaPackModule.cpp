// "pack": string.pack(format, ...) writes values into a byte string and
// string.unpack(data, format [, init]) reads them back. A format is a sequence of one-letter
// codes, each optionally followed by a decimal count; blanks and commas separate. Byte order
// starts as the machine's (little-endian) in every call and changes with "<", ">" and "=".
//
//   z  zero-terminated string      p  string with a 1-byte length
//   P  string with a 2-byte length a  string with an 8-byte length
//   A  raw string (unpack: of exactly count bytes; A0 gives "")
//   f  float   d, n  double   c/b  signed/unsigned char   h/H  short   i/I  int
//   l, g / L, G  64-bit signed / unsigned integer
//
// unpack returns the 1-based position of the first unread byte, then the values; it stops at
// the first value that does not fit in the data and never reads outside it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rook/foundation/Truncate.h"
#include "rook/scripting/lua-bindings/manual/game/LuaGameModules.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

namespace {

bool packMachineIsLittle()
{
    const uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

struct PackFormat {
    const char* text;
    size_t length;
    size_t at = 0;
    bool swap = false; // the current order differs from the machine's

    // The next code and its count; false at the end.
    bool next(char* code, size_t* count, bool* explicitCount)
    {
        if (at >= length)
            return false;
        *code = text[at++];
        *explicitCount = at < length && text[at] >= '0' && text[at] <= '9';
        size_t n = *explicitCount ? 0 : 1;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            const size_t digit = static_cast<size_t>(text[at++] - '0');
            n = n > (SIZE_MAX - digit) / 10 ? SIZE_MAX : n * 10 + digit;
        }
        *count = n;
        return true;
    }

    // Order codes and separators: true when the code was one.
    bool control(char code)
    {
        switch (code) {
        case '<':
            swap = !packMachineIsLittle();
            return true;
        case '>':
            swap = packMachineIsLittle();
            return true;
        case '=':
            swap = false;
            return true;
        case ' ':
        case ',':
            return true;
        default:
            return false;
        }
    }
};

// The byte size of a number code; 0 for codes that are no number.
size_t packNumberSize(char code)
{
    switch (code) {
    case 'c':
    case 'b':
        return 1;
    case 'h':
    case 'H':
        return 2;
    case 'i':
    case 'I':
    case 'f':
        return 4;
    case 'd':
    case 'n':
    case 'l':
    case 'g':
    case 'L':
    case 'G':
        return 8;
    default:
        return 0;
    }
}

bool packIsStringCode(char code) { return code == 'z' || code == 'p' || code == 'P' || code == 'a' || code == 'A'; }

[[noreturn]] void packBadCode(lua_State* L, char code)
{
    lua_pushfstring(L, "bad code `%c'", code);
    luaL_argerror(L, 1, lua_tostring(L, -1));
    std::abort(); // not reached: the argument error does not return
}

void packCopy(unsigned char* to, const void* from, size_t size, bool swap)
{
    std::memcpy(to, from, size);
    if (swap)
        for (size_t i = 0; i < size / 2; ++i) {
            const unsigned char t = to[i];
            to[i] = to[size - 1 - i];
            to[size - 1 - i] = t;
        }
}

// Script numbers as the codes store them, through the engine's one conversion (truncated toward
// zero, clamped to the code's range, NaN 0); the small codes keep the low bits of the value
// truncated to 64 bits.
uint32_t packLow32(double x) { return static_cast<uint32_t>(rook::truncateTo<int64_t>(x)); }

// Appends a value's bytes in the current order.
template <class T>
void packStore(luaL_Buffer* b, T value, bool swap)
{
    unsigned char bytes[sizeof(T)];
    packCopy(bytes, &value, sizeof(T), swap);
    luaL_addlstring(b, reinterpret_cast<const char*>(bytes), sizeof(T));
}

void packNumber(luaL_Buffer* b, char code, double x, bool swap)
{
    switch (code) {
    case 'f':
        return packStore(b, static_cast<float>(x), swap);
    case 'd':
    case 'n':
        return packStore(b, x, swap);
    case 'c':
    case 'b':
        return packStore(b, static_cast<uint8_t>(packLow32(x)), swap);
    case 'h':
    case 'H':
        return packStore(b, static_cast<uint16_t>(packLow32(x)), swap);
    case 'i':
        return packStore(b, rook::truncateTo<int32_t>(x), swap);
    case 'I':
        return packStore(b, rook::truncateTo<uint32_t>(x), swap);
    case 'l':
    case 'g':
        return packStore(b, rook::truncateTo<int64_t>(x), swap);
    default: // 'L', 'G'
        return packStore(b, rook::truncateTo<uint64_t>(x), swap);
    }
}

void packString(lua_State* L, luaL_Buffer* b, char code, int arg, bool swap)
{
    size_t length = 0;
    const char* s = luaL_checklstring(L, arg, &length);
    // A length that its prefix cannot hold would make the record unreadable.
    if (code == 'p') {
        luaL_argcheck(L, length <= UINT8_MAX, arg, "string too long for its 1-byte length");
        packStore(b, static_cast<uint8_t>(length), swap);
    } else if (code == 'P') {
        luaL_argcheck(L, length <= UINT16_MAX, arg, "string too long for its 2-byte length");
        packStore(b, static_cast<uint16_t>(length), swap);
    } else if (code == 'a') {
        packStore(b, static_cast<uint64_t>(length), swap);
    }
    luaL_addlstring(b, s, length);
    if (code == 'z')
        luaL_addlstring(b, "", 1);
}

int packPack(lua_State* L)
{
    PackFormat format{};
    format.text = luaL_checklstring(L, 1, &format.length);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    int arg = 2;
    char code = 0;
    size_t count = 0;
    bool explicitCount = false;
    while (format.next(&code, &count, &explicitCount)) {
        if (format.control(code))
            continue;
        const bool isString = packIsStringCode(code);
        if (!isString && packNumberSize(code) == 0)
            packBadCode(L, code);
        for (size_t k = 0; k < count; ++k, ++arg) {
            if (isString)
                packString(L, &b, code, arg, format.swap);
            else
                packNumber(&b, code, luaL_checknumber(L, arg), format.swap);
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// A value read from its bytes in the current order.
template <class T>
T unpackLoad(const char* p, bool swap)
{
    T value;
    unsigned char bytes[sizeof(T)];
    packCopy(bytes, p, sizeof(T), swap);
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

lua_Number unpackNumber(char code, const char* p, bool swap)
{
    switch (code) {
    case 'f':
        return unpackLoad<float>(p, swap);
    case 'd':
    case 'n':
        return unpackLoad<double>(p, swap);
    case 'c':
        return unpackLoad<int8_t>(p, swap);
    case 'b':
        return unpackLoad<uint8_t>(p, swap);
    case 'h':
        return unpackLoad<int16_t>(p, swap);
    case 'H':
        return unpackLoad<uint16_t>(p, swap);
    case 'i':
        return unpackLoad<int32_t>(p, swap);
    case 'I':
        return unpackLoad<uint32_t>(p, swap);
    case 'l':
    case 'g':
        return static_cast<lua_Number>(unpackLoad<int64_t>(p, swap));
    default: // 'L', 'G'
        return static_cast<lua_Number>(unpackLoad<uint64_t>(p, swap));
    }
}

int packUnpack(lua_State* L)
{
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    PackFormat format{};
    format.text = luaL_checklstring(L, 2, &format.length);
    const lua_Number init = luaL_optnumber(L, 3, 1);
    // A start before the data would read outside it.
    luaL_argcheck(L, init >= 1, 3, "initial position out of string");
    size_t i = std::min(rook::truncateTo<size_t>(init), SIZE_MAX / 2 + 1) - 1;
    const int placeholder = lua_gettop(L) + 1;
    lua_pushnil(L);
    int n = 0;
    char code = 0;
    size_t count = 0;
    bool explicitCount = false;
    bool stopped = false;
    while (!stopped && format.next(&code, &count, &explicitCount)) {
        if (format.control(code))
            continue;
        const size_t numberSize = packNumberSize(code);
        if (!packIsStringCode(code) && numberSize == 0)
            packBadCode(L, code);
        if (code == 'A' && explicitCount && count == 0) {
            luaL_checkstack(L, 1, "too many results");
            lua_pushliteral(L, "");
            ++n;
            continue;
        }
        if (code == 'A') {
            if (i > length || count > length - i) {
                stopped = true;
                break;
            }
            luaL_checkstack(L, 1, "too many results");
            lua_pushlstring(L, data + i, count);
            i += count;
            ++n;
            continue;
        }
        for (size_t k = 0; k < count && !stopped; ++k) {
            if (code == 'z') {
                if (i >= length) {
                    stopped = true;
                    break;
                }
                const void* zero = std::memchr(data + i, 0, length - i);
                const size_t end = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : length;
                luaL_checkstack(L, 1, "too many results");
                lua_pushlstring(L, data + i, end - i);
                i = zero ? end + 1 : end;
                ++n;
            } else if (code == 'p' || code == 'P' || code == 'a') {
                const size_t prefix = code == 'p' ? 1 : code == 'P' ? 2 : 8;
                if (i > length || prefix > length - i) {
                    stopped = true;
                    break;
                }
                const uint64_t size = prefix == 1 ? unpackLoad<uint8_t>(data + i, format.swap)
                    : prefix == 2                 ? unpackLoad<uint16_t>(data + i, format.swap)
                                                  : unpackLoad<uint64_t>(data + i, format.swap);
                if (size > length - i - prefix) {
                    stopped = true;
                    break;
                }
                luaL_checkstack(L, 1, "too many results");
                lua_pushlstring(L, data + i + prefix, static_cast<size_t>(size));
                i += prefix + static_cast<size_t>(size);
                ++n;
            } else {
                if (i > length || numberSize > length - i) {
                    stopped = true;
                    break;
                }
                luaL_checkstack(L, 1, "too many results");
                lua_pushnumber(L, unpackNumber(code, data + i, format.swap));
                i += numberSize;
                ++n;
            }
        }
    }
    lua_pushnumber(L, static_cast<lua_Number>(i + 1));
    lua_replace(L, placeholder);
    return n + 1;
}

} // namespace

extern "C" int luaopen_pack(lua_State* L)
{
    static const luaL_Reg functions[] = {
        {"pack", packPack},
        {"unpack", packUnpack},
        {nullptr, nullptr},
    };
    luaL_openlib(L, "string", functions, 0);
    lua_pop(L, 1);
    return 0;
}
