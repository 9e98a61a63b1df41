// Stand-in for the system text drawing (CoreText and attributed-string drawing) behind the
// device's system-font labels.
//
// On iOS the client asks the text system for a font by name (falling back to the system font),
// measures a string laid out in a box with its lines broken at word boundaries, and draws it,
// outlined and filled, into an RGBA bitmap context. Here fonts are found through fontconfig
// (by family, full, PostScript or file name) and drawn with FreeType; a character the chosen
// font lacks is taken from another installed font that has it (for Chinese text, for example,
// WenQuanYi Zen Hei). The system font is fontconfig's "sans-serif". As in CoreText, a font size
// of 0 or less means the default size 12.
// Left out: shaping (ligatures, complex scripts, bidirectional text), kerning, hyphenation,
// line-breaking rules beyond spaces and ideographs, and font attributes other than the size.
#pragma once

#include <cstdint>
#include <string>

namespace ios {

struct TextStyle {
    // Family, full, PostScript or file name (without folder or extension); empty: the system font.
    std::string fontName;
    // In pixels; 0 or less: 12.
    float fontSize = 12.0f;
    // Of each line within the layout width: 0 left, 1 centre, 2 right.
    int alignment = 0;
    // Extra space between consecutive lines.
    float lineSpacing = 0.0f;
};

struct TextPaint {
    // Colour, each component 0..1, not premultiplied.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    // 0: the glyphs are filled. Above 0: only their outlines are drawn, with lines this many
    // pixels wide centred on the outline.
    float strokeWidth = 0.0f;
};

class TextRenderer {
public:
    // True when an installed font answers to the name (family, full, PostScript or file name
    // without extension, compared without case).
    static bool hasFont(const std::string& name);

    // Lays the text out in a box maxWidth wide (0 or less: unlimited) with lines broken at '\n'
    // and at word boundaries (a word wider than the box is broken between characters), keeps the
    // lines that fit in maxHeight (0 or less: unlimited; the first line always), and writes the
    // width of the widest line (trailing spaces not counted) and the height of the kept lines.
    // Empty text measures 0 x 0. False when no font is available.
    static bool measure(const std::u32string& text, const TextStyle& style, float maxWidth, float maxHeight,
                        float* width, float* height);

    // Lays the text out in the rectangle (x, y, width, height), y counted from the top of the
    // bitmap, and draws it with the paint over what the bitmap holds (source over). The bitmap
    // is premultiplied RGBA, bytes R, G, B, A, 4 x bitmapWidth bytes per row; drawing is clipped
    // to it. False when no font is available.
    static bool draw(const std::u32string& text, const TextStyle& style, float x, float y, float width,
                     float height, const TextPaint& paint, uint8_t* rgba, int bitmapWidth, int bitmapHeight);
};

} // namespace ios
