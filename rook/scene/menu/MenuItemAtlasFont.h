// A label menu item showing text from a character-map image.
#pragma once

#include <string>

#include "rook/scene/menu/MenuItemLabel.h"

namespace rook {

class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap);
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap, const MenuCallback& callback);

    bool initWithString(const std::string& value, const std::string& charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItemAtlasFont() = default;

protected:
    ~MenuItemAtlasFont() override = default;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemAtlasFont);
};

} // namespace rook
