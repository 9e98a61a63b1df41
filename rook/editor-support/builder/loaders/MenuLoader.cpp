/*
 * Makes the menu node only; boolean properties go through the applyBoolean inherited from
 * LayerLoader, which drops the mouse and keyboard flags.
 */
#include "rook/editor-support/builder/loaders/MenuLoader.h"

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/menu/Menu.h"

namespace rookbuilder {

MenuLoader* MenuLoader::create()
{
    return createLoader<MenuLoader>();
}

rook::Node* MenuLoader::createNode(rook::Node*, RKBReader*)
{
    rook::Menu* menu = rook::Menu::create();
    menu->setContentSize(rook::Size(0, 0));
    return menu;
}

} // namespace rookbuilder
