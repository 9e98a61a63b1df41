/*
 * Applies the callback and enabled flag that the concrete menu-item loaders share, and passes
 * unrecognised properties to NodeLoader.
 */
#include "rook/editor-support/builder/loaders/MenuItemLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/menu/MenuItem.h"

namespace rookbuilder {

void MenuItemLoader::applyMenuCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                                       RKBMenuCallback* callback, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* item = dynamic_cast<rook::MenuItem*>(node);
    if (item && name == "block") {
        // A null callback is consumed here and leaves the item's present callback alone.
        if (callback) {
            // Handler and target are copied out first, so the lambda captures them by value and
            // does not need the RKBMenuCallback to exist when the item is activated.
            const rook::SEL_MenuHandler handler = callback->handler;
            rook::Ref* target = callback->target;
            item->setCallback([target, handler](rook::Ref* sender) { (target->*handler)(sender); });
        }
    } else {
        NodeLoader::applyMenuCallback(node, parent, propertyName, callback, reader);
    }
}

void MenuItemLoader::applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                                  RKBReader* reader)
{
    const std::string name = propertyName;
    auto* item = dynamic_cast<rook::MenuItem*>(node);
    if (item && name == "isEnabled")
        item->setEnabled(value);
    else
        NodeLoader::applyBoolean(node, parent, propertyName, value, reader);
}

} // namespace rookbuilder
