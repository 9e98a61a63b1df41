// Fonts: bitmap-font descriptions (text and binary ".fnt") and TrueType fonts through FreeType.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <string>

#include "rook/scene/label/Font.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/FontFreeType.h"

int fuzzBitmapFont(const uint8_t* data, size_t size)
{
    auto* configuration = new rook::BMFontConfiguration();
    if (configuration->initWithData(data, size, "/fuzz/font.fnt")) {
        const auto& pages = configuration->getPages();
        for (const auto& entry : configuration->getFontDefDictionary()) {
            const rook::BMFontDef& def = entry.second;
            // Every glyph kept lies on a listed page and has a size that is not negative.
            if (def.page < 0 || static_cast<size_t>(def.page) >= pages.size() || def.rect.size.width < 0 ||
                def.rect.size.height < 0)
                abort();
            (void)configuration->getKerning(def.charID, def.charID);
        }
        (void)configuration->getDescription();
    }
    configuration->release();
    return 0;
}

int fuzzTrueTypeFont(const uint8_t* data, size_t size)
{
    // Plain, outlined, bold and distance-field glyphs of a few characters, present or not.
    const rook::TTFConfig configs[] = {
        rook::TTFConfig("fuzz", 16),
        rook::TTFConfig("fuzz", 12, rook::GlyphCollection::DYNAMIC, nullptr, false, 2, false, true),
        rook::TTFConfig("fuzz", 10, rook::GlyphCollection::DYNAMIC, nullptr, true),
    };
    for (const rook::TTFConfig& config : configs) {
        rook::FontFreeType* font = rook::FontFreeType::createWithData(data, size, config);
        if (!font)
            return 0;
        rook::GlyphBitmap glyph;
        for (char32_t ch : {U'A', U'B', U' ', U'\u4e2d', U'\U0001F600'}) {
            if (!font->renderGlyph(ch, &glyph))
                continue;
            const size_t expected = static_cast<size_t>(glyph.width) * glyph.height * glyph.bytesPerPixel;
            if (glyph.width < 0 || glyph.height < 0 || glyph.pixels.size() < expected)
                abort();
            (void)font->getKerning(U'A', ch);
        }
        (void)font->getLineHeight();
    }
    return 0;
}
