// Font atlases shared by every label that uses the same font in the same look: TrueType
// atlases by file, size and glyph settings, bitmap-font atlases by image offset and file,
// character-map atlases by map. The cache holds each atlas (labels hold their own reference
// too) until purgeCachedData, which the director calls when memory runs low and on reset.
#pragma once

#include <string>

#include "rook/foundation/Geometry.h"

namespace rook {

class FontAtlas;
class Texture2D;
struct TTFConfig;

class FontAtlasCache {
public:
    // The atlas of a TrueType configuration; null when the font file does not load.
    static FontAtlas* fetchTrueTypeFontAtlas(const TTFConfig& config);
    // The atlas of a bitmap font under the key "%.2f %.2f " (offset) followed by the file's
    // resolved name; null when the description or a page image does not load.
    static FontAtlas* fetchBitmapFontAtlas(const std::string& fontFile, const Vec2& imageOffset = Vec2::ZERO);
    // Character-map atlases; null when the map does not load.
    static FontAtlas* fetchCharMapAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* fetchCharMapAtlas(const std::string& charMapFile, int itemWidth, int itemHeight,
                                        int startCharMap);
    static FontAtlas* fetchCharMapAtlas(const std::string& plistFile);

    // Drops the cache's reference to the atlas when it is cached; true when it was.
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Drops every cached atlas.
    static void purgeCachedData();
    // Number of cached atlases.
    static size_t getCachedAtlasCount();
};

} // namespace rook
