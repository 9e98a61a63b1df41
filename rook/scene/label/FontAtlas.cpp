/*
 * Keeps the letter definitions and page textures of a font, and fills pages on demand when the
 * atlas is dynamic. prepareLetterDefinitions asks the font for each missing glyph, placeGlyph
 * copies it into a memory image of the last page and marks the area dirty, and uploadDirty sends
 * the marked areas to the texture. Only the last page has a memory image, so pending glyphs must
 * be uploaded before another page is opened. makeDynamic has to come before the first request, as
 * it sets the pixel size that pages are made with.
 */
#include "rook/scene/label/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/label/Font.h"

namespace rook {

namespace {

// Empty pixels kept around every glyph image so that filtering never bleeds in a neighbour.
constexpr int kAtlasGlyphPadding = 2;

} // namespace

FontAtlas::FontAtlas(Font* font) : _font(font) { RK_SAFE_RETAIN(_font); }

FontAtlas::~FontAtlas()
{
    for (Texture2D* page : _pages)
        RK_SAFE_RELEASE(page);
    RK_SAFE_RELEASE(_font);
}

void FontAtlas::addLetterDefinition(char32_t ch, const FontLetterDefinition& definition) { _letters[ch] = definition; }

bool FontAtlas::getLetterDefinitionForChar(char32_t ch, FontLetterDefinition* definition) const
{
    const FontLetterDefinition* found = findLetterDefinition(ch);
    if (!found)
        return false;
    // Copied even when the result is false, so a caller still gets the advance of a letter without
    // an image, such as a space.
    if (definition)
        *definition = *found;
    return found->validDefinition;
}

void FontAtlas::setTexture(int slot, Texture2D* texture)
{
    if (slot < 0)
        return;
    // Slots may be filled in any order; the ones skipped over stay null, which is why the loops
    // over the pages test for null.
    if (static_cast<size_t>(slot) >= _pages.size())
        _pages.resize(static_cast<size_t>(slot) + 1, nullptr);
    RK_SAFE_RETAIN(texture);
    RK_SAFE_RELEASE(_pages[static_cast<size_t>(slot)]);
    _pages[static_cast<size_t>(slot)] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= _pages.size())
        return nullptr;
    return _pages[static_cast<size_t>(slot)];
}

void FontAtlas::setAntiAliasTexParameters()
{
    // Remembered as well as applied, so that pages opened later get the same sampling.
    _antialias = true;
    for (Texture2D* page : _pages)
        if (page)
            page->setAntiAliasTexParameters();
}

void FontAtlas::setAliasTexParameters()
{
    _antialias = false;
    for (Texture2D* page : _pages)
        if (page)
            page->setAliasTexParameters();
}

// ---------------------------------------------------------------------------
// Dynamic pages

void FontAtlas::makeDynamic(int bytesPerPixel, bool outline)
{
    _dynamic = true;
    _bytesPerPixel = bytesPerPixel;
    _outline = outline;
}

bool FontAtlas::addPage()
{
    // The buffer is about to be cleared for the new page, and glyphs not yet sent to the old one
    // would be lost with it.
    uploadDirty();
    const size_t bytes = static_cast<size_t>(kPageSize) * kPageSize * static_cast<size_t>(_bytesPerPixel);
    _pageData.assign(bytes, 0);
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture)
        return false;
    const auto format = _bytesPerPixel == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    if (!texture->initWithData(_pageData.data(), static_cast<ssize_t>(bytes), format, kPageSize, kPageSize,
                               Size(kPageSize, kPageSize))) {
        texture->release();
        log("FontAtlas: a glyph page could not be made");
        return false;
    }
    if (_antialias)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    _pages.push_back(texture);  // the reference of new
    _penX = kAtlasGlyphPadding;
    _penY = kAtlasGlyphPadding;
    _rowHeight = 0;
    // The texture was created from the cleared buffer, so the two agree and nothing is dirty; -1
    // marks an empty band.
    _dirtyTop = _dirtyBottom = -1;
    return true;
}

bool FontAtlas::placeGlyph(const GlyphBitmap& glyph, FontLetterDefinition* definition)
{
    const int w = glyph.width;
    const int h = glyph.height;
    // With 1024-pixel pages and 2 pixels of padding on both sides, a glyph can be at most 1020
    // pixels wide or high. This also guarantees that a glyph fits once a fresh page is opened
    // below.
    if (w + 2 * kAtlasGlyphPadding > kPageSize || h + 2 * kAtlasGlyphPadding > kPageSize)
        return false;  // larger than a page: nothing sensible to draw
    if (_pages.empty() && !addPage())
        return false;
    // With the pen at x = 1000, a glyph 30 wide would need 1032 pixels, so it starts a new row at
    // x = 2. If the finished row began at y = 2 and its tallest glyph was 40, the new one begins
    // at y = 44.
    if (_penX + w + kAtlasGlyphPadding > kPageSize) {
        _penX = kAtlasGlyphPadding;
        _penY += _rowHeight + kAtlasGlyphPadding;
        _rowHeight = 0;
    }
    // Tested after the row change, since that moves the pen down. addPage puts the pen back at the
    // top-left corner.
    if (_penY + h + kAtlasGlyphPadding > kPageSize) {
        if (!addPage())
            return false;
    }
    const size_t bpp = static_cast<size_t>(_bytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(kPageSize) * bpp;
    const size_t glyphRowBytes = static_cast<size_t>(w) * bpp;
    // The copy is made only when the bitmap has the page's pixel size and holds enough bytes for
    // all its rows, which keeps the reads inside it.
    if (glyph.bytesPerPixel == _bytesPerPixel && glyph.pixels.size() >= glyphRowBytes * static_cast<size_t>(h)) {
        for (int row = 0; row < h; ++row)
            std::memcpy(&_pageData[static_cast<size_t>(_penY + row) * rowBytes + static_cast<size_t>(_penX) * bpp],
                        &glyph.pixels[static_cast<size_t>(row) * glyphRowBytes], glyphRowBytes);
    }
    definition->U = static_cast<float>(_penX);
    definition->V = static_cast<float>(_penY);
    definition->width = static_cast<float>(w);
    definition->height = static_cast<float>(h);
    // Taken after any new page was opened, so it names the page that the pen position belongs to.
    definition->textureID = static_cast<int>(_pages.size()) - 1;
    definition->validDefinition = true;

    // The band runs from _dirtyTop up to, but not including, _dirtyBottom, and grows to cover
    // every glyph placed since the last upload.
    _dirtyTop = _dirtyTop < 0 ? _penY : std::min(_dirtyTop, _penY);
    _dirtyBottom = std::max(_dirtyBottom, _penY + h);
    _dirtyGlyphs.push_back(GlyphBox{_penX, _penY, w, h});
    _penX += w + kAtlasGlyphPadding;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

void FontAtlas::uploadDirty()
{
    if (_dirtyTop < 0 || _pages.empty() || _pageData.empty()) {
        _dirtyGlyphs.clear();
        return;
    }
    const size_t bpp = static_cast<size_t>(_bytesPerPixel);
    const size_t rowBytes = static_cast<size_t>(kPageSize) * bpp;
    // A few glyphs (one new letter of a label, say) go up each on its own, which moves far
    // fewer bytes than the whole width of the page rows they lie on; many go up as that band of
    // rows in one call. Each call is counted as one more page row, for its own cost.
    size_t glyphBytes = 0;
    for (const GlyphBox& box : _dirtyGlyphs)
        glyphBytes += static_cast<size_t>(box.width) * bpp * static_cast<size_t>(box.height) + rowBytes;
    // At one byte per pixel, one 20 by 30 glyph counts 600 + 1024 = 1624 against a band of 30 *
    // 1024 = 30720, so it goes up alone. Forty such glyphs in one row count 64960, so the band is
    // sent instead.
    if (glyphBytes < static_cast<size_t>(_dirtyBottom - _dirtyTop) * rowBytes) {
        for (const GlyphBox& box : _dirtyGlyphs) {
            const size_t width = static_cast<size_t>(box.width) * bpp;
            _uploadRows.resize(width * static_cast<size_t>(box.height));
            // In the page buffer a glyph's rows lie a full page width apart; they are gathered
            // here without gaps for the packed upload.
            for (int row = 0; row < box.height; ++row)
                std::memcpy(&_uploadRows[static_cast<size_t>(row) * width],
                            &_pageData[static_cast<size_t>(box.y + row) * rowBytes + static_cast<size_t>(box.x) * bpp],
                            width);
            _pages.back()->updateWithPackedRows(_uploadRows.data(), box.x, box.y, box.width, box.height);
        }
    } else {
        _pages.back()->updateWithData(&_pageData[static_cast<size_t>(_dirtyTop) * rowBytes], 0, _dirtyTop, kPageSize,
                                      _dirtyBottom - _dirtyTop);
    }
    _dirtyTop = _dirtyBottom = -1;
    _dirtyGlyphs.clear();
}

bool FontAtlas::prepareLetterDefinitions(const std::u32string& text)
{
    if (!_dynamic || _closed || !_font)
        return false;
    bool added = false;
    GlyphBitmap glyph;
    for (char32_t ch : text) {
        // Letters stored earlier in this loop count as known too, so a character repeated in the
        // text is rendered once.
        if (ch == U'\n' || _letters.count(ch))
            continue;
        FontLetterDefinition definition;
        if (!_font->renderGlyph(ch, &glyph)) {
            // Nothing to draw and no advance: remembered so it is not tried again.
            _letters.emplace(ch, definition);
            continue;
        }
        definition.offsetX = glyph.offsetX;
        definition.offsetY = glyph.offsetY;
        definition.xAdvance = glyph.xAdvance;
        // A glyph without pixels takes no room in the page. Its definition stays invalid for
        // drawing but keeps its advance, and the same holds for a glyph that could not be placed.
        if (glyph.width > 0 && glyph.height > 0)
            placeGlyph(glyph, &definition);
        _letters.emplace(ch, definition);
        added = true;
    }
    // One upload covers all the glyphs that this text left on the current page; pages filled on
    // the way were already sent by addPage.
    uploadDirty();
    return added;
}

} // namespace rook
