// Basic value types shared by nodes and the renderer: colours, texture coordinates, blend
// factors, text alignments.
#pragma once

#include <cstdint>
#include <string>

namespace rook {

struct Color4B;
struct Color4F;

// RGB colour in bytes. Default: black.
struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    // Alpha dropped.
    explicit Color3B(const Color4B& color);
    // Each component times 255, truncated toward zero (no rounding, no clamping).
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator==(const Color4B& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    bool equals(const Color3B& other) const { return *this == other; }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// RGBA colour in bytes. Default: black with alpha 0.
struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    constexpr Color4B(const Color3B& color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    // Each component times 255, truncated toward zero (no rounding, no clamping).
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& right) const
    {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b && a == 255; }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    // The float colour is converted to bytes by the truncating rule, then compared.
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// RGBA colour in floats, nominally 0..1. Default: black with alpha 0.
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // r / 255, g / 255, b / 255 and the given alpha.
    Color4F(const Color3B& color, float alpha)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(alpha)
    {
    }
    explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f)
    {
    }

    bool operator==(const Color4F& right) const
    {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator==(const Color3B& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    // Each float compared exactly with byte / 255.
    bool operator==(const Color4B& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// Texture coordinates.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;

    constexpr Tex2F() = default;
    constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

// Source and destination GL blend factors.
struct BlendFunc {
    uint32_t src;
    uint32_t dst;

    // GL_ONE, GL_ZERO: blending off.
    static const BlendFunc DISABLE;
    // GL_ONE, GL_ONE_MINUS_SRC_ALPHA: premultiplied alpha.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA: straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // GL_SRC_ALPHA, GL_ONE.
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    bool operator<(const BlendFunc& o) const { return src < o.src || (src == o.src && dst < o.dst); }
};

// Vertical text alignment: 0 top.
enum class TextVAlignment { TOP, CENTER, BOTTOM };
// Horizontal text alignment: 0 left.
enum class TextHAlignment { LEFT, CENTER, RIGHT };

// The empty string for functions that return a reference to a string.
extern const std::string STD_STRING_EMPTY;

} // namespace rook
