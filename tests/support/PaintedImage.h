// RGBA PNG files painted pixel by pixel, for tests that load images through the file path.
#pragma once

#include <functional>
#include <string>

#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace rooktest {

// The colour of pixel (x, y), rows from the top.
using Painter = std::function<RGBA(int x, int y)>;

// Writes a width x height RGBA PNG into the directory; returns its full path.
std::string writePaintedPng(const TempDir& dir, const std::string& name, int width, int height,
                            const Painter& paint);

} // namespace rooktest
