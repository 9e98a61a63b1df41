// Log lines of the OpenAL audio back end: one line on standard output made of the level letter
// (D, I, W or E), a slash, the tag (the part of the back end that speaks), a blank, the
// message's number in parentheses, a colon, a blank and the text.
#pragma once

namespace rook {
namespace experimental {

void audioLog(char level, const char* tag, int number, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

} // namespace experimental
} // namespace rook
