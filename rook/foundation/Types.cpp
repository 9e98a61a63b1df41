/*
 * Converts and compares the colour types and defines the shared colour and blend constants. Float
 * components become bytes through toByte, which truncates instead of rounding. Comparisons between
 * a colour with alpha and one without require full opacity; those between the two alpha types
 * convert the right operand to the left one's type first.
 */
#include "rook/foundation/Types.h"

#include "rook/foundation/Truncate.h"

namespace rook {

const std::string STD_STRING_EMPTY;

namespace {

// Float component to byte: times 255, truncated toward zero, its low bits (a NaN gives 0, and
// components beyond int saturate first).
uint8_t toByte(float component) { return truncateToLowBits<uint8_t>(component * 255.0f); }

} // namespace

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

// Alpha is dropped. A component of 0.5 gives 127.5 and so 127, and values above 1 wrap instead of
// clamping: 2.0 gives 510, whose low byte is 254.
Color3B::Color3B(const Color4F& color) : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)) {}

bool Color3B::operator==(const Color4B& right) const
{
    return r == right.r && g == right.g && b == right.b && right.a == 255;
}

bool Color3B::operator==(const Color4F& right) const
{
    // A Color3B counts as opaque, so the alpha must be exactly 1 before the components are
    // compared as floats.
    return right.a == 1.0f && Color4F(*this, 1.0f) == right;
}

Color4B::Color4B(const Color4F& color) : r(toByte(color.r)), g(toByte(color.g)), b(toByte(color.b)), a(toByte(color.a))
{
}

// Compared as bytes, so nearby floats can match the same colour: 0.5 and 0.499 both truncate to
// 127.
bool Color4B::operator==(const Color4F& right) const { return *this == Color4B(right); }

bool Color4F::operator==(const Color3B& right) const { return a == 1.0f && Color4F(right, 1.0f) == *this; }

// Here the byte colour is converted and the comparison is made in floats, so the left operand
// decides the precision used.
bool Color4F::operator==(const Color4B& right) const { return *this == Color4F(right); }

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

// The float constants are their own values, not conversions of the byte ones.
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::YELLOW(1, 1, 0, 1);
const Color4F Color4F::GREEN(0, 1, 0, 1);
const Color4F Color4F::BLUE(0, 0, 1, 1);
const Color4F Color4F::RED(1, 0, 0, 1);
const Color4F Color4F::MAGENTA(1, 0, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);
const Color4F Color4F::ORANGE(1, 0.5f, 0, 1);
// Converting this to bytes gives 165 (0.65 times 255 is 165.75, truncated), not the 166 of the
// byte constants, whereas the 0.5 in ORANGE does give their 127.
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1);

const BlendFunc BlendFunc::DISABLE = {1, 0};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {1, 0x0303};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {0x0302, 0x0303};
const BlendFunc BlendFunc::ADDITIVE = {0x0302, 1};

} // namespace rook
