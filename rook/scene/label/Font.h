// A source of glyphs for a font atlas: a TrueType face rendering glyphs on demand, a bitmap font
// whose glyphs sit in page images, or a character map of equal cells.
#pragma once

#include <cstdint>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {

class FontAtlas;

// One rendered glyph. The bitmap has `bytesPerPixel` bytes per pixel, row by row from the top:
// 1 = coverage (or distance) in the alpha channel; 2 = outline coverage, then fill coverage.
struct GlyphBitmap {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
    // From the pen position to the bitmap's left edge, and from the line's top down to the
    // bitmap's top, in pixels.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float xAdvance = 0.0f;
};

class Font : public Ref {
public:
    // A new atlas for this font (reference count 1, owned by the caller), or null.
    virtual FontAtlas* newFontAtlas() = 0;

    // Horizontal kerning between two characters, in pixels (usually negative or 0).
    virtual float getKerning(char32_t /*left*/, char32_t /*right*/) const { return 0.0f; }
    virtual bool hasKerning() const { return false; }

    // Renders one character for a dynamic atlas. False when this font renders nothing on demand.
    virtual bool renderGlyph(char32_t /*ch*/, GlyphBitmap* /*out*/) { return false; }
};

} // namespace rook
