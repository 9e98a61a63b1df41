// A TrueType (or OpenType) font at one size, read through FreeType from the font file's bytes.
// Glyphs are rendered on demand for a dynamic font atlas: plain coverage, coverage with an
// outline around it, or a signed distance field. A character the font lacks renders as the
// font's fallback glyph (glyph 0, usually an empty box), or as nothing when that has no shape.
//
// Sizes are in points; glyphs are rendered at the content scale factor's pixels per point.
// The FreeType library is shared by every font and shut down by shutdownFreeType (the director
// does that when it purges or resets); fonts still alive keep it until they go.
#pragma once

#include <memory>
#include <string>

#include "rook/scene/label/Font.h"
#include "rook/scene/label/TTFConfig.h"

namespace rook {

class FontFreeType : public Font {
public:
    // Distance-field images reach this many pixels beyond the glyph's shape.
    static constexpr int kDistanceFieldSpread = 6;

    // An autoreleased font from the configuration's file, size, outline, bold and distance-field
    // settings; null when the file cannot be read or is not a font FreeType opens.
    static FontFreeType* create(const TTFConfig& config);
    // The same from font bytes in memory (they are copied).
    static FontFreeType* createWithData(const unsigned char* data, size_t size, const TTFConfig& config);

    static void shutdownFreeType();

    FontAtlas* newFontAtlas() override;
    float getKerning(char32_t left, char32_t right) const override;
    bool hasKerning() const override;
    bool renderGlyph(char32_t ch, GlyphBitmap* out) override;

    // In pixels.
    float getLineHeight() const;
    float getAscender() const;
    int getOutlineSize() const { return _outlineSize; }
    bool isDistanceFieldEnabled() const { return _distanceField; }
    // The characters a preset collection renders up front (empty for DYNAMIC).
    const std::u32string& getGlyphCollection() const { return _glyphCollection; }
    const std::string& getFontName() const { return _fontName; }

    ~FontFreeType() override;

private:
    struct Face;

    FontFreeType() = default;
    bool initWithBytes(std::shared_ptr<const std::string> bytes, const TTFConfig& config);

    std::unique_ptr<Face> _face;
    int _outlineSize = 0;
    bool _distanceField = false;
    bool _bold = false;
    float _pixelSize = 0.0f;
    std::u32string _glyphCollection;
    std::string _fontName;
};

} // namespace rook
