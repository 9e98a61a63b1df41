// rookbuilder::MenuItemLoader: the base of the menu-item loaders (it makes no node itself): the item's
// callback and its enabled flag.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

class MenuItemLoader : public NodeLoader {
public:
protected:
    void applyMenuCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                           RKBMenuCallback* callback, RKBReader* reader) override;
    void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                      RKBReader* reader) override;
};

} // namespace rookbuilder
