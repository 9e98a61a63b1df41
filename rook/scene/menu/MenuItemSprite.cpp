/*
 * Holds up to three child nodes in slots and switches their visibility as the item's state
 * changes. The setters swap a slot's child through replaceImage and then let
 * updateImagesVisibility choose what shows from _enabled. The selected image is turned on in
 * selected() alone; unselected() and a change of the enabled state return to the choice made by
 * updateImagesVisibility.
 */
#include "rook/scene/menu/MenuItemSprite.h"

#include <new>

#include "rook/foundation/Log.h"

namespace rook {

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, MenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    if (!item)
        return nullptr;
    item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const MenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool MenuItemSprite::replaceImage(Node*& slot, Node* image, const char* what)
{
    if (image == slot)
        return false;
    // A node with a parent (one of this item's other images, or a node owned elsewhere) would
    // not join the item, and the slot would then point at a node the item does not own.
    if (image && image->getParent()) {
        RKLOGWARN("MenuItemSprite: the %s image already has a parent; it is not set", what);
        return false;
    }
    // The new node joins before the old one leaves. A null image skips this step, so the call just
    // empties the slot.
    if (image) {
        addChild(image, image->getLocalZOrder(), image->getName());
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot)
        removeChild(slot, true);
    slot = image;
    return true;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (!replaceImage(_normalImage, image, "normal"))
        return;
    // Clearing the normal image leaves the content size as the last image set it.
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _normalImage)
        return;
    if (replaceImage(_selectedImage, image, "selected"))
        updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _normalImage)
        return;
    if (replaceImage(_disabledImage, image, "disabled"))
        updateImagesVisibility();
}

// Looks at _enabled and not at whether the item is selected, so a call made during a selection
// brings the normal image back. A disabled item without a disabled image falls through to the
// normal one.
void MenuItemSprite::updateImagesVisibility()
{
    if (!_enabled && _disabledImage) {
        if (_normalImage)
            _normalImage->setVisible(false);
        if (_selectedImage)
            _selectedImage->setVisible(false);
        _disabledImage->setVisible(true);
        return;
    }
    if (_normalImage)
        _normalImage->setVisible(true);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(false);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    // Without a normal image there is nothing to swap, and the visibility stays as it was.
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        // With no selected image the normal one stands in, so a selected item never goes blank.
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    // The base call goes first because updateImagesVisibility reads _enabled.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

} // namespace rook
