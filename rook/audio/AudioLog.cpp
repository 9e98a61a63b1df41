#include "rook/audio/AudioLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace rook {
namespace experimental {

void audioLog(char level, const char* tag, int number, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);
    // Texts that end in a line feed of their own get no second one.
    if (text.empty() || text.back() != '\n')
        text.push_back('\n');
    // One write per line, so that lines of several threads do not mix.
    std::string line = std::string(1, level) + "/" + tag + " (" + std::to_string(number) + "): " + text;
    fwrite(line.data(), 1, line.size(), stdout);
    fflush(stdout);
}

} // namespace experimental
} // namespace rook
