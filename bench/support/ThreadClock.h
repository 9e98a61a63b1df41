// The processor time of the calling thread, for benchmarks that time work step by step on a
// machine that other programs share: it counts only the work measured, not the time other
// threads or programs held the processor.
#pragma once

#include <ctime>

namespace bench {

// CPU seconds the calling thread has used so far.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace bench
