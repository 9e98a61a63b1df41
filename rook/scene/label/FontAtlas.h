// The glyphs of one font at one size and look, packed into texture pages.
//
// Every character the atlas knows has a letter definition: where its image lies in which page,
// how it sits relative to the pen and how far the pen moves on. A dynamic atlas (TrueType)
// renders characters the first time a label asks for them (prepareLetterDefinitions): glyph
// images are packed row by row into the current page, which is uploaded once per request, and a
// full page opens the next one. Bitmap fonts and character maps know every letter from the
// start and use the pages they were given.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"

namespace rook {

class Font;
class Texture2D;
struct GlyphBitmap;

struct FontLetterDefinition {
    // Top-left of the letter's image in its page, and its size, in page pixels.
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // From the pen to the image's left edge, and from the line top down to its top edge.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The page holding the image.
    int textureID = 0;
    float xAdvance = 0.0f;
    // False for letters that are known but have no image to draw (spaces).
    bool validDefinition = false;
};

class FontAtlas : public Ref {
public:
    // Side of the pages that dynamic atlases fill, in pixels.
    static constexpr int kPageSize = 1024;

    // The atlas keeps a reference to the font.
    explicit FontAtlas(Font* font);
    ~FontAtlas() override;

    Font* getFont() const { return _font; }

    void addLetterDefinition(char32_t ch, const FontLetterDefinition& definition);
    // Null when the atlas does not know the character.
    const FontLetterDefinition* findLetterDefinition(char32_t ch) const
    {
        auto it = _letters.find(ch);
        return it == _letters.end() ? nullptr : &it->second;
    }
    bool getLetterDefinitionForChar(char32_t ch, FontLetterDefinition* definition) const;

    // Renders the characters of the text that the atlas does not know yet (dynamic atlases
    // only; a closed atlas adds nothing). False when nothing could be rendered that was missing.
    bool prepareLetterDefinitions(const std::u32string& text);
    // After it, prepareLetterDefinitions adds no characters: the glyph collection is complete.
    void closeCharacterSet() { _closed = true; }
    bool isDynamic() const { return _dynamic && !_closed; }

    // Page textures. The atlas keeps a reference to each.
    void setTexture(int slot, Texture2D* texture);
    Texture2D* getTexture(int slot) const;
    int getPageCount() const { return static_cast<int>(_pages.size()); }

    // Distance between baselines and from the line top to the baseline, in pixels.
    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float height) { _lineHeight = height; }
    float getAscender() const { return _ascender; }
    void setAscender(float ascender) { _ascender = ascender; }
    // Advance of a character the atlas does not know (fixed-width maps give it a cell).
    float getMissingLetterAdvance() const { return _missingAdvance; }
    void setMissingLetterAdvance(float advance) { _missingAdvance = advance; }
    // Pixels that the glyph images reach beyond the pen box on each side (outlines).
    float getMargin() const { return _margin; }
    void setMargin(float margin) { _margin = margin; }
    // Distance-field glyph images (drawn with the distance-field programs).
    bool isDistanceFieldEnabled() const { return _distanceField; }
    void setDistanceFieldEnabled(bool enabled) { _distanceField = enabled; }
    // Glyph images carry an outline (two channels: outline, fill).
    bool hasOutline() const { return _outline; }

    // Sampling of every page (linear or nearest).
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Number of letters known.
    size_t getLetterCount() const { return _letters.size(); }

    // Makes the atlas render on demand through its font into pages of 1 byte per pixel, or of 2
    // (outline, fill) for outlined glyphs.
    void makeDynamic(int bytesPerPixel, bool outline);

private:
    bool addPage();
    // Copies a glyph image into the current page (opening a new one when full).
    bool placeGlyph(const GlyphBitmap& glyph, FontLetterDefinition* definition);
    // Sends what was placed since the last upload to the current page's texture.
    void uploadDirty();

    Font* _font = nullptr;  // retained
    std::unordered_map<char32_t, FontLetterDefinition> _letters;
    std::vector<Texture2D*> _pages;  // retained
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    float _margin = 0.0f;
    float _missingAdvance = 0.0f;
    bool _distanceField = false;
    bool _outline = false;
    bool _antialias = true;

    // Dynamic filling.
    bool _dynamic = false;
    bool _closed = false;
    int _bytesPerPixel = 1;
    std::vector<uint8_t> _pageData;  // the current (last) page
    int _penX = 0;
    int _penY = 0;
    int _rowHeight = 0;
    // What the page texture lacks: the band of rows, and each glyph placed in it.
    struct GlyphBox {
        int x, y, width, height;
    };
    int _dirtyTop = -1;
    int _dirtyBottom = -1;
    std::vector<GlyphBox> _dirtyGlyphs;
    std::vector<uint8_t> _uploadRows;  // a dirty glyph's rows, packed for its upload
};

} // namespace rook
