#include "rook/scene/menu/MenuItemAtlasFont.h"

#include <new>

#include "rook/scene/label/LabelAtlas.h"

namespace rook {

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap)
{
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, MenuCallback());
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, char startCharMap,
                                             const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemAtlasFont();
    if (!item)
        return nullptr;
    item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, callback);
    item->autorelease();
    return item;
}

bool MenuItemAtlasFont::initWithString(const std::string& value, const std::string& charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, const MenuCallback& callback)
{
    LabelAtlas* label = LabelAtlas::create();
    label->initWithString(value, charMapFile, itemWidth, itemHeight, static_cast<unsigned char>(startCharMap));
    initWithLabel(label, callback);
    return true;
}

} // namespace rook
