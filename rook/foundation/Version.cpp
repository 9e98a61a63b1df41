/*
 * Gives callers the text of ROOK_VERSION_STRING as compiled into this file.
 */
#include "rook/foundation/Version.h"

#include "rook/foundation/Macros.h"

const char* rookVersion() { return ROOK_VERSION_STRING; }
