/*
 * Cuts an image into a grid of equal cells and registers each cell as a letter of a FontAtlas. The
 * create overloads form a chain: the property list yields an image path and cell size, the path
 * yields a texture from the director's texture cache, and the texture overload checks the sizes
 * and builds the font. Cell sizes are kept in points, and newFontAtlas turns them back into pixels
 * with the content scale factor.
 */
#include "rook/scene/label/FontCharMap.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/label/FontAtlas.h"

namespace rook {

namespace {

// A missing key reads as 0. That makes an absent "version" fail the version check, an absent cell
// size fail in create, and an absent "firstChar" start the map at code 0.
int charMapEntry(const ValueMap& dict, const char* key)
{
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second.asInt();
}

} // namespace

// The other overloads end here, so this is the one check on cell sizes. They must be positive
// because newFontAtlas divides by them.
FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
        return nullptr;
    auto* font = new (std::nothrow) FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (font)
        font->autorelease();
    return font;
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache && !charMapFile.empty() ? cache->addImage(charMapFile) : nullptr;
    if (!texture) {
        log("FontCharMap: character map \"%s\" did not load", charMapFile.c_str());
        return nullptr;
    }
    return create(texture, itemWidth, itemHeight, startCharMap);
}

// The outputs are written only once every check has passed, so on false the caller's variables are
// unchanged. Cell sizes are not checked here; create refuses bad ones.
bool FontCharMap::readDescription(const std::string& plistFile, std::string* texturePath, int* itemWidth,
                                  int* itemHeight, int* startCharMap)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string path = plistFile.empty() ? std::string() : files->fullPathForFilename(plistFile);
    if (path.empty()) {
        log("FontCharMap: character map description \"%s\" not found", plistFile.c_str());
        return false;
    }
    const ValueMap dict = files->getValueMapFromFile(path);
    if (charMapEntry(dict, "version") != 1) {
        log("FontCharMap: unsupported character map description \"%s\"", plistFile.c_str());
        return false;
    }
    auto textureEntry = dict.find("textureFilename");
    if (textureEntry == dict.end() || textureEntry->second.asString().empty())
        return false;
    *texturePath = files->fullPathFromRelativeFile(textureEntry->second.asString(), path);
    // Cell sizes are given in pixels.
    const float scale = Director::getInstance()->getContentScaleFactor();
    *itemWidth = static_cast<int>(static_cast<float>(charMapEntry(dict, "itemWidth")) / scale);
    *itemHeight = static_cast<int>(static_cast<float>(charMapEntry(dict, "itemHeight")) / scale);
    *startCharMap = charMapEntry(dict, "firstChar");
    return true;
}

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    std::string texturePath;
    int width = 0, height = 0, first = 0;
    if (!readDescription(plistFile, &texturePath, &width, &height, &first))
        return nullptr;
    return create(texturePath, width, height, first);
}

FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
    : _texture(texture), _itemWidth(itemWidth), _itemHeight(itemHeight), _mapStartChar(startCharMap)
{
    // Needs a non-null texture, which create has ensured. The destructor gives this reference
    // back.
    _texture->retain();
}

FontCharMap::~FontCharMap() { RK_SAFE_RELEASE(_texture); }

FontAtlas* FontCharMap::newFontAtlas()
{
    // The reference from new passes to the caller, who must release it or keep it as the atlas
    // cache does.
    auto* atlas = new (std::nothrow) FontAtlas(this);
    if (!atlas)
        return nullptr;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // With a scale factor of 2, a cell of 16 points covers 32 pixels of the image.
    const float cellWidth = static_cast<float>(_itemWidth) * scale;
    const float cellHeight = static_cast<float>(_itemHeight) * scale;
    // The division truncates, so a partial cell at the right or bottom edge yields no letter: 100
    // pixels with 32-pixel cells make 3 columns. An image smaller than a cell gives an atlas
    // without letters.
    const int columns = static_cast<int>(static_cast<float>(_texture->getPixelsWide()) / cellWidth);
    const int rows = static_cast<int>(static_cast<float>(_texture->getPixelsHigh()) / cellHeight);
    atlas->setTexture(0, _texture);
    atlas->setLineHeight(cellHeight);
    atlas->setAscender(cellHeight);
    atlas->setMissingLetterAdvance(cellWidth);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With first character 32 and 16 columns, row 2, column 1 is 32 + 2 * 16 + 1 = 65, the
            // letter A.
            const long code = static_cast<long>(_mapStartChar) + static_cast<long>(row) * columns + column;
            // Cells outside the Unicode range are passed over but still counted: with a first
            // character of -2, the third cell is code 0.
            if (code < 0 || code > 0x10FFFF)
                continue;
            FontLetterDefinition letter;
            letter.U = column * cellWidth;
            letter.V = row * cellHeight;
            letter.width = cellWidth;
            letter.height = cellHeight;
            letter.xAdvance = cellWidth;
            letter.validDefinition = true;
            atlas->addLetterDefinition(static_cast<char32_t>(code), letter);
        }
    }
    atlas->closeCharacterSet();
    return atlas;
}

} // namespace rook
