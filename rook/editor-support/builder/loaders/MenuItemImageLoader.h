// rookbuilder::MenuItemImageLoader: loads "RKMenuItemImage" records: image menu items with their three
// frames.
#pragma once

#include "rook/editor-support/builder/loaders/MenuItemLoader.h"

namespace rookbuilder {

class MenuItemImageLoader : public MenuItemLoader {
public:
    // Autoreleased.
    static MenuItemImageLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::SpriteFrame* spriteFrame, RKBReader* reader) override;
};

} // namespace rookbuilder
