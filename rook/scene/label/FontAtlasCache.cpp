/*
 * Maps a string key, built from what makes an atlas look the way it does, to one shared atlas. The
 * fetch methods that take a file resolve its name first, so different names for the same file meet
 * under one key. Each then passes its key to fontAtlasFor with a function that makes the font,
 * which runs on a miss only. A failure returns null and stores nothing, so the next request tries
 * again. The map owns one reference per entry, given up by releaseFontAtlas or purgeCachedData;
 * callers receive a borrowed pointer.
 */
#include "rook/scene/label/FontAtlasCache.h"

#include <cstdio>
#include <functional>
#include <unordered_map>

#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/label/FontAtlas.h"
#include "rook/scene/label/FontCharMap.h"
#include "rook/scene/label/FontFNT.h"
#include "rook/scene/label/FontFreeType.h"
#include "rook/scene/label/TTFConfig.h"

namespace rook {

namespace {

// Never destroyed: atlases still cached at exit stay reachable rather than leak.
std::unordered_map<std::string, FontAtlas*>& cachedFontAtlases()
{
    static auto* atlases = new std::unordered_map<std::string, FontAtlas*>();
    return *atlases;
}

// The cached atlas under the key, or a new one from the font that `make` gives (kept under it).
FontAtlas* fontAtlasFor(const std::string& key, const std::function<Font*()>& make)
{
    auto& atlases = cachedFontAtlases();
    auto it = atlases.find(key);
    if (it != atlases.end())
        return it->second;
    Font* font = make();
    if (!font)
        return nullptr;
    FontAtlas* atlas = font->newFontAtlas();
    if (!atlas)
        return nullptr;
    atlases[key] = atlas;  // the reference newFontAtlas gave
    return atlas;
}

} // namespace

FontAtlas* FontAtlasCache::fetchTrueTypeFontAtlas(const TTFConfig& config)
{
    if (config.fontFilePath.empty())
        return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (path.empty())
        return nullptr;
    const bool distanceField = config.distanceFieldEnabled;
    // Each setting has its own field, empty when off: outline 2 gives "|2|||" in the middle, bold
    // with a distance field gives "|0|df|b|". The outline is written as 0 for distance fields, so
    // configurations that differ there only in outline size share an atlas.
    std::string key = path + "|" + std::to_string(config.fontSize) + "|" +
                      std::to_string(distanceField ? 0 : config.outlineSize) + "|" + (distanceField ? "df" : "") +
                      "|" + (config.bold ? "b" : "") + "|" + std::to_string(static_cast<int>(config.glyphs));
    // The custom characters go last, so a "|" among them cannot shift another field.
    if (config.glyphs == GlyphCollection::CUSTOM && config.customGlyphs)
        key += std::string("|") + config.customGlyphs;
    // Capturing by reference works because fontAtlasFor calls the function, if at all, before it
    // returns.
    return fontAtlasFor(key, [&]() -> Font* { return FontFreeType::create(config); });
}

FontAtlas* FontAtlasCache::fetchBitmapFontAtlas(const std::string& fontFile, const Vec2& imageOffset)
{
    if (fontFile.empty())
        return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty())
        return nullptr;
    char offset[80];
    // An offset of (1.5, 0) gives "1.50 0.00 " before the path. Offsets that round to the same two
    // decimals share an atlas.
    std::snprintf(offset, sizeof offset, "%.2f %.2f ", imageOffset.x, imageOffset.y);
    return fontAtlasFor(offset + path, [&]() -> Font* { return FontFNT::create(path, imageOffset); });
}

FontAtlas* FontAtlasCache::fetchCharMapAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture)
        return nullptr;
    char key[96];
    // A texture has no path here, so its name and address identify it.
    std::snprintf(key, sizeof key, "charmap:%u:%p_%d_%d_%d", texture->getName(), static_cast<void*>(texture),
                  itemWidth, itemHeight, startCharMap);
    return fontAtlasFor(key, [&]() -> Font* { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::fetchCharMapAtlas(const std::string& charMapFile, int itemWidth, int itemHeight,
                                             int startCharMap)
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(charMapFile);
    if (path.empty())
        return nullptr;
    const std::string key = "charmap:" + path + "_" + std::to_string(itemWidth) + "_" + std::to_string(itemHeight) +
                            "_" + std::to_string(startCharMap);
    return fontAtlasFor(key, [&]() -> Font* {
        return FontCharMap::create(path, itemWidth, itemHeight, startCharMap);
    });
}

FontAtlas* FontAtlasCache::fetchCharMapAtlas(const std::string& plistFile)
{
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty())
        return nullptr;
    // No cell size or first character is needed in the key: the list itself sets them.
    return fontAtlasFor("charmap:" + path, [&]() -> Font* { return FontCharMap::create(path); });
}

// The map is keyed by string, so finding an atlas by pointer takes a linear search. Returning at
// once matters, as the erase has invalidated the iterator.
bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    auto& atlases = cachedFontAtlases();
    for (auto it = atlases.begin(); it != atlases.end(); ++it) {
        if (it->second == atlas) {
            atlases.erase(it);
            atlas->release();
            return true;
        }
    }
    return false;
}

void FontAtlasCache::purgeCachedData()
{
    auto& atlases = cachedFontAtlases();
    // The entries move to a local map before anything is released, so code that runs during a
    // release finds the cache already empty. The clear is needed because a moved-from map has
    // unspecified contents.
    auto drop = std::move(atlases);
    atlases.clear();
    for (auto& entry : drop)
        entry.second->release();
}

size_t FontAtlasCache::getCachedAtlasCount() { return cachedFontAtlases().size(); }

} // namespace rook
