// Keeps a reference-counted object alive for the scope: event sequences retain their sender so
// that a callback may drop the last outside reference without freeing it mid-sequence (nor in the
// code that called the sequence: the last reference goes with the frame's autorelease pool).
#pragma once

#include "rook/foundation/CallbackGuard.h"

namespace rook {
namespace ui {

using RetainGuard = CallbackGuard;

} // namespace ui
} // namespace rook
