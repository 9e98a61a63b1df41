/*
 * Finds fonts through fontconfig, breaks text into lines and renders it with FreeType into a
 * caller's bitmap. Measuring and drawing take the same path: lock the one FontSystem, make a
 * Layouter for the call, and let its run() shape the characters, break the lines and drop those
 * that do not fit. Drawing then walks the kept lines, loads each glyph again and blends it in.
 * Open faces are shared by all calls and each carries one current size, so the lock has to be held
 * from the Layouter's construction until the last glyph is drawn.
 */
#include "ios/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace ios {

namespace {

constexpr float kDefaultFontSize = 12.0f;
// Shaping and drawing load glyphs with the same flags, so the advances measured belong to the
// shapes drawn. Without hinting the outlines scale linearly, and skipping embedded bitmaps gives
// outlines, which the stroker needs.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// One face inside a font file; a collection file holds several, told apart by index. The ordering
// by path and then index makes it usable as a map key.
struct FontFile {
    std::string path;
    int index = 0;
    bool operator<(const FontFile& o) const { return path < o.path || (path == o.path && index < o.index); }
};

// Compares byte by byte. The casts matter because std::tolower is undefined for negative values,
// which bytes of UTF-8 text can be where char is signed.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file name without folder and extension.
std::string fileStem(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // "/fonts/a.b.ttf" gives "a.b"; a name whose only dot comes first, such as ".ttf", is kept
    // whole.
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool fileOf(FcPattern* pattern, FontFile* out)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return false;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    // The string belongs to the pattern, so it is copied before the caller destroys the pattern. A
    // pattern without an index means face 0.
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    return true;
}

// True when one of the pattern's family, full or PostScript names, or its file stem, is name.
bool answersTo(FcPattern* pattern, const std::string& name)
{
    for (const char* object : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        FcChar8* value = nullptr;
        // A pattern may hold several values for one property, for example a family name in several
        // languages; each is tried until fontconfig reports no more.
        for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
            if (value && equalsNoCase(reinterpret_cast<const char*>(value), name))
                return true;
    }
    FontFile file;
    return fileOf(pattern, &file) && equalsNoCase(fileStem(file.path), name);
}

// Best match of fontconfig for the pattern (after its substitutions); the pattern is consumed.
FcPattern* bestMatch(FcPattern* pattern)
{
    // FcFontMatch expects both substitutions to have been made, the configuration's first and the
    // defaults after. The result is the closest font, not necessarily one with the requested name
    // or character, so callers check it, and they must destroy it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The process's FreeType library, the faces opened so far and what fontconfig answered.
// Everything is used under the mutex.
class FontSystem {
public:
    static FontSystem& instance()
    {
        static FontSystem system;
        return system;
    }

    std::mutex mutex;

    ~FontSystem()
    {
        // Faces go before the library, because FT_Done_FreeType also destroys the faces still open
        // and a later FT_Done_Face would free them twice. Null entries stand for files that failed
        // to open.
        for (auto& entry : _faces)
            if (entry.second)
                FT_Done_Face(entry.second);
        if (_library)
            FT_Done_FreeType(_library);
        // Releases fontconfig's configuration and caches (the process is ending).
        FcFini();
    }

    FT_Library library() const { return _library; }

    FT_Face face(const FontFile& file)
    {
        // A failed open is stored as null, so a bad file is not tried again. The returned face
        // stays owned by this map; callers must not free it.
        auto it = _faces.find(file);
        if (it != _faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (!_library || FT_New_Face(_library, file.path.c_str(), file.index, &face) != 0)
            face = nullptr;
        _faces[file] = face;
        return face;
    }

    // The font that answers to name, or null.
    FT_Face named(const std::string& name)
    {
        // Both answers are remembered, found or not, so a missing name costs one search. A font
        // installed after that is not noticed under the name.
        auto it = _named.find(name);
        if (it == _named.end()) {
            FontFile file;
            bool found = findNamed(name, &file);
            it = _named.emplace(name, std::make_pair(found, file)).first;
        }
        return it->second.first ? face(it->second.second) : nullptr;
    }

    FT_Face systemFont()
    {
        if (!_systemLooked) {
            // Set before the search, so that a failed one is not repeated at each call.
            _systemLooked = true;
            FcPattern* match = bestMatch(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
            if (match) {
                _systemFound = fileOf(match, &_system);
                FcPatternDestroy(match);
            }
        }
        return _systemFound ? face(_system) : nullptr;
    }

    // A face other than primary that has the character, or null.
    FT_Face fallback(char32_t c)
    {
        // Faces that already helped out are tried first, in the order they were found, which saves
        // a fontconfig search. This comes before the look into _missing, so a character once
        // recorded as missing is still found if a face added later has it.
        for (FT_Face f : _fallbacks)
            if (FT_Get_Char_Index(f, c) != 0)
                return f;
        if (_missing.count(c))
            return nullptr;

        FT_Face found = nullptr;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcCharSet* charset = FcCharSetCreate();
        // The character set steers fontconfig toward a font with this character. The pattern keeps
        // its own reference to the set, so ours can be released right after it is added.
        FcCharSetAddChar(charset, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcCharSetDestroy(charset);
        if (FcPattern* match = bestMatch(pattern)) {
            FontFile file;
            if (fileOf(match, &file)) {
                FT_Face f = face(file);
                // The match is only the nearest font and may lack the character, so the face
                // itself is asked.
                if (f && FT_Get_Char_Index(f, c) != 0) {
                    found = f;
                    if (std::find(_fallbacks.begin(), _fallbacks.end(), f) == _fallbacks.end())
                        _fallbacks.push_back(f);
                }
            }
            FcPatternDestroy(match);
        }
        if (!found)
            _missing.insert(c);
        return found;
    }

private:
    FontSystem()
    {
        // Without a library face() returns null for every file, so no Layouter becomes valid and
        // measuring and drawing return false.
        if (FT_Init_FreeType(&_library) != 0)
            _library = nullptr;
    }

    static bool findNamed(const std::string& name, FontFile* out)
    {
        if (name.empty())
            return false;
        // By family first: fontconfig then picks the regular style of it.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        bool found = false;
        if (FcPattern* match = bestMatch(pattern)) {
            // Fontconfig answers an unknown family with some other font, so the match counts only
            // if it really bears the name; otherwise hasFont would accept any name.
            found = answersTo(match, name) && fileOf(match, out);
            FcPatternDestroy(match);
        }
        if (found)
            return true;

        // Then by full, PostScript or file name among all installed fonts.
        FcPattern* all = FcPatternCreate();
        // The listed patterns carry only the properties requested here, so this must name
        // everything that answersTo and fileOf read.
        FcObjectSet* objects =
            FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, all, objects);
        if (fonts) {
            for (int i = 0; i < fonts->nfont && !found; ++i)
                found = answersTo(fonts->fonts[i], name) && fileOf(fonts->fonts[i], out);
            FcFontSetDestroy(fonts);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(all);
        return found;
    }

    FT_Library _library = nullptr;
    // Owns the open faces; _fallbacks only borrows pointers to them.
    std::map<FontFile, FT_Face> _faces;
    std::map<std::string, std::pair<bool, FontFile>> _named;
    bool _systemLooked = false;
    bool _systemFound = false;
    FontFile _system;
    std::vector<FT_Face> _fallbacks;
    // Characters for which the fontconfig search brought no usable face.
    std::set<char32_t> _missing;
};

// Besides line feed and carriage return, these are the Unicode line and paragraph separators.
bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; }

// The ideographic space 0x3000 also lies in isWide's first range, so breakAllowedBefore has to
// test for spaces first. The no-break space is left out and therefore gives no chance to break.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Ideographs, kana, hangul and full-width forms: a line may break before or after each one.
bool isWide(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation that must not begin a line.
bool noBreakBefore(char32_t c)
{
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B: case U'.': case U',':
    case U'!': case U'?': case U';': case U':': case U')':
        return true;
    default:
        return false;
    }
}

// There is one entry per character of the text, even for those that draw nothing, so positions in
// the text and in the glyph list are the same. A space has no face but keeps its advance.
struct Glyph {
    FT_Face face = nullptr; // null: nothing to draw (space, control or line break)
    FT_UInt index = 0;
    float advance = 0.0f;
    char32_t ch = 0;
};

// The range is half-open and indexes Layout's glyphs. Trailing spaces are inside the range but not
// in the width; ascent and descent are both counted as positive distances from the baseline.
struct Line {
    size_t begin = 0, end = 0;
    float width = 0.0f;
    float ascent = 0.0f, descent = 0.0f, leading = 0.0f;
    float height() const { return ascent + descent + leading; }
};

struct Layout {
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    float width = 0.0f;
    float height = 0.0f;
};

// Made for a single call while the FontSystem mutex is held. It keeps a reference to the style,
// which must outlive it.
class Layouter {
public:
    Layouter(FontSystem& fonts, const TextStyle& style) : _fonts(fonts), _style(style)
    {
        // The size has to be settled before sized() is called below, as that puts it on the face.
        _size = style.fontSize > 0.0f ? style.fontSize : kDefaultFontSize;
        if (!style.fontName.empty())
            _primary = fonts.named(style.fontName);
        if (!_primary)
            _primary = fonts.systemFont();
        if (_primary)
            sized(_primary);
    }

    // Must be true before run() is called: shaping and line metrics use the primary face without
    // checking it.
    bool valid() const { return _primary != nullptr; }

    // Sets the layout's size on the face the first time it is used.
    FT_Face sized(FT_Face face)
    {
        // A shared face may still have the size of an earlier call, so each Layouter sets its own
        // once. FreeType takes 64ths of a point, and at 72 dpi a point is a pixel: size 14.5
        // becomes 928.
        if (std::find(_sized.begin(), _sized.end(), face) == _sized.end()) {
            FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(_size * 64.0f)), 72, 72);
            _sized.push_back(face);
        }
        return face;
    }

    Layout run(const std::u32string& text, float maxWidth, float maxHeight)
    {
        Layout layout;
        shape(text, &layout.glyphs);
        breakLines(layout.glyphs, maxWidth, &layout.lines);

        // Keep the lines that fit in the height (the first one always).
        float total = 0.0f;
        size_t kept = 0;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            float next = total + (i > 0 ? _style.lineSpacing : 0.0f) + layout.lines[i].height();
            if (i > 0 && maxHeight > 0.0f && next > maxHeight + 0.01f)
                break;
            total = next;
            kept = i + 1;
        }
        layout.lines.resize(kept);
        for (const Line& line : layout.lines)
            layout.width = std::max(layout.width, line.width);
        layout.height = text.empty() ? 0.0f : total;
        return layout;
    }

private:
    void shape(const std::u32string& text, std::vector<Glyph>* glyphs)
    {
        glyphs->reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            Glyph g;
            g.ch = text[i];
            // A tab is measured as one space; g.ch still holds the tab.
            char32_t c = g.ch == U'\t' ? U' ' : g.ch;
            // Line breaks and control characters get an entry with no face and no advance, which
            // keeps the indexes aligned with the text.
            if (isLineBreak(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                glyphs->push_back(g);
                continue;
            }
            FT_Face face = _primary;
            FT_UInt index = FT_Get_Char_Index(_primary, c);
            // Index 0 is the font's missing-glyph shape. If no fallback has the character either,
            // that shape of the primary face is used.
            if (index == 0) {
                if (FT_Face other = _fonts.fallback(c)) {
                    face = other;
                    index = FT_Get_Char_Index(other, c);
                }
            }
            sized(face);
            // The linear advance is in 16.16 fixed point, so 557056 means 8.5 pixels; keeping the
            // fraction stops rounding errors from adding up along a line. If loading fails the
            // advance stays 0.
            if (FT_Load_Glyph(face, index, kLoadFlags) == 0)
                g.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
            if (!isSpace(c)) {
                g.face = face;
                g.index = index;
            }
            glyphs->push_back(g);
        }
    }

    static bool breakAllowedBefore(const std::vector<Glyph>& glyphs, size_t i)
    {
        // Needs i of at least 1. In "ab cd" the only break is before the "c": spaces stay at the
        // end of the line they follow. Forbidden punctuation is tested before the wide characters,
        // so an ideograph and the full stop after it stay together.
        char32_t prev = glyphs[i - 1].ch, c = glyphs[i].ch;
        if (isSpace(c) || noBreakBefore(c))
            return false;
        return isSpace(prev) || isWide(prev) || isWide(c);
    }

    void finishLine(const std::vector<Glyph>& glyphs, size_t begin, size_t end, std::vector<Line>* lines)
    {
        Line line;
        line.begin = begin;
        line.end = end;
        size_t visibleEnd = end;
        // Trailing spaces are left out of the width, so they do not shift centred or right-aligned
        // lines.
        while (visibleEnd > begin && isSpace(glyphs[visibleEnd - 1].ch))
            --visibleEnd;
        // Starting with the primary face gives even an empty line its height. A fallback face on
        // the line can only make it taller. The sizes of these faces were set during shaping.
        std::vector<FT_Face> faces{_primary};
        for (size_t i = begin; i < end; ++i) {
            if (i < visibleEnd)
                line.width += glyphs[i].advance;
            if (glyphs[i].face && std::find(faces.begin(), faces.end(), glyphs[i].face) == faces.end())
                faces.push_back(glyphs[i].face);
        }
        for (FT_Face f : faces) {
            line.ascent = std::max(line.ascent, static_cast<float>(f->size->metrics.ascender) / 64.0f);
            // FreeType's descender is negative below the baseline, hence the sign; metrics are in
            // 64ths of a pixel.
            line.descent = std::max(line.descent, static_cast<float>(-f->size->metrics.descender) / 64.0f);
        }
        const FT_Size_Metrics& m = _primary->size->metrics;
        // The leading is what the font's line height leaves after ascent and descent: height 1216,
        // ascender 896 and descender -256 leave 64, one pixel. Only the primary face counts here.
        line.leading = std::max(0.0f, static_cast<float>(m.height - m.ascender + m.descender) / 64.0f);
        lines->push_back(line);
    }

    void breakLines(const std::vector<Glyph>& glyphs, float maxWidth, std::vector<Line>* lines)
    {
        size_t paragraph = 0;
        // A break at the very end adds no empty line: "a\n" gives one line, while "a\n\nb" gives
        // three, the middle one empty.
        while (paragraph < glyphs.size()) {
            size_t end = paragraph;
            while (end < glyphs.size() && !isLineBreak(glyphs[end].ch))
                ++end;
            breakParagraph(glyphs, paragraph, end, maxWidth, lines);
            if (end >= glyphs.size())
                break;
            // "\r\n" is one break.
            paragraph = end + 1;
            if (glyphs[end].ch == U'\r' && paragraph < glyphs.size() && glyphs[paragraph].ch == U'\n')
                ++paragraph;
        }
    }

    void breakParagraph(const std::vector<Glyph>& glyphs, size_t begin, size_t end, float maxWidth,
                        std::vector<Line>* lines)
    {
        size_t lineStart = begin;
        size_t lastBreak = 0; // 0: none yet on this line (a break is never before the paragraph's start)
        float width = 0.0f;
        // With advances of 10 and maxWidth 35, "ab cd" overflows at "c" (30 + 10). The last break
        // is at index 3, so the first line is [0, 3) with a visible width of 20, and the second
        // starts at "c".
        for (size_t i = begin; i < end; ++i) {
            if (i > lineStart && breakAllowedBefore(glyphs, i))
                lastBreak = i;
            // A space never overflows but hangs past the edge. Requiring i > lineStart leaves at
            // least one glyph on each line, so a glyph wider than the box cannot stall the loop.
            bool overflows = maxWidth > 0.0f && !isSpace(glyphs[i].ch) && i > lineStart &&
                             width + glyphs[i].advance > maxWidth + 0.001f;
            if (overflows) {
                // With no break on this line the word is cut just before the glyph that does not
                // fit.
                size_t breakAt = lastBreak > lineStart ? lastBreak : i;
                finishLine(glyphs, lineStart, breakAt, lines);
                // Lay out again from the break.
                lineStart = breakAt;
                lastBreak = 0;
                width = 0.0f;
                // The loop's increment brings i to breakAt. Since breakAt is greater than the old
                // line start, the subtraction cannot wrap and each round moves forward.
                i = breakAt - 1;
                continue;
            }
            width += glyphs[i].advance;
        }
        // Also runs for an empty paragraph, which is how a blank line gets its entry.
        finishLine(glyphs, lineStart, end, lines);
    }

    FontSystem& _fonts;
    const TextStyle& _style;
    float _size = kDefaultFontSize;
    FT_Face _primary = nullptr;
    std::vector<FT_Face> _sized;
};

// Source-over of a coverage bitmap in one colour onto premultiplied RGBA.
void blend(const FT_Bitmap& bitmap, int left, int top, const TextPaint& paint, uint8_t* rgba, int width,
           int height)
{
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        int y = top + static_cast<int>(row);
        if (y < 0 || y >= height)
            continue;
        // Rows are pitch bytes apart, which can differ from the bitmap's width.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned int col = 0; col < bitmap.width; ++col) {
            int x = left + static_cast<int>(col);
            if (x < 0 || x >= width)
                continue;
            unsigned int coverage;
            // A mono bitmap packs eight pixels in a byte, the leftmost in the highest bit;
            // otherwise each byte is one pixel's coverage.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            else
                coverage = src[col];
            if (coverage == 0)
                continue;
            // The paint is not premultiplied, so its colour is scaled by alpha times coverage
            // here. Opaque white at coverage 128 over opaque black gives 128 in each colour
            // channel, and alpha stays 255.
            float sa = paint.a * static_cast<float>(coverage) / 255.0f;
            uint8_t* d = rgba + (static_cast<size_t>(y) * width + x) * 4;
            const float keep = 1.0f - sa;
            const float source[4] = {paint.r * sa, paint.g * sa, paint.b * sa, sa};
            for (int k = 0; k < 4; ++k) {
                float v = source[k] * 255.0f + d[k] * keep;
                d[k] = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v + 0.5f)));
            }
        }
    }
}

} // namespace

bool TextRenderer::hasFont(const std::string& name)
{
    FontSystem& fonts = FontSystem::instance();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    // named() also opens the file, so a font that is listed but cannot be opened counts as absent,
    // as does an empty name.
    return fonts.named(name) != nullptr;
}

bool TextRenderer::measure(const std::u32string& text, const TextStyle& style, float maxWidth, float maxHeight,
                           float* width, float* height)
{
    FontSystem& fonts = FontSystem::instance();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    Layouter layouter(fonts, style);
    // On false the outputs are left untouched. Even empty text needs a usable font.
    if (!layouter.valid())
        return false;
    Layout layout = layouter.run(text, maxWidth, maxHeight);
    *width = layout.width;
    *height = layout.height;
    return true;
}

bool TextRenderer::draw(const std::u32string& text, const TextStyle& style, float x, float y, float width,
                        float height, const TextPaint& paint, uint8_t* rgba, int bitmapWidth, int bitmapHeight)
{
    FontSystem& fonts = FontSystem::instance();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    Layouter layouter(fonts, style);
    if (!layouter.valid() || !rgba || bitmapWidth <= 0 || bitmapHeight <= 0)
        return false;
    Layout layout = layouter.run(text, width, height);

    FT_Stroker stroker = nullptr;
    if (paint.strokeWidth > 0.0f) {
        if (FT_Stroker_New(fonts.library(), &stroker) != 0)
            return false;
        // The stroker takes the radius, half the line width, in 64ths of a pixel, hence the factor
        // 32: a width of 3 gives 96, or 1.5 pixels on either side.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(paint.strokeWidth * 32.0f)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }

    // The share of the free width put left of the line: a 60-pixel line centred in 100 starts 20
    // pixels in.
    const float align = style.alignment == 1 ? 0.5f : (style.alignment == 2 ? 1.0f : 0.0f);
    float top = y;
    for (size_t n = 0; n < layout.lines.size(); ++n) {
        const Line& line = layout.lines[n];
        if (n > 0)
            top += style.lineSpacing;
        // The baseline is rounded to a whole pixel for the entire line, so its glyphs stand level;
        // only the horizontal position keeps a fraction.
        const int baseline = static_cast<int>(std::lround(top + line.ascent));
        float pen = x + (width - line.width) * align;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = layout.glyphs[i];
            // A face's slot holds only the glyph loaded last, so the outline from shaping is gone
            // and must be loaded again.
            if (g.face && FT_Load_Glyph(layouter.sized(g.face), g.index, kLoadFlags) == 0) {
                FT_Glyph glyph = nullptr;
                if (FT_Get_Glyph(g.face->glyph, &glyph) == 0) {
                    // The whole part of the pen places the bitmap and the rest shifts the outline:
                    // 10.25 becomes 10 and 16/64. Rounding down keeps the shift positive left of
                    // zero too, with -0.25 becoming -1 and 48/64.
                    int penX = static_cast<int>(std::floor(pen));
                    FT_Vector shift{static_cast<FT_Pos>(std::lround((pen - penX) * 64.0f)), 0};
                    FT_Glyph_Transform(glyph, nullptr, &shift);
                    bool ok = true;
                    // Stroking and rendering each replace glyph with their result and free the
                    // previous one on success; on failure glyph is unchanged. Either way one
                    // FT_Done_Glyph below releases what is left.
                    if (stroker)
                        ok = glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Glyph_Stroke(&glyph, stroker, 1) == 0;
                    if (ok && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                        FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
                        // FreeType's top is the distance from the baseline up to the first row,
                        // while bitmap rows count downward, so it is subtracted.
                        blend(bitmapGlyph->bitmap, penX + bitmapGlyph->left, baseline - bitmapGlyph->top, paint,
                              rgba, bitmapWidth, bitmapHeight);
                    }
                    FT_Done_Glyph(glyph);
                }
            }
            // The pen advances for spaces and for glyphs that could not be drawn, so the rest of
            // the line stays where it was measured.
            pen += g.advance;
        }
        top += line.height();
    }
    if (stroker)
        FT_Stroker_Done(stroker);
    return true;
}

} // namespace ios
