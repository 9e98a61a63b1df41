// A label drawn from a character map: an image of equally sized glyph cells laid out row by row
// in character-code order from a first character. Each character of the text becomes one quad
// of the atlas; a character outside the map leaves its cell empty.
//
// The map comes from an image file, a texture, or a property list naming both:
//   "version" 1, "textureFilename" (relative to the property list), "itemWidth" and "itemHeight"
//   (cell size in pixels) and "firstChar" (the code of the first cell).
#pragma once

#include <string>

#include "rook/scene/AtlasNode.h"
#include "rook/scene/label/LabelProtocol.h"

namespace rook {

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // An empty, uninitialised label.
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startCharMap);
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);

    LabelAtlas() = default;

    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);
    // From a character-map property list (see above); false when it is missing or malformed.
    bool initWithString(const std::string& string, const std::string& fntFile);

    // LabelProtocol
    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;
    std::string getDescription() const override;

    // The code of the first cell of the map.
    int getStartCharMap() const { return _mapStartChar; }

protected:
    std::string _string;
    int _mapStartChar = 0;
};

} // namespace rook
