// The engine log: printf-style, one line per call, to standard output and the debug console.
#pragma once

namespace rook {

// Formats the message, appends a line feed, writes and flushes it to standard output and
// hands the same text to the debug console. Callable from any thread.
void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Where the log hands each finished line (line feed included) after writing it to standard
// output. The director installs its console here; nothing is installed before it exists.
using LogSink = void (*)(const char* text);
void setLogSink(LogSink sink);

} // namespace rook

#define RKLOG(format, ...) rook::log(format, ##__VA_ARGS__)
#if defined(NDEBUG)
#define RKLOGINFO(format, ...) do {} while (0)
#else
#define RKLOGINFO(format, ...) rook::log(format, ##__VA_ARGS__)
#endif
#define RKLOGERROR(format, ...) rook::log(format, ##__VA_ARGS__)
#define RKLOGWARN(format, ...) rook::log(format, ##__VA_ARGS__)
