#include "rook/foundation/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace rook {

namespace {
std::atomic<LogSink> s_sink{nullptr};

// A formatter that keeps failing is not retried without end: after this many doublings
// the message is dropped.
constexpr int kMaxFormatRetries = 8;
} // namespace

void setLogSink(LogSink sink) { s_sink.store(sink); }

void log(const char* format, ...)
{
    size_t bufferSize = 16 * 1024;
    char* buf = nullptr;
    int retries = 0;
    for (;;) {
        buf = static_cast<char*>(malloc(bufferSize));
        if (!buf)
            return;
        const size_t room = bufferSize - 3; // leave space for the line feed
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(buf, room, format, args);
        va_end(args);
        if (n < 0) {
            free(buf);
            if (++retries > kMaxFormatRetries)
                return;
            bufferSize *= 2;
            continue;
        }
        if (static_cast<size_t>(n) >= room) {
            free(buf);
            bufferSize = static_cast<size_t>(n) + 1 + 3;
            continue;
        }
        buf[n] = '\n';
        buf[n + 1] = '\0';
        break;
    }
    fputs(buf, stdout);
    fflush(stdout);
    if (LogSink sink = s_sink.load())
        sink(buf);
    free(buf);
}

} // namespace rook
