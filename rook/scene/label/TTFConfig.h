// The TrueType settings of a label: which font file, at what size, which glyphs are made up
// front, and the glyph looks that need their own atlas (distance field, outline, bold), plus the
// style flags the label applies itself (italics, underline, strikethrough).
#pragma once

#include <string>

namespace rook {

// Which glyphs a TrueType atlas holds. DYNAMIC renders each character the first time a label
// shows it; the others fill the atlas when it is made and show only those characters:
// NEHE the printable ASCII range (32-126), ASCII the codes 32-255, CUSTOM the characters of the
// configuration's custom glyph text.
enum class GlyphCollection { DYNAMIC = 0, NEHE = 1, ASCII = 2, CUSTOM = 3 };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize;
    GlyphCollection glyphs;
    // UTF-8 text of the CUSTOM collection. Not owned: labels and atlases copy the text, so the
    // caller's buffer may go away once the configuration has been handed over.
    const char* customGlyphs;
    bool distanceFieldEnabled;
    int outlineSize;
    bool italics;
    bool bold;
    bool underline;
    bool strikethrough;

    TTFConfig(const std::string& filePath = "", float size = 12.0f,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC, const char* customGlyphCollection = nullptr,
              bool useDistanceField = false, int outline = 0, bool useItalics = false, bool useBold = false,
              bool useUnderline = false, bool useStrikethrough = false)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField), outlineSize(outline), italics(useItalics), bold(useBold),
          underline(useUnderline), strikethrough(useStrikethrough)
    {
    }
};

} // namespace rook
