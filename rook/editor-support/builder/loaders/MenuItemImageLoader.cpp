/*
 * Makes an image menu item and gives it sprite frames chosen by property name; other frame names
 * go to MenuItemLoader, whose callback and enabled-flag handling this loader inherits.
 */
#include "rook/editor-support/builder/loaders/MenuItemImageLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/menu/MenuItemImage.h"

namespace rookbuilder {

MenuItemImageLoader* MenuItemImageLoader::create()
{
    return createLoader<MenuItemImageLoader>();
}

rook::Node* MenuItemImageLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::MenuItemImage::create();
}

void MenuItemImageLoader::applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                                           rook::SpriteFrame* spriteFrame, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* item = dynamic_cast<rook::MenuItemImage*>(node);
    if (item && name == "normalSpriteFrame") {
        // A null frame leaves the item as it was, and the property still counts as handled: it
        // does not fall through to the base class.
        if (spriteFrame)
            item->setNormalSpriteFrame(spriteFrame);
    } else if (item && name == "selectedSpriteFrame") {
        if (spriteFrame)
            item->setSelectedSpriteFrame(spriteFrame);
    } else if (item && name == "disabledSpriteFrame") {
        if (spriteFrame)
            item->setDisabledSpriteFrame(spriteFrame);
    } else {
        MenuItemLoader::applySpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

} // namespace rookbuilder
