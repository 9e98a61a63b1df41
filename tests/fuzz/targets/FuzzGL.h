// The headless GL context that fuzz targets drawing or making GL objects share: made once for
// the whole run (16 x 16, GPU facts gathered, render state initialised), made current on each
// call. False when no headless context can be made.
#pragma once

bool fuzzGLContext();
