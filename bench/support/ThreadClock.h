// Processor time, of the calling thread or of the whole process, for benchmarks that time work on
// a machine that other programs share: it counts only the work measured, not the time other
// threads or programs held the processor.
#pragma once

#include <ctime>

namespace bench {

inline double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// CPU seconds the calling thread has used so far.
inline double threadSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// CPU seconds the whole process has used so far, threads that ended included (for a client
// with threads of its own, less what the threads of a server in the same process used).
inline double processSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

} // namespace bench
