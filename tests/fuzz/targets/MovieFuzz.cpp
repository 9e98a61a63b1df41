// Movie headers: the bytes are read as an MP4/QuickTime file for its length; the answer is a
// length of at least 0 or "unknown" (negative), never anything else.
#include "tests/fuzz/FuzzTargets.h"

#include <cmath>
#include <cstdlib>

#include "ios/MoviePlayer.h"

int fuzzMovieHeader(const uint8_t* data, size_t size)
{
    const double seconds = ios::movieDurationFromBytes(data, size);
    if (std::isnan(seconds) || (seconds < 0 && seconds != -1))
        abort();
    return 0;
}
