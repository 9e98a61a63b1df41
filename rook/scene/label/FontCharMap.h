// A character map as a font: one image of equal cells, row by row in character-code order from a
// first character. Every character of the map advances by one cell; one outside it draws nothing
// but still takes its cell.
//
// The map comes from a texture, an image file, or a property list naming both ("version" 1,
// "textureFilename" relative to the list, "itemWidth" and "itemHeight" in pixels, "firstChar").
// Cell sizes given directly are in points.
#pragma once

#include <string>

#include "rook/scene/label/Font.h"

namespace rook {

class Texture2D;

class FontCharMap : public Font {
public:
    // Autoreleased; null when the texture or file cannot be had or a cell size is not positive.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static FontCharMap* create(const std::string& plistFile);

    // Reads a character-map property list: the image's full path, the cell size in points and
    // the first character. False when it is missing or not version 1 with an image.
    static bool readDescription(const std::string& plistFile, std::string* texturePath, int* itemWidth,
                                int* itemHeight, int* startCharMap);

    FontAtlas* newFontAtlas() override;

    Texture2D* getTexture() const { return _texture; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getStartChar() const { return _mapStartChar; }

    ~FontCharMap() override;

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    Texture2D* _texture = nullptr;  // retained
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _mapStartChar = 0;
};

} // namespace rook
