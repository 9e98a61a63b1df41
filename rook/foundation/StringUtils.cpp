/*
 * Formats text, classifies code points, converts between the Unicode encodings and edits UTF-8
 * text by character. The four conversions share convertAll, which works in a scratch string and
 * touches the caller's output only on success. StringUTF8 passes incoming text through
 * splitCharacters, which checks all of it before cutting it up, so its positions count characters
 * and not bytes.
 */
#include "rook/foundation/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rook/foundation/ConvertUTF.h"

namespace rook {

namespace StringUtils {

std::string format(const char* format, ...)
{
    if (format == nullptr) {
        return std::string();
    }
    const int firstPass = 512;
    std::string result(firstPass, '\0');
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken before that
    // call.
    va_copy(again, args);
    // The string has room for its 512 characters plus the terminator, hence the size of 513. A
    // result of exactly 512 is therefore already complete and needs neither branch below; one of
    // 600 is cut here, and the string is then grown to 600 and formatted again.
    int n = std::vsnprintf(&result[0], firstPass + 1, format, args);
    va_end(args);
    if (n < 0) {
        // vsnprintf fails only on a bad conversion, which more room would not cure.
        result.clear();
    } else if (n < firstPass) {
        result.resize(static_cast<size_t>(n));
    } else if (n > firstPass) {
        result.resize(static_cast<size_t>(n));
        std::vsnprintf(&result[0], static_cast<size_t>(n) + 1, format, again);
    }
    va_end(again);
    return result;
}

bool isUnicodeSpace(char32_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

bool isCJKUnicode(char32_t ch)
{
    // The last range lies above U+FFFF, so callers must pass whole code points: a surrogate half
    // such as 0xD83D matches no range.
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x9FBF) ||
           (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0x1F004 && ch <= 0x1F682);
}

bool isUnicodeNonBreaking(char32_t ch)
{
    return ch == 0x00A0 || ch == 0x2007 || ch == 0x202F || ch == 0x2060;
}

namespace {

// Converts the whole input into a worst-case sized working string; on success the
// working string, cut to what was produced, replaces `out`.
template <typename From, typename To, typename InUnit, typename OutUnit>
bool convertAll(const From& in, To& out, size_t unitsPerInputUnit,
                ConversionResult (*convert)(const InUnit**, const InUnit*, OutUnit**, OutUnit*))
{
    static_assert(sizeof(InUnit) == sizeof(typename From::value_type), "unit size");
    static_assert(sizeof(OutUnit) == sizeof(typename To::value_type), "unit size");
    if (in.empty()) {
        out.clear();
        return true;
    }
    // unitsPerInputUnit must cover the worst case, because a converter that runs out of room
    // reports an error and valid text would then be refused.
    To working(in.size() * unitsPerInputUnit, 0);
    const auto* src = reinterpret_cast<const InUnit*>(in.data());
    auto* tgt = reinterpret_cast<OutUnit*>(&working[0]);
    OutUnit* tgtStart = tgt;
    if (convert(&src, src + in.size(), &tgt, tgt + working.size()) != conversionOK) {
        return false;
    }
    // The converter moves tgt past the last unit it wrote, so the distance from tgtStart is the
    // length produced.
    working.resize(static_cast<size_t>(tgt - tgtStart));
    out = std::move(working);
    return true;
}

} // namespace

bool UTF8ToUTF32(const std::string& utf8, std::u32string& out)
{
    return convertAll(utf8, out, 1, ConvertUTF8toUTF32);
}

bool UTF32ToUTF8(const std::u32string& utf32, std::string& out)
{
    // One code point takes at most four bytes in UTF-8.
    return convertAll(utf32, out, 4, ConvertUTF32toUTF8);
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& out)
{
    // One unit per byte is enough: even a four-byte sequence becomes just two UTF-16 units.
    return convertAll(utf8, out, 1, ConvertUTF8toUTF16);
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& out)
{
    // A surrogate pair (two units) gives four bytes, any single unit at most three.
    return convertAll(utf16, out, 3, ConvertUTF16toUTF8);
}

int getCharacterCountInUTF8String(const std::string& utf8)
{
    return getUTF8StringLength(reinterpret_cast<const UTF8*>(utf8.c_str()));
}

namespace {

// The characters of a UTF-8 text up to its first zero byte; empty when it is ill-formed.
StringUTF8::CharUTF8Store splitCharacters(const std::string& text)
{
    StringUTF8::CharUTF8Store chars;
    const UTF8* p = reinterpret_cast<const UTF8*>(text.c_str());
    if (text.empty() || getUTF8StringLength(p) == 0) {
        return chars;
    }
    while (*p) {
        // The lead byte alone gives the length. That is sound because the whole text was checked
        // above, so no step can jump over the terminator.
        int length = getNumBytesForUTF8(*p);
        chars.push_back(StringUTF8::CharUTF8{std::string(reinterpret_cast<const char*>(p), length)});
        p += length;
    }
    return chars;
}

} // namespace

StringUTF8::StringUTF8(const std::string& newStr) { replace(newStr); }

void StringUTF8::replace(const std::string& newStr) { _str = splitCharacters(newStr); }

std::string StringUTF8::getAsCharSequence() const { return getAsCharSequence(0, _str.size()); }

std::string StringUTF8::getAsCharSequence(std::size_t pos, std::size_t len) const
{
    std::string result;
    if (pos >= _str.size()) {
        return result;
    }
    // Compares len with what remains instead of adding first, since pos + len could overflow for a
    // huge len. With 5 characters, pos 3 and len 10, 10 exceeds the remaining 2 and end becomes 5.
    std::size_t end = len > _str.size() - pos ? _str.size() : pos + len;
    for (std::size_t i = pos; i < end; ++i) {
        result += _str[i]._char;
    }
    return result;
}

bool StringUTF8::deleteChar(std::size_t pos)
{
    if (pos >= _str.size()) {
        return false;
    }
    _str.erase(_str.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool StringUTF8::insert(std::size_t pos, const std::string& insertStr)
{
    if (pos > _str.size()) {
        return false;
    }
    // Empty or ill-formed text yields no characters; the list then stays as it is and the result
    // is still true.
    CharUTF8Store chars = splitCharacters(insertStr);
    _str.insert(_str.begin() + static_cast<std::ptrdiff_t>(pos), chars.begin(), chars.end());
    return true;
}

} // namespace StringUtils

namespace utils {

double atof(const char* str)
{
    if (str == nullptr) {
        return 0.0;
    }
    char buf[256];
    std::strncpy(buf, str, 255);
    // strncpy writes no terminator when the text fills all 255 bytes; longer text is cut there.
    buf[255] = '\0';
    const char* dot = std::strchr(buf, '.');
    if (dot) {
        size_t p = static_cast<size_t>(dot - buf);
        // Keeps the point and seven digits: in "-12.123456789" the point is at index 3, so the
        // terminator goes to index 11 and leaves "-12.1234567". For shorter text the write lands
        // in the zeros strncpy padded with.
        if (p + 8 < sizeof(buf)) {
            buf[p + 8] = '\0';
        }
    }
    return std::atof(buf);
}

} // namespace utils

} // namespace rook
