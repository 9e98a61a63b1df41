// The engine's one conversion of floating values to whole numbers: truncation toward zero, the
// ends of the target type where a value lies beyond them, 0 for not-a-number, and the low bits of
// the int truncation for bytes and 16-bit values. In the sanitizer build a plain cast of the same
// values is shown to halt the process, so that the conversions tested there through the engine's
// code would be caught had they overflowed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "rook/foundation/Truncate.h"

using rook::truncateTo;
using rook::truncateToInt;
using rook::truncateToLowBits;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Truncate, WholeNumbersWithinTheirType)
{
    struct Case {
        double value;
        int asInt;
        unsigned int asUnsigned;
        long long asLongLong;
        uint64_t asUint64;
    };
    constexpr long long kLeast = std::numeric_limits<long long>::min();
    constexpr long long kMost = std::numeric_limits<long long>::max();
    const Case cases[] = {
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, 0, -2, 0},
        {-0.5, 0, 0, 0, 0},
        {2147483646.5, 2147483646, 2147483646u, 2147483646, 2147483646u},
        {2147483647.0, 2147483647, 2147483647u, 2147483647, 2147483647u},
        {2147483647.9, 2147483647, 2147483647u, 2147483647, 2147483647u},
        {2147483648.0, 2147483647, 2147483648u, 2147483648LL, 2147483648u},
        {-2147483648.0, -2147483647 - 1, 0, -2147483648LL, 0},
        {-2147483648.9, -2147483647 - 1, 0, -2147483648LL, 0},
        {-2147483649.0, -2147483647 - 1, 0, -2147483649LL, 0},
        {4294967295.0, 2147483647, 4294967295u, 4294967295LL, 4294967295u},
        {4294967296.0, 2147483647, 4294967295u, 4294967296LL, 4294967296u},
        {9223372036854775808.0, 2147483647, 4294967295u, kMost, 9223372036854775808u},
        {-9223372036854775808.0, -2147483647 - 1, 0, kLeast, 0},
        {18446744073709551616.0, 2147483647, 4294967295u, kMost, UINT64_MAX},
        {1e30, 2147483647, 4294967295u, kMost, UINT64_MAX},
        {-1e30, -2147483647 - 1, 0, kLeast, 0},
        {kInf, 2147483647, 4294967295u, kMost, UINT64_MAX},
        {-kInf, -2147483647 - 1, 0, kLeast, 0},
        {kNaN, 0, 0, 0, 0},
        {-kNaN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncateToInt(c.value), c.asInt);
        EXPECT_EQ(truncateTo<unsigned int>(c.value), c.asUnsigned);
        EXPECT_EQ(truncateTo<long long>(c.value), c.asLongLong);
        EXPECT_EQ(truncateTo<uint64_t>(c.value), c.asUint64);
    }
    // Floats are compared as floats: the largest float below 2^31 is whole and within int, the
    // next is 2^31; the same holds at the ends of the other types.
    EXPECT_EQ(truncateTo<int>(2147483520.0f), 2147483520);
    EXPECT_EQ(truncateTo<int>(2147483648.0f), 2147483647);
    EXPECT_EQ(truncateTo<int>(-2147483648.0f), -2147483647 - 1);
    EXPECT_EQ(truncateTo<int>(-2147483904.0f), -2147483647 - 1);
    EXPECT_EQ(truncateTo<int>(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(truncateTo<unsigned int>(4294967040.0f), 4294967040u);
    EXPECT_EQ(truncateTo<unsigned int>(4294967296.0f), 4294967295u);
    EXPECT_EQ(truncateTo<long long>(9223371487098961920.0f), 9223371487098961920LL);
    EXPECT_EQ(truncateTo<long long>(9223372036854775808.0f), std::numeric_limits<long long>::max());
    EXPECT_EQ(truncateToLowBits<uint8_t>(-1e30f), 0);
    EXPECT_EQ(truncateToLowBits<uint8_t>(300.5f), 44);
    EXPECT_EQ(truncateTo<short>(40000.0), 32767);
    EXPECT_EQ(truncateTo<short>(-40000.0), -32768);
}

TEST(Truncate, LowBitsOfTheIntTruncation)
{
    struct Case {
        double value;
        uint8_t byte;
        uint16_t bits16;
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {255.9, 255, 255},
        {256.0, 0, 256},
        {300.0, 44, 300},
        {-1.0, 255, 65535},
        {-1.9, 255, 65535},
        {-0.9, 0, 0},
        {70000.0, 112, 4464},
        {2147483647.5, 255, 65535},
        // Beyond int the value saturates before its low bits are taken.
        {4294967297.0, 255, 65535},
        {1e30, 255, 65535},
        {kInf, 255, 65535},
        {-2147483649.0, 0, 0},
        {-1e30, 0, 0},
        {-kInf, 0, 0},
        {kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncateToLowBits<uint8_t>(c.value), c.byte);
        EXPECT_EQ(truncateToLowBits<uint16_t>(c.value), c.bits16);
    }
}

#if defined(ROOK_SANITIZER_BUILD)

namespace {

// A plain conversion, compiled with the sanitizer build's checks; the value comes through a
// volatile so that it is converted at run time.
__attribute__((noinline)) int plainIntOf(double value)
{
    return static_cast<int>(value);
}

int plainIntOfVolatile(double value)
{
    volatile double v = value;
    return plainIntOf(v);
}

} // namespace

TEST(TruncateDeathTest, PlainConversionsBeyondIntHaltTheSanitizerBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(plainIntOfVolatile(2147483647.5), 2147483647);
    for (double value : {1e30, -2147483649.0, kInf, kNaN}) {
        SCOPED_TRACE(value);
        EXPECT_DEATH(plainIntOfVolatile(value), "outside the range of representable values of type 'int'");
        // What the engine converts such a value to instead.
        EXPECT_EQ(truncateToInt(value), std::isnan(value) ? 0 : value > 0 ? 2147483647 : -2147483647 - 1);
    }
}

#endif
