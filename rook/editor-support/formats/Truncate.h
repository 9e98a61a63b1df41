// Whole numbers from the floating values of the editors' files and of what is computed from them
// (frames, positions and sizes in percent, lengths, opacities, choices): truncated toward zero and
// kept within int (a NaN gives 0), so that no conversion overflows. Every such conversion of the
// readers goes through here.
#pragma once

#include <cmath>
#include <limits>

namespace rookstudio {

inline int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace rookstudio
