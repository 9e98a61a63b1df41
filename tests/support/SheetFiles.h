// Sprite-sheet and animation property lists written by tests: a frame described once is
// written in the keys of any sheet format (0 to 3), and a texture as a PNG file beside it.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Value.h"
#include "tests/support/HeadlessGL.h"

namespace rooktest {

class TempDir;

// One picture of a sheet, in pixels.
struct SheetFrame {
    std::string name;
    rook::Rect rect;
    bool rotated = false;
    rook::Vec2 offset;
    rook::Size sourceSize;
    // Format 3 only: further names, polygon texts (written when not empty), anchor.
    std::vector<std::string> aliases;
    std::string vertices;
    std::string verticesUV;
    std::string triangles;
    bool hasAnchor = false;
    rook::Vec2 anchor;
};

// The frame's dictionary in the keys of the format (format 1 gets a "rotated" key too, which
// the format ignores).
rook::ValueMap sheetFrameDictionary(int format, const SheetFrame& frame);
// A whole sheet: "frames" and, unless format is 0 with no extra metadata, "metadata" with
// "format" and the extra entries.
rook::ValueMap sheetDictionary(int format, const std::vector<SheetFrame>& frames,
                               const rook::ValueMap& extraMetadata = rook::ValueMap());
// Writes the dictionary as a property list below the directory; returns its full path.
std::string writePlist(const TempDir& dir, const std::string& relative, const rook::ValueMap& dictionary);
// Writes an RGBA PNG (rows from the top) below the directory; returns its full path.
std::string writePng(const TempDir& dir, const std::string& relative, const std::vector<RGBA>& texels, int width,
                     int height);

} // namespace rooktest
