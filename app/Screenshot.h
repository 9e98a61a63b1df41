// Writes the current frame buffer's pixels as a PNG file.
#pragma once

#include <string>

// Reads width x height pixels from the bound frame buffer and writes them, top row first, to
// `path` as an 8-bit RGBA PNG. False (and a log line) on failure.
bool saveFrameBufferAsPNG(int width, int height, const std::string& path);
