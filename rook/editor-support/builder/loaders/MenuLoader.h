// rookbuilder::MenuLoader: loads "RKMenu" records: menus, which start with no content size.
#pragma once

#include "rook/editor-support/builder/loaders/LayerLoader.h"

namespace rookbuilder {

class MenuLoader : public LayerLoader {
public:
    // Autoreleased.
    static MenuLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
};

} // namespace rookbuilder
