// The engine's version text.
#pragma once

// "rook-3.17.2".
const char* rookVersion();
