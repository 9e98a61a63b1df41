// Bitmap fonts: the ".fnt" description of a font whose glyphs are drawn in page images, in its
// text form ("info", "common", "page", "char" and "kerning" lines of key=value pairs) or its
// binary form ("BMF" version 3 blocks), and the font made from it.
//
// Descriptions are parsed once per file and kept in a cache until purgeCachedData. A glyph that
// names a page the file does not list, or that has a negative size, is left out; a page image
// that does not load fails the font.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/scene/label/Font.h"

namespace rook {

struct BMFontDef {
    char32_t charID = 0;
    Rect rect;  // in the page image, pixels
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    // An autoreleased configuration parsed from the file (null when it is missing or not a
    // bitmap-font description).
    static BMFontConfiguration* create(const std::string& fntFile);
    // Parses bytes of either form; `fntFile` resolves the page image names (relative to its
    // folder). False when the bytes are no bitmap-font description with at least one page.
    bool initWithData(const unsigned char* data, size_t size, const std::string& fntFile);

    std::string getDescription() const;

    const std::unordered_map<char32_t, BMFontDef>& getFontDefDictionary() const { return _fontDefDictionary; }
    // Amount added between two characters.
    int getKerning(char32_t first, char32_t second) const;
    bool hasKerning() const { return !_kerning.empty(); }
    int getCommonHeight() const { return _commonHeight; }
    int getBase() const { return _base; }
    // Size given by the font's "info" line (0 when absent).
    int getFontSize() const { return _fontSize; }
    const std::string& getFontName() const { return _fontName; }
    // Full paths of the page images, by page number.
    const std::vector<std::string>& getPages() const { return _pages; }
    // The first page.
    const std::string& getAtlasName() const;

private:
    bool parseText(const std::string& text, const std::string& fntFile);
    bool parseBinary(const unsigned char* data, size_t size, const std::string& fntFile);
    void addPage(int id, const std::string& file, const std::string& fntFile);

    std::unordered_map<char32_t, BMFontDef> _fontDefDictionary;
    std::unordered_map<uint64_t, int> _kerning;
    int _commonHeight = 0;
    int _base = 0;
    int _fontSize = 0;
    std::string _fontName;
    std::vector<std::string> _pages;
};

class FontFNT : public Font {
public:
    // An autoreleased font from the cached (or newly parsed) description; null when it cannot be
    // had. The offset moves every glyph rectangle within the page images.
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    // Drops every cached description.
    static void purgeCachedData();
    // The cached description of the file, parsed on first use; null when it cannot be had.
    static BMFontConfiguration* loadConfiguration(const std::string& fntFile);

    FontAtlas* newFontAtlas() override;
    float getKerning(char32_t left, char32_t right) const override;
    bool hasKerning() const override;

    BMFontConfiguration* getConfiguration() const { return _configuration; }
    // The size the font was drawn at (the description's, else its line height).
    float getOriginalFontSize() const;

    ~FontFNT() override;

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration = nullptr;  // retained
    Vec2 _imageOffset;
};

} // namespace rook
