/*
 * Turns frames described once into sprite-sheet dictionaries and writes those, or a texture, to
 * files for tests. sheetDictionary runs each frame through sheetFrameDictionary and collects the
 * results under the frame names, and writePlist can then store the returned map as a property
 * list. The helpers in the unnamed namespace format points and rectangles as brace text, which the
 * formats other than 0 use in place of separate numbers.
 */
#include "tests/support/SheetFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "rook/platform-ios/FileUtils.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/TempDir.h"

using rook::Value;
using rook::ValueMap;

namespace rooktest {

namespace {

// %g drops trailing zeros, so 32 and 0.5 give {32,0.5}. It also keeps only six significant digits.
std::string pair(float a, float b)
{
    char text[64];
    std::snprintf(text, sizeof(text), "{%g,%g}", a, b);
    return text;
}

// Nests two pairs: origin 1, 2 and size 3, 4 give {{1,2},{3,4}}.
std::string rectText(const rook::Rect& r)
{
    return "{" + pair(r.origin.x, r.origin.y) + "," + pair(r.size.width, r.size.height) + "}";
}

} // namespace

ValueMap sheetFrameDictionary(int format, const SheetFrame& f)
{
    ValueMap d;
    switch (format) {
    case 0:
        d["x"] = Value(f.rect.origin.x);
        d["y"] = Value(f.rect.origin.y);
        d["width"] = Value(f.rect.size.width);
        d["height"] = Value(f.rect.size.height);
        d["offsetX"] = Value(f.offset.x);
        d["offsetY"] = Value(f.offset.y);
        // The source size loses its fraction in this format: 31.5 is stored as 31.
        d["originalWidth"] = Value(static_cast<int>(f.sourceSize.width));
        d["originalHeight"] = Value(static_cast<int>(f.sourceSize.height));
        break;
    case 1:
    case 2:
        d["frame"] = Value(rectText(f.rect));
        d["rotated"] = Value(f.rotated);
        d["offset"] = Value(pair(f.offset.x, f.offset.y));
        d["sourceSize"] = Value(pair(f.sourceSize.width, f.sourceSize.height));
        break;
    // Any number outside 0 to 2 lands here, not only 3.
    default: {
        d["spriteSize"] = Value(pair(f.rect.size.width, f.rect.size.height));
        d["spriteOffset"] = Value(pair(f.offset.x, f.offset.y));
        d["spriteSourceSize"] = Value(pair(f.sourceSize.width, f.sourceSize.height));
        // Only the origin of the texture rect counts; its size here is deliberately wrong.
        d["textureRect"] = Value(rectText(rook::Rect(f.rect.origin, rook::Size(1, 1))));
        d["textureRotated"] = Value(f.rotated);
        rook::ValueVector aliases;
        for (const std::string& alias : f.aliases)
            aliases.push_back(Value(alias));
        d["aliases"] = Value(aliases);
        if (!f.vertices.empty())
            d["vertices"] = Value(f.vertices);
        if (!f.verticesUV.empty())
            d["verticesUV"] = Value(f.verticesUV);
        if (!f.triangles.empty())
            d["triangles"] = Value(f.triangles);
        if (f.hasAnchor)
            d["anchor"] = Value(pair(f.anchor.x, f.anchor.y));
        break;
    }
    }
    return d;
}

ValueMap sheetDictionary(int format, const std::vector<SheetFrame>& frames, const ValueMap& extraMetadata)
{
    ValueMap framesMap;
    // Frames are keyed by name, so a later frame replaces an earlier one of the same name.
    for (const SheetFrame& f : frames)
        framesMap[f.name] = Value(sheetFrameDictionary(format, f));
    ValueMap sheet;
    sheet["frames"] = Value(framesMap);
    if (format != 0 || !extraMetadata.empty()) {
        ValueMap metadata = extraMetadata;
        // Set after the copy, so the argument wins over a "format" entry in the extra metadata.
        metadata["format"] = Value(format);
        sheet["metadata"] = Value(metadata);
    }
    return sheet;
}

std::string writePlist(const TempDir& dir, const std::string& relative, const ValueMap& dictionary)
{
    const std::string path = dir.write(relative, "");
    // A failed write fails the test but does not end it: the path is still returned.
    EXPECT_TRUE(rook::FileUtils::getInstance()->writeValueMapToFile(dictionary, path)) << path;
    return path;
}

std::string writePng(const TempDir& dir, const std::string& relative, const std::vector<RGBA>& texels, int width,
                     int height)
{
    // Texels run row by row: with width 4, pixel (1, 2) is entry 2 * 4 + 1 = 9. The index is
    // unchecked, so texels must hold width * height entries.
    return writePaintedPng(dir, relative, width, height,
                           [&](int x, int y) { return texels[static_cast<size_t>(y * width + x)]; });
}

} // namespace rooktest
