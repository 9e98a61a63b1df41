// Encoders for tests that need real image files: each returns the encoded file's bytes
// (empty on failure). Pixels are rows top to bottom, channels interleaved.
#pragma once

#include "tests/support/Bytes.h"

namespace rooktest {

// channels: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; 8 bits each.
Bytes encodePng(const Bytes& pixels, int width, int height, int channels);
// A palette PNG (indices one byte per pixel) with optional per-entry alpha (tRNS).
Bytes encodePalettePng(const Bytes& indices, int width, int height, const Bytes& rgbPalette,
                       const Bytes& alphas);
// channels: 1 grey, 3 RGB or 4 CMYK (written as given, with Adobe's marker).
Bytes encodeJpeg(const Bytes& pixels, int width, int height, int channels, int quality = 95);
// RGBA, unassociated alpha (written through a temporary file).
Bytes encodeTiffRgba(const Bytes& pixels, int width, int height);
// Lossless WebP; channels 3 or 4.
Bytes encodeWebpLossless(const Bytes& pixels, int width, int height, int channels);

} // namespace rooktest
