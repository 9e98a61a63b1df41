// Whole numbers from the floating values of the editors' files and of what is computed from them
// (frames, positions and sizes in percent, lengths, opacities, choices): truncated toward zero and
// kept within int (a NaN gives 0), so that no conversion overflows. Every such conversion of the
// readers goes through here: the engine's own conversion.
#pragma once

#include "rook/foundation/Truncate.h"

namespace rookstudio {

using rook::truncateToInt;

} // namespace rookstudio
