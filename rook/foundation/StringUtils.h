// Text helpers: printf-style formatting, Unicode character classes, strict UTF-8/UTF-16/UTF-32
// conversions, UTF-8 character counts, an editable UTF-8 character list, and the engine's
// decimal parser.
#pragma once

#include <string>
#include <vector>

namespace rook {

namespace StringUtils {

// printf-style formatting of any length. A formatting error (an unconvertible wide
// character, for instance) gives the empty string.
std::string format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// White space: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000.
bool isUnicodeSpace(char32_t ch);
// CJK ideographs, syllables, compatibility forms and the like.
bool isCJKUnicode(char32_t ch);
// No line break allowed around it: U+00A0, U+2007, U+202F, U+2060.
bool isUnicodeNonBreaking(char32_t ch);

// Strict conversions: on ill-formed input they return false and leave `out` unchanged.
// An empty input clears `out` and succeeds.
bool UTF8ToUTF32(const std::string& utf8, std::u32string& out);
bool UTF32ToUTF8(const std::u32string& utf32, std::string& out);
bool UTF8ToUTF16(const std::string& utf8, std::u16string& out);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& out);

// Number of characters, or 0 when the text is ill-formed.
int getCharacterCountInUTF8String(const std::string& utf8);

// A UTF-8 text held as a list of characters (each one complete sequence), for editing
// text input character by character.
class StringUTF8 {
public:
    struct CharUTF8 {
        std::string _char;
        bool isAnsi() const { return _char.size() == 1; }
    };
    typedef std::vector<CharUTF8> CharUTF8Store;

    StringUTF8() = default;
    explicit StringUTF8(const std::string& newStr);

    // Rebuilds the list from the text; ill-formed text leaves it empty.
    void replace(const std::string& newStr);
    std::size_t length() const { return _str.size(); }

    std::string getAsCharSequence() const;
    // The characters from pos on, at most len of them; empty when pos is past the end.
    std::string getAsCharSequence(std::size_t pos, std::size_t len) const;

    // False (and nothing changes) when pos is not below the length.
    bool deleteChar(std::size_t pos);
    // Inserts the characters of the text before the one at pos (appends at pos == length);
    // false when pos is beyond the length.
    bool insert(std::size_t pos, const std::string& insertStr);

    CharUTF8Store& getString() { return _str; }
    const CharUTF8Store& getString() const { return _str; }

private:
    CharUTF8Store _str;
};

} // namespace StringUtils

namespace utils {
// Decimal text to double, keeping at most seven digits after the first decimal point
// ("3.14159265" reads as 3.1415926). A null pointer gives 0.
double atof(const char* str);
} // namespace utils

} // namespace rook
