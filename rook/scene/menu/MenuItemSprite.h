// A menu item that shows one node per state: normal, selected and disabled. The images are
// children of the item; only the one for the current state is visible.
#pragma once

#include "rook/scene/menu/MenuItem.h"

namespace rook {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const MenuCallback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // Shows the disabled image while disabled (when there is one), else the normal image.
    virtual void updateImagesVisibility();

    // ---- not virtual ----
    // Each setter adopts the new image as a child anchored at its bottom-left corner and removes
    // the previous one. The normal image also gives the item its content size. An image that
    // already has a parent (another slot of this item included) is refused; setting the image
    // a slot already holds does nothing.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItemSprite() = default;

protected:
    ~MenuItemSprite() override = default;

    Node* _normalImage = nullptr;   // a child
    Node* _selectedImage = nullptr; // a child
    Node* _disabledImage = nullptr; // a child

private:
    // Puts image into slot in place of the node there; whether the slot changed.
    bool replaceImage(Node*& slot, Node* image, const char* what);

    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemSprite);
};

} // namespace rook
