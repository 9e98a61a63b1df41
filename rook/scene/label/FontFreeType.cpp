/*
 * Opens font bytes with FreeType and turns characters into glyph bitmaps, with the metrics and
 * kerning a font atlas needs. Both creators end in initWithBytes, which completes a Face before
 * storing it, so a font that is handed out can be measured and rendered at once. newFontAtlas
 * carries those settings into an atlas, and renderGlyph answers for single characters with plain
 * coverage, outline plus fill, or a distance field. Fonts share the library and, when made from
 * the same path, the file bytes. Each glyph load overwrites the face's single glyph slot, so one
 * font must not render from two threads at once.
 */
#include "rook/scene/label/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/FontAtlas.h"

namespace rook {

namespace {

using FreeTypeLibrary = std::shared_ptr<FT_LibraryRec_>;

// The library every new face uses; faces keep their own reference, so shutting down only drops
// this one and the library goes with the last face.
FreeTypeLibrary& freeTypeSharedLibrary()
{
    static FreeTypeLibrary library;
    return library;
}

FreeTypeLibrary freeTypeLibrary()
{
    FreeTypeLibrary& shared = freeTypeSharedLibrary();
    // A failed start leaves the shared pointer empty, so the next font tries again.
    if (!shared) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return nullptr;
        shared = FreeTypeLibrary(library, [](FT_Library l) { FT_Done_FreeType(l); });
    }
    return shared;
}

// Font file bytes shared by the fonts made from one file (several sizes of one face).
std::map<std::string, std::weak_ptr<const std::string>>& freeTypeFileBytes()
{
    // Keyed by full path. The pointers are weak, so the bytes go with the last font using them;
    // the expired entry stays and is refilled by the next create.
    static std::map<std::string, std::weak_ptr<const std::string>> files;
    return files;
}

// Row r (from the top) of a FreeType bitmap, whatever the sign of its pitch.
const unsigned char* freeTypeRow(const FT_Bitmap& bitmap, unsigned r)
{
    const int pitch = bitmap.pitch;
    // A negative pitch means the bottom row comes first in memory. With 3 rows and a pitch of -4,
    // row 0 starts at byte 2 * 4 = 8 and row 2 at byte 0.
    if (pitch >= 0)
        return bitmap.buffer + static_cast<size_t>(r) * static_cast<size_t>(pitch);
    return bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - r) * static_cast<size_t>(-pitch);
}

// Coverage bytes (one per pixel, top row first) of an 8-bit grey or 1-bit mono bitmap; other
// pixel modes give nothing.
bool freeTypeCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>* out)
{
    out->assign(static_cast<size_t>(bitmap.width) * bitmap.rows, 0);
    // A bitmap without area, such as a space, succeeds with an empty vector, whereas a missing
    // buffer returns false.
    if (bitmap.width == 0 || bitmap.rows == 0)
        return true;
    if (!bitmap.buffer)
        return false;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* row = freeTypeRow(bitmap, r);
        uint8_t* dst = &(*out)[static_cast<size_t>(r) * bitmap.width];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy(row, row + bitmap.width, dst);
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Mono pixels are packed eight to a byte, leftmost in the highest bit: column 10 is
            // byte 1, mask 0x80 >> 2 = 0x20.
            for (unsigned c = 0; c < bitmap.width; ++c)
                dst[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        } else {
            return false;
        }
    }
    return true;
}

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void distanceFieldLine(const float* f, int n, float* d, int* v, float* z)
{
    // Keeps the lower envelope of the parabolas (x - q)^2 + f[q]: v[0..k] holds the positions of
    // those on it, and parabola k is lowest from z[k] to z[k + 1]. So z needs n + 1 entries, and n
    // must be at least 1.
    constexpr float kInf = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        // Where parabola q crosses the last one kept. With f[0] = 0 and f[1] = 4 that is (4 + 1 -
        // 0) / 2 = 2.5, so cell 0 governs up to 2.5.
        float s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * q - 2.0f * v[k]);
        // A crossing at or before the last parabola's start means it is nowhere lowest, so it is
        // dropped. k cannot fall below 0: f is at most about 1e20 and the divisor at least 2,
        // which keeps s above z[0] = -1e20.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * q - 2.0f * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        d[q] = (float(q) - v[k]) * (float(q) - v[k]) + f[v[k]];
    }
}

// Squared distances from every cell to the nearest cell whose grid value is 0.
void distanceFieldGrid(std::vector<float>& grid, int w, int h)
{
    const int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n)), z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    // Columns first, then rows over the column results, which adds the two squared parts: a zero
    // cell 3 rows and 4 columns away gives 9, then 9 + 16 = 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y) * w + x];
        distanceFieldLine(f.data(), h, d.data(), v.data(), z.data());
        for (int y = 0; y < h; ++y)
            grid[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = &grid[static_cast<size_t>(y) * w];
        std::copy(row, row + w, f.begin());
        distanceFieldLine(f.data(), w, d.data(), v.data(), z.data());
        std::copy(d.begin(), d.begin() + w, row);
    }
}

// A distance field of the coverage image, `spread` pixels larger on each side: 0.5 (128) on
// the shape's edge, rising inside and falling outside by 0.5 per `spread` pixels.
void makeDistanceField(const std::vector<uint8_t>& coverage, int w, int h, int spread, GlyphBitmap* out)
{
    constexpr float kInf = 1e20f;
    const int fw = w + 2 * spread;
    const int fh = h + 2 * spread;
    const size_t cells = static_cast<size_t>(fw) * fh;
    // Each grid is 0 at its targets and huge elsewhere. The margin cells keep these starting
    // values, so they count as outside the shape.
    std::vector<float> toInside(cells, kInf), toOutside(cells, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (coverage[static_cast<size_t>(y) * w + x] >= 128) {
                const size_t at = static_cast<size_t>(y + spread) * fw + (x + spread);
                toInside[at] = 0.0f;
                toOutside[at] = kInf;
            }
    distanceFieldGrid(toInside, fw, fh);
    distanceFieldGrid(toOutside, fw, fh);
    out->pixels.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        const bool inside = toInside[i] == 0.0f;
        // Distances run between pixel centres while the edge lies halfway between two of them,
        // hence the 0.5. With a spread of 6, a pixel just inside gets 0.5 + 0.5 / 12, stored as
        // 138, and its outside neighbour 0.5 - 0.5 / 12, stored as 117. If no pixel reaches 128,
        // everything clamps to 0.
        const float distance = inside ? std::sqrt(toOutside[i]) - 0.5f : -(std::sqrt(toInside[i]) - 0.5f);
        const float value = std::clamp(0.5f + distance / (2.0f * spread), 0.0f, 1.0f);
        out->pixels[i] = static_cast<uint8_t>(value * 255.0f + 0.5f);
    }
    out->width = fw;
    out->height = fh;
    out->bytesPerPixel = 1;
}

// Gives 95 characters for NEHE and 191 for ASCII, which skips the control codes 127 to 159. An
// empty result, from DYNAMIC or from CUSTOM without glyphs, makes newFontAtlas skip the up-front
// rendering.
std::u32string freeTypeCollection(const TTFConfig& config)
{
    std::u32string chars;
    switch (config.glyphs) {
    case GlyphCollection::NEHE:
        for (char32_t c = 32; c <= 126; ++c)
            chars.push_back(c);
        break;
    case GlyphCollection::ASCII:
        for (char32_t c = 32; c <= 255; ++c)
            if (c < 127 || c >= 160)
                chars.push_back(c);
        break;
    case GlyphCollection::CUSTOM:
        if (config.customGlyphs)
            StringUtils::UTF8ToUTF32(config.customGlyphs, chars);
        break;
    case GlyphCollection::DYNAMIC:
        break;
    }
    return chars;
}

} // namespace

// Owns the FreeType objects of one font. The destructor body frees the stroker and face first; the
// members then go in reverse order, bytes before library. That order matters: FreeType reads from
// the bytes without copying them, and the face and stroker need their library until they are
// freed.
struct FontFreeType::Face {
    FreeTypeLibrary library;
    std::shared_ptr<const std::string> bytes;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;

    ~Face()
    {
        if (stroker)
            FT_Stroker_Done(stroker);
        if (face)
            FT_Done_Face(face);
    }
};

// Defined here because unique_ptr can delete a Face only where the type is complete.
FontFreeType::~FontFreeType() = default;

FontFreeType* FontFreeType::create(const TTFConfig& config)
{
    if (config.fontFilePath.empty())
        return nullptr;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(config.fontFilePath);
    if (path.empty())
        return nullptr;
    std::shared_ptr<const std::string> bytes = freeTypeFileBytes()[path].lock();
    if (!bytes) {
        Data data = files->getDataFromFile(path);
        if (data.isNull())
            return nullptr;
        bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data.getBytes()),
                                                    static_cast<size_t>(data.getSize()));
        freeTypeFileBytes()[path] = bytes;
    }
    auto* font = new (std::nothrow) FontFreeType();
    if (!font)
        return nullptr;
    // The font is not autoreleased until it has initialised, so the failure path deletes it
    // directly.
    if (!font->initWithBytes(bytes, config)) {
        log("FontFreeType: \"%s\" is not a font that can be opened", config.fontFilePath.c_str());
        delete font;
        return nullptr;
    }
    font->autorelease();
    return font;
}

FontFreeType* FontFreeType::createWithData(const unsigned char* data, size_t size, const TTFConfig& config)
{
    if (!data || size == 0)
        return nullptr;
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    auto* font = new (std::nothrow) FontFreeType();
    if (!font)
        return nullptr;
    if (!font->initWithBytes(bytes, config)) {
        delete font;
        return nullptr;
    }
    font->autorelease();
    return font;
}

void FontFreeType::shutdownFreeType() { freeTypeSharedLibrary().reset(); }

bool FontFreeType::initWithBytes(std::shared_ptr<const std::string> bytes, const TTFConfig& config)
{
    // The negated comparison refuses NaN along with zero and negative sizes.
    if (!(config.fontSize > 0.0f) || bytes->size() > static_cast<size_t>(INT32_MAX))
        return false;
    // Held locally until the end, so each early return below frees whatever was opened so far.
    auto face = std::make_unique<Face>();
    face->library = freeTypeLibrary();
    if (!face->library)
        return false;
    face->bytes = std::move(bytes);
    if (FT_New_Memory_Face(face->library.get(), reinterpret_cast<const FT_Byte*>(face->bytes->data()),
                           static_cast<FT_Long>(face->bytes->size()), 0, &face->face) != 0) {
        face->face = nullptr;
        return false;
    }
    // A font without a Unicode map, such as some symbol fonts, falls back to its first map;
    // characters are then looked up by that map's own codes.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0 && face->face->num_charmaps > 0)
        FT_Set_Charmap(face->face, face->face->charmaps[0]);

    const float scale = Director::getInstance()->getContentScaleFactor();
    _pixelSize = config.fontSize * (scale > 0.0f ? scale : 1.0f);
    // Glyphs larger than an atlas page could not be kept anyway.
    if (_pixelSize > FontAtlas::kPageSize / 2) {
        log("FontFreeType: a font of %g pixels is larger than half an atlas page (%d pixels); refused",
            static_cast<double>(_pixelSize), FontAtlas::kPageSize / 2);
        return false;
    }
    // At 72 dpi a point equals a pixel, and sizes are in 1/64 units: 24 points at scale factor 2
    // is 48 pixels, passed as 3072.
    if (FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(_pixelSize * 64.0f), 72, 72) != 0)
        return false;

    _distanceField = config.distanceFieldEnabled;
    // A distance field excludes an outline, so the outline size is dropped here and the rest of
    // the class tests _outlineSize alone.
    _outlineSize = _distanceField ? 0 : std::max(0, config.outlineSize);
    if (_outlineSize > 0) {
        // An outline is at most as wide as the font's pixel size. It is already in pixels; the
        // content scale factor is not applied to it.
        _outlineSize = static_cast<int>(std::min(static_cast<float>(_outlineSize), _pixelSize));
        if (FT_Stroker_New(face->library.get(), &face->stroker) != 0) {
            face->stroker = nullptr;
            return false;
        }
        FT_Stroker_Set(face->stroker, static_cast<FT_Fixed>(_outlineSize) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    _bold = config.bold;
    _glyphCollection = freeTypeCollection(config);
    // FreeType may give no family name, and a std::string cannot be built from null.
    _fontName = face->face->family_name ? face->face->family_name : "";
    _face = std::move(face);
    return true;
}

// FreeType's metrics are in 1/64 pixel, and the outline adds its width above and below: 3072 / 64
// + 2 * 2 = 52 for an outline of 2.
float FontFreeType::getLineHeight() const
{
    return static_cast<float>(_face->face->size->metrics.height) / 64.0f + 2.0f * _outlineSize;
}

float FontFreeType::getAscender() const
{
    return static_cast<float>(_face->face->size->metrics.ascender) / 64.0f + _outlineSize;
}

bool FontFreeType::hasKerning() const { return FT_HAS_KERNING(_face->face); }

// In pixels. Characters the font lacks are looked up as glyph 0, and a lookup that fails counts as
// no kerning.
float FontFreeType::getKerning(char32_t left, char32_t right) const
{
    FT_Face face = _face->face;
    if (!FT_HAS_KERNING(face))
        return 0.0f;
    FT_Vector kerning{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &kerning) != 0)
        return 0.0f;
    return static_cast<float>(kerning.x) / 64.0f;
}

FontAtlas* FontFreeType::newFontAtlas()
{
    auto* atlas = new (std::nothrow) FontAtlas(this);
    if (!atlas)
        return nullptr;
    // Outlined glyphs need two bytes per pixel, matching what renderGlyph writes.
    atlas->makeDynamic(_outlineSize > 0 ? 2 : 1, _outlineSize > 0);
    atlas->setLineHeight(getLineHeight());
    atlas->setAscender(getAscender());
    atlas->setMargin(static_cast<float>(_outlineSize));
    atlas->setDistanceFieldEnabled(_distanceField);
    if (!_glyphCollection.empty()) {
        atlas->prepareLetterDefinitions(_glyphCollection);
        atlas->closeCharacterSet();
    }
    return atlas;
}

bool FontFreeType::renderGlyph(char32_t ch, GlyphBitmap* out)
{
    FT_Face face = _face->face;
    out->offsetX = out->offsetY = 0.0f;
    // A character the font lacks maps to glyph 0, the font's own fallback.
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    // Embedded bitmaps are skipped so that scalable fonts deliver an outline, which bold and
    // stroking below require.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    float advance = static_cast<float>(slot->advance.x) / 64.0f;
    if (_bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Bold widens the shape by 1/24 em, horizontally only: at 48 pixels 3072 / 24 = 128, or 2
        // pixels, which the advance gains too. It comes before the stroke so the border follows
        // the bold shape.
        const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += static_cast<float>(strength) / 64.0f;
    }
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;

    // The outline first: the stroke is taken from the glyph before it is rendered.
    FT_Glyph border = nullptr;
    if (_outlineSize > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(slot, &border) == 0) {
        // Both calls replace `border` on success and leave it valid on failure, so there is one
        // glyph to free either way.
        if (FT_Glyph_StrokeBorder(&border, _face->stroker, 0, 1) != 0 ||
            FT_Glyph_To_Bitmap(&border, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(border);
            border = nullptr;
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        if (border)
            FT_Done_Glyph(border);
        return false;
    }
    std::vector<uint8_t> fill;
    const bool fillOk = freeTypeCoverage(slot->bitmap, &fill);
    const int fillW = fillOk ? static_cast<int>(slot->bitmap.width) : 0;
    const int fillH = fillOk ? static_cast<int>(slot->bitmap.rows) : 0;
    // Set before the empty cases return, so a space still moves the pen.
    out->xAdvance = advance;

    if (_outlineSize > 0) {
        // Two channels: the outline's coverage, then the fill's, over the outline's box (which
        // holds the fill's).
        std::vector<uint8_t> stroke;
        // Box used when no stroke is available: the fill's, grown on each side. A 20 x 30 fill at
        // left 1, top 28 with outline 2 becomes 24 x 34 at left -1, top 30.
        int left = slot->bitmap_left - _outlineSize, top = slot->bitmap_top + _outlineSize;
        int w = fillW + 2 * _outlineSize, h = fillH + 2 * _outlineSize;
        if (border) {
            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(border);
            if (freeTypeCoverage(bitmapGlyph->bitmap, &stroke)) {
                left = bitmapGlyph->left;
                top = bitmapGlyph->top;
                w = static_cast<int>(bitmapGlyph->bitmap.width);
                h = static_cast<int>(bitmapGlyph->bitmap.rows);
            } else {
                stroke.clear();
            }
            FT_Done_Glyph(border);
        }
        if (fillW == 0 && stroke.empty()) {
            out->width = out->height = 0;
            out->pixels.clear();
            return true;
        }
        out->pixels.assign(static_cast<size_t>(w) * h * 2, 0);
        for (size_t i = 0; i < stroke.size() && i * 2 < out->pixels.size(); ++i)
            out->pixels[i * 2] = stroke[i];
        // `top` counts upwards from the baseline while rows count down, so the vertical difference
        // is reversed: 30 - 28 = 2 rows.
        const int dx = slot->bitmap_left - left, dy = top - slot->bitmap_top;
        for (int y = 0; y < fillH; ++y)
            for (int x = 0; x < fillW; ++x) {
                const int tx = x + dx, ty = y + dy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h)
                    continue;
                const uint8_t c = fill[static_cast<size_t>(y) * fillW + x];
                uint8_t* px = &out->pixels[(static_cast<size_t>(ty) * w + tx) * 2];
                px[1] = c;
                // Keeps the outline channel at least as strong as the fill, even when there was no
                // stroke.
                px[0] = std::max(px[0], c);
            }
        out->width = w;
        out->height = h;
        out->bytesPerPixel = 2;
        out->offsetX = static_cast<float>(left);
        // Measured down from the top of the line, which the outline raises just as in getAscender.
        out->offsetY = ascender + _outlineSize - static_cast<float>(top);
        return true;
    }

    if (fillW == 0 || fillH == 0) {
        out->width = out->height = 0;
        out->pixels.clear();
        return true;
    }
    out->offsetX = static_cast<float>(slot->bitmap_left);
    out->offsetY = ascender - static_cast<float>(slot->bitmap_top);
    if (_distanceField) {
        makeDistanceField(fill, fillW, fillH, kDistanceFieldSpread, out);
        // The image grew by the spread on each side, so its corner moves back to keep the shape in
        // place.
        out->offsetX -= kDistanceFieldSpread;
        out->offsetY -= kDistanceFieldSpread;
        return true;
    }
    out->pixels = std::move(fill);
    out->width = fillW;
    out->height = fillH;
    out->bytesPerPixel = 1;
    return true;
}

} // namespace rook
