// Text helpers: printf-style formatting, Unicode character classes, strict UTF-8/UTF-16/UTF-32
// conversions, UTF-8 character counts, an editable UTF-8 character list, and the engine's
// decimal parser.
#pragma once

#include <string>
#include <vector>

namespace rook {

namespace utils {
// Decimal text to double, keeping at most seven digits after the first decimal point
// ("3.14159265" reads as 3.1415926). A null pointer gives 0.
double atof(const char* str);
} // namespace utils

} // namespace rook
