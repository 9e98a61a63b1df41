// How a system-font label asks for its text to be drawn: font, size, box, colours, stroke,
// wrapping and overflow.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"

namespace rook {

// Drop shadow of a label's text (kept with the definition; the text drawing does not use it).
struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

// Outline drawn around the glyphs, under the fill.
struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor{0, 0, 0};
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    // Extra space between lines.
    float _lineSpacing = 0.0f;
    // The box: 0 on a side leaves that side to the text.
    Size _dimensions;
    Color3B _fontFillColor{255, 255, 255};
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
    bool _enableWrap = true;
    // 0 none, 1 clamp, 2 shrink (the values the text drawing distinguishes).
    int _overflow = 0;
};

} // namespace rook
