/*
 * Checks the text helpers with tables of inputs and expected results: formatting, conversion
 * between UTF-8, UTF-16 and UTF-32, editing by character, number parsing and base64, followed by
 * the random engine and the version text. The string conversions are all-or-nothing and leave
 * their output alone on failure, whereas the ConvertUTF primitives beneath the same vocabulary
 * advance the caller's pointers and report where they stopped. Buffers from the base64 functions
 * belong to the caller, who frees them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rook/foundation/Base64.h"
#include "rook/foundation/ConvertUTF.h"
#include "rook/foundation/Random.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/Version.h"
#include "tests/support/FreshProcess.h"

namespace su = rook::StringUtils;

namespace {

// Takes ints so that bytes above 0x7F can be listed without narrowing errors, and appends one by
// one so that a zero byte would be kept.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list) {
        s += static_cast<char>(b);
    }
    return s;
}

} // namespace

TEST(StringUtilsTest, FormatShortAndLong)
{
    EXPECT_EQ(su::format("%d-%s", 42, "x"), "42-x");
    EXPECT_EQ(su::format("%s", ""), "");
    // Lengths around 512: 511 characters and the terminator just fill 512 bytes, and 512
    // characters no longer fit. The differing last character exposes a result cut by one.
    for (size_t n : {511u, 512u, 513u, 5000u}) {
        std::string s(n, 'q');
        s[n - 1] = 'z';
        EXPECT_EQ(su::format("%s", s.c_str()), s) << n;
    }
    // 700 letters, the bar, and 2.25 padded with zeros to a width of five make 706.
    EXPECT_EQ(su::format("%s|%05.1f", std::string(700, 'a').c_str(), 2.25).size(), 706u);
    EXPECT_EQ(su::format(nullptr), "");
}

TEST(StringUtilsTest, FormatErrorGivesEmptyInsteadOfGrowingForever)
{
    // A wide character with no multibyte form in the C locale makes vsnprintf fail.
    const wchar_t bad[] = {0xD800, 0};
    // vsnprintf answers with a negative number here, which must not be taken for a buffer that is
    // too small, or the retry would never end.
    EXPECT_EQ(su::format("%ls", bad), "");
}

TEST(StringUtilsTest, UnicodeClasses)
{
    // The three properties are independent: 0x3000 is both a space and CJK, 0xA0 is a space that
    // does not break, and 0x2060 does not break without being a space. Neighbours such as 0x200A
    // and 0x200B pin the ends of a range.
    const struct {
        char32_t ch;
        bool space, cjk, nonBreaking;
    } cases[] = {
        {U' ', true, false, false},      {0x09, true, false, false},   {0x0D, true, false, false},
        {0x0E, false, false, false},     {0x85, true, false, false},   {0xA0, true, false, true},
        {0x1680, true, false, false},    {0x2007, true, false, true},  {0x200A, true, false, false},
        {0x200B, false, false, false},   {0x202F, true, false, true},  {0x205F, true, false, false},
        {0x2060, false, false, true},    {0x3000, true, true, false},  {0xFEFF, false, false, false},
        {0x4E2D, false, true, false},    {0xAC00, false, true, false}, {0x2E80, false, true, false},
        {0x2FE0, false, false, false},   {0xFF01, false, false, false}, {0x1F004, false, true, false},
        {0x1F683, false, false, false},  {U'a', false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(c.ch));
        EXPECT_EQ(su::isUnicodeSpace(c.ch), c.space);
        EXPECT_EQ(su::isCJKUnicode(c.ch), c.cjk);
        EXPECT_EQ(su::isUnicodeNonBreaking(c.ch), c.nonBreaking);
    }
}

TEST(StringUtilsTest, UTF8ToUTF32Table)
{
    // The rejected rows cover each way a sequence can be ill-formed. ED A0 80 would spell the
    // surrogate U+D800, and F4 90 80 80 would spell 0x110000, one past the maximum. Rows that
    // start with a valid 0x61 show that a good beginning does not rescue the text.
    const struct {
        const char* name;
        std::string utf8;
        bool ok;
        std::u32string utf32;
    } cases[] = {
        {"empty", "", true, U""},
        {"ascii", "abc", true, U"abc"},
        {"e acute", bytes({0xC3, 0xA9}), true, U"\u00E9"},
        {"cjk", bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}), true, U"\u4E2D\u6587"},
        {"emoji", bytes({0xF0, 0x9F, 0x98, 0x80}), true, U"\U0001F600"},
        {"max", bytes({0xF4, 0x8F, 0xBF, 0xBF}), true, U"\U0010FFFF"},
        {"embedded nul", std::string("a\0b", 3), true, std::u32string(U"a\0b", 3)},
        {"overlong C0 80", bytes({0xC0, 0x80}), false, U""},
        {"overlong C1", bytes({0xC1, 0xBF}), false, U""},
        {"overlong E0 80", bytes({0xE0, 0x80, 0x80}), false, U""},
        {"overlong F0 80", bytes({0xF0, 0x80, 0x80, 0x80}), false, U""},
        {"surrogate", bytes({0xED, 0xA0, 0x80}), false, U""},
        {"above max", bytes({0xF4, 0x90, 0x80, 0x80}), false, U""},
        {"F5", bytes({0xF5, 0x80, 0x80, 0x80}), false, U""},
        {"five bytes", bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false, U""},
        {"lone continuation", bytes({0x61, 0x80}), false, U""},
        {"truncated", bytes({0x61, 0xE4, 0xB8}), false, U""},
        {"bad continuation", bytes({0xE4, 0x41, 0xAD}), false, U""},
        {"FF", bytes({0xFF}), false, U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable value, so that a failed conversion that writes a partial result or clears
        // the string is noticed.
        std::u32string out = U"untouched";
        EXPECT_EQ(su::UTF8ToUTF32(c.utf8, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.utf32 : U"untouched");
        // Accepted UTF-8 is in its shortest form, so encoding the code points again must give back
        // the very same bytes.
        if (c.ok) {
            std::string back;
            EXPECT_TRUE(su::UTF32ToUTF8(c.utf32, back));
            EXPECT_EQ(back, c.utf8);
        }
    }
}

TEST(StringUtilsTest, UTF32ToUTF8RejectsSurrogatesAndOutOfRange)
{
    std::string out = "untouched";
    EXPECT_TRUE(su::UTF32ToUTF8(U"\U0001F600", out));
    EXPECT_EQ(out, bytes({0xF0, 0x9F, 0x98, 0x80}));
    out = "untouched";
    EXPECT_FALSE(su::UTF32ToUTF8(std::u32string(1, char32_t(0xD800)), out));
    EXPECT_FALSE(su::UTF32ToUTF8(std::u32string(1, char32_t(0x110000)), out));
    EXPECT_EQ(out, "untouched");

    // The primitive replaces a value above U+10FFFF and goes on, but reports it.
    const char32_t src[] = {0x41, 0x110000, 0x42};
    const rook::UTF32* s = src;
    rook::UTF8 buf[16] = {0};
    rook::UTF8* t = buf;
    // The value is written as EF BF BD, the bytes of U+FFFD, and the 0x42 after it is still
    // converted. The same result code also covers the surrogate case below, so a caller must look
    // at the source pointer to tell whether the input was used up.
    EXPECT_EQ(rook::ConvertUTF32toUTF8(&s, src + 3, &t, buf + sizeof(buf)), rook::sourceIllegal);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), t - buf), bytes({0x41, 0xEF, 0xBF, 0xBD, 0x42}));
    // A surrogate stops before it.
    const char32_t src2[] = {0x41, 0xDC00, 0x42};
    // The call has moved both pointers, so they are set back before the next one.
    s = src2;
    t = buf;
    EXPECT_EQ(rook::ConvertUTF32toUTF8(&s, src2 + 3, &t, buf + sizeof(buf)), rook::sourceIllegal);
    // The source pointer rests on the surrogate itself and the target just after the one byte
    // written for 0x41.
    EXPECT_EQ(s, src2 + 1);
    EXPECT_EQ(t, buf + 1);
}

TEST(StringUtilsTest, PrimitivesStopAtTargetEnd)
{
    const std::string text = bytes({0x61, 0xE4, 0xB8, 0xAD, 0x62});
    const rook::UTF8* s = reinterpret_cast<const rook::UTF8*>(text.data());
    // Room for two of the three code points in the text, so the call stops with the source pointer
    // on the unread 0x62.
    char32_t out[2];
    rook::UTF32* t = out;
    EXPECT_EQ(rook::ConvertUTF8toUTF32(&s, s + text.size(), &t, out + 2), rook::targetExhausted);
    EXPECT_EQ(t, out + 2);
    EXPECT_EQ(out[1], U'\u4E2D');
    EXPECT_EQ(*s, 0x62);

    const char32_t wide[] = {0x4E2D};
    const rook::UTF32* ws = wide;
    rook::UTF8 narrow[2];
    rook::UTF8* nt = narrow;
    // U+4E2D needs three bytes and two are free: no partial sequence counts as written, and
    // neither pointer moves.
    EXPECT_EQ(rook::ConvertUTF32toUTF8(&ws, wide + 1, &nt, narrow + 2), rook::targetExhausted);
    EXPECT_EQ(ws, wide);
    EXPECT_EQ(nt, narrow);
}

TEST(StringUtilsTest, LeadByteLengthsAndLegality)
{
    // The length comes from the lead byte alone and says nothing about legality. Continuation
    // bytes 0x80 to 0xBF count as 1, and leads from 0xF8 up give 5 or 6 although no legal sequence
    // is that long.
    const struct {
        int lead, length;
    } lengths[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
                   {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
    for (const auto& c : lengths) {
        EXPECT_EQ(rook::getNumBytesForUTF8(static_cast<rook::UTF8>(c.lead)), c.length) << c.lead;
    }
    // U+0800, the lowest code point that may take three bytes; a smaller second byte after E0
    // would be overlong.
    const rook::UTF8 ok[] = {0xE0, 0xA0, 0x80};
    EXPECT_TRUE(rook::isLegalUTF8(ok, 3));
    // U+D7FF, the last code point before the surrogates.
    const rook::UTF8 edMax[] = {0xED, 0x9F, 0xBF};
    EXPECT_TRUE(rook::isLegalUTF8(edMax, 3));
    const rook::UTF8 cont[] = {0x80};
    EXPECT_FALSE(rook::isLegalUTF8(cont, 1));
    // A length that does not match the lead byte is not one sequence.
    const rook::UTF8 shortLead[] = {0xC3, 0xA9, 0x80};
    EXPECT_FALSE(rook::isLegalUTF8(shortLead, 3));
}

TEST(StringUtilsTest, UTF16RoundTripsAndRejectsUnpairedSurrogates)
{
    const std::string text = bytes({0x61, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80});
    std::u16string u16;
    ASSERT_TRUE(su::UTF8ToUTF16(text, u16));
    EXPECT_EQ(u16, u"a\u4E2D\U0001F600");
    // One unit each for the first two characters and a surrogate pair for the emoji.
    EXPECT_EQ(u16.size(), 4u);
    std::string back;
    ASSERT_TRUE(su::UTF16ToUTF8(u16, back));
    EXPECT_EQ(back, text);

    // A high surrogate at the end, a low one without a high one before it, and a high one followed
    // by an ordinary letter.
    const std::u16string bad[] = {std::u16string(1, char16_t(0xD83D)),
                                  std::u16string(1, char16_t(0xDE00)),
                                  std::u16string{char16_t(0xD83D), u'a'}};
    for (const auto& b : bad) {
        std::string out = "untouched";
        EXPECT_FALSE(su::UTF16ToUTF8(b, out));
        EXPECT_EQ(out, "untouched");
    }
    std::u16string out16 = u"untouched";
    EXPECT_FALSE(su::UTF8ToUTF16(bytes({0xED, 0xA0, 0x80}), out16));
    EXPECT_EQ(out16, u"untouched");
    // Empty input is a success, so here the old content must be replaced by nothing.
    EXPECT_TRUE(su::UTF8ToUTF16("", out16));
    EXPECT_TRUE(out16.empty());
}

TEST(StringUtilsTest, CharacterCount)
{
    EXPECT_EQ(su::getCharacterCountInUTF8String(bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x61})), 3);
    EXPECT_EQ(su::getCharacterCountInUTF8String(""), 0);
    // The last sequence lacks a byte, and that makes the whole count 0, not 1 for the good
    // character before it. A result of 0 therefore does not prove that the text is empty.
    EXPECT_EQ(su::getCharacterCountInUTF8String(bytes({0xE4, 0xB8, 0xAD, 0xE6, 0x96})), 0);
    EXPECT_EQ(su::getCharacterCountInUTF8String(bytes({0x61, 0xC0, 0x80})), 0);
    EXPECT_EQ(rook::getUTF8StringLength(nullptr), 0);
    // The text ends at its first zero byte, also inside a sequence.
    const rook::UTF8 cut[] = {0x61, 0xE4, 0x00, 0xAD, 0x00};
    EXPECT_EQ(rook::getUTF8StringLength(cut), 0);
}

TEST(StringUtilsTest, StringUTF8Editing)
{
    // Three characters in five bytes; positions and counts below are in characters.
    su::StringUTF8 s(bytes({0x61, 0xE4, 0xB8, 0xAD, 0x62}));
    ASSERT_EQ(s.length(), 3u);
    EXPECT_TRUE(s.getString()[0].isAnsi());
    EXPECT_FALSE(s.getString()[1].isAnsi());
    EXPECT_EQ(s.getAsCharSequence(1, 1), bytes({0xE4, 0xB8, 0xAD}));
    EXPECT_EQ(s.getAsCharSequence(1, 100), bytes({0xE4, 0xB8, 0xAD, 0x62}));
    EXPECT_EQ(s.getAsCharSequence(3, 1), "");
    // Start plus count would wrap around to 0 here, so the count has to be clipped against what
    // remains after the start.
    EXPECT_EQ(s.getAsCharSequence(1, static_cast<size_t>(-1)), bytes({0xE4, 0xB8, 0xAD, 0x62}));

    // A position equal to the length appends; one beyond it, as with 7 of 6 below, is refused.
    EXPECT_TRUE(s.insert(3, "xy"));
    EXPECT_EQ(s.getAsCharSequence(), bytes({0x61, 0xE4, 0xB8, 0xAD, 0x62, 0x78, 0x79}));
    EXPECT_TRUE(s.insert(0, bytes({0xC3, 0xA9})));
    EXPECT_EQ(s.length(), 6u);
    EXPECT_FALSE(s.insert(7, "z"));
    // The result tells whether the position was valid, not whether anything was added.
    EXPECT_TRUE(s.insert(6, bytes({0xC0, 0x80}))); // ill-formed text inserts nothing
    EXPECT_EQ(s.length(), 6u);

    // Unlike for insert, a position equal to the length is refused, as there is no character there
    // to delete.
    EXPECT_FALSE(s.deleteChar(6));
    EXPECT_TRUE(s.deleteChar(0));
    EXPECT_EQ(s.getAsCharSequence(0, 2), bytes({0x61, 0xE4, 0xB8, 0xAD}));

    // The surrogate spoils the whole text, so the object ends up empty: neither the old content
    // nor the valid 0x61 is kept.
    s.replace(bytes({0x61, 0xED, 0xA0, 0x80}));
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(su::StringUTF8("").length(), 0u);
}

TEST(StringUtilsTest, AtofKeepsSevenDecimals)
{
    // Digits past the seventh decimal are cut, not rounded: 3.14159265 gives 3.1415926. The cut
    // counts characters after the point, so an exponent within the seven survives, as in 7.1e3,
    // while in 1.0000000e3 the zeros use them up and the result is 1.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.123456789", 1.1234567}, {"3.14159265", 3.1415926}, {"-2.5", -2.5}, {"12", 12.0},
        {"abc", 0.0},               {"", 0.0},                 {"7.1e3", 7100.0}, {"1.0000000e3", 1.0}, {"1.5.5", 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(rook::utils::atof(c.text), c.value) << c.text;
    }
    EXPECT_EQ(rook::utils::atof(nullptr), 0.0);
    // Only the first 255 characters count.
    std::string longText(300, '1');
    EXPECT_DOUBLE_EQ(rook::utils::atof(longText.c_str()), std::atof(longText.substr(0, 255).c_str()));
}

TEST(Base64Test, DecodeTable)
{
    // Characters outside the alphabet are skipped, and decoding ends at the first padding, so the
    // second part of "aGVsbA==aGk=" is ignored. An unpadded last group is dropped: "aGVsbG8"
    // yields the three bytes of its one full group.
    const struct {
        const char* text;
        int length;
        const char* bytes;
    } cases[] = {
        {"aGk=", 2, "hi"},
        {"aGk", 0, ""},
        {"aGVsbG8=", 5, "hello"},
        {"aGVs\nbG8=", 5, "hello"},
        {"a G V s b G 8 =", 5, "hello"},
        {"aGVsbG8", 3, "hel"},
        {"aGVsbA==", 4, "hell"},
        {"", 0, ""},
        {"====", 0, ""},
        {"aGVsbA==aGk=", 4, "hell"},
        {"+/+/", 3, "\xfb\xff\xbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned char* out = nullptr;
        int n = rook::base64Decode(reinterpret_cast<const unsigned char*>(c.text),
                                   static_cast<unsigned>(strlen(c.text)), &out);
        // A buffer is handed out even when nothing was decoded, so the caller must free it at
        // length 0 too.
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(n, c.length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), std::string(c.bytes, c.length));
        free(out);
    }
}

TEST(Base64Test, DanglingCharacterFails)
{
    // Each text leaves one character alone before the padding; its 6 bits cannot fill a byte. The
    // whole decode then fails, even where a full group came first, as in "aGVsb===".
    for (const char* text : {"a===", "aGVsb===", "aGVsbG8ab=", "a="}) {
        // A non-null start value proves that the failing call itself sets the pointer to null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(rook::base64Decode(reinterpret_cast<const unsigned char*>(text),
                                     static_cast<unsigned>(strlen(text)), &out), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "base64Decode: encoding incomplete: at least 2 bits missing");
        EXPECT_EQ(out, nullptr) << text;
    }
}

TEST(Base64Test, EncodeRoundTrips)
{
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    // The sizes cover each remainder by three, and with it each amount of padding: 4 bytes become
    // 8 characters, 255 become 340 and 256 become 344.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        char* text = nullptr;
        int len = rook::base64Encode(reinterpret_cast<const unsigned char*>(all.data()),
                                     static_cast<unsigned>(n), &text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(len, static_cast<int>((n + 2) / 3 * 4));
        EXPECT_EQ(strlen(text), static_cast<size_t>(len));
        unsigned char* back = nullptr;
        int m = rook::base64Decode(reinterpret_cast<unsigned char*>(text), len, &back);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), m), all.substr(0, n));
        free(text);
        free(back);
    }
    char* text = nullptr;
    rook::base64Encode(reinterpret_cast<const unsigned char*>("hi"), 2, &text);
    EXPECT_STREQ(text, "aGk=");
    free(text);
}

TEST(RandomTest, SharedEngineAndRanges)
{
    EXPECT_EQ(&rook::getRandomEngine(), &rook::getRandomEngine());
    for (int i = 0; i < 1000; ++i) {
        // Whole-number ranges include both ends, while the floating ranges below leave out the
        // upper one.
        int r = rook::random(3, 5);
        EXPECT_GE(r, 3);
        EXPECT_LE(r, 5);
        float f = rook::rand_minus1_1();
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
        double d = rook::random(2.0, 2.5);
        EXPECT_GE(d, 2.0);
        EXPECT_LT(d, 2.5);
    }
}

TEST(RandomTest, SeededFromTheSystemDevice)
{
    // Two new processes draw different sequences from the start (a process that forks after it
    // has drawn would hand its child the same engine state).
    auto firstDraws = [] {
        // The draws go to standard error because that is the stream the helper returns. Each takes
        // eight hex digits and a space, 36 characters for four; the length check also keeps two
        // empty outputs from being compared.
        for (int i = 0; i < 4; ++i)
            std::fprintf(stderr, "%08x ", static_cast<unsigned>(rook::getRandomEngine()()));
    };
    const std::string one = rooktest::standardErrorOfFreshProcess(firstDraws);
    const std::string other = rooktest::standardErrorOfFreshProcess(firstDraws);
    EXPECT_EQ(one.size(), 4u * 9);
    EXPECT_NE(one, other);
}

TEST(VersionTest, Text) { EXPECT_STREQ(rookVersion(), "rook-3.17.2"); }
