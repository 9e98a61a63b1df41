// A menu item that cycles through sub-items: each activation shows the next one. Only the
// current sub-item is a child of the toggle; the toggle keeps all of them alive.
#pragma once

#include "rook/foundation/Vector.h"
#include "rook/scene/menu/MenuItem.h"

namespace rook {

class MenuItemToggle : public MenuItem {
public:
    // No index is selected yet.
    static const unsigned int NO_SELECTION;

    static MenuItemToggle* create();
    static MenuItemToggle* create(MenuItem* item);
    // The items in order; the first is selected.
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items);

    ~MenuItemToggle() override;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void cleanup() override;

    // ---- not virtual ----
    void addSubItem(MenuItem* item);
    // Replaces every sub-item and selects the first of the new ones (if any).
    void setSubItems(const Vector<MenuItem*>& items);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }
    // Shows the sub-item at index; an index with no sub-item is refused.
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // The sub-item at the selected index; null when there is none.
    MenuItem* getSelectedItem() const;

    bool initWithItem(MenuItem* item);
    bool initWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items);

    // Only constructs; create or an init makes the object usable.
    MenuItemToggle() = default;

protected:
    unsigned int _selectedIndex = 0;
    MenuItem* _selectedItem = nullptr; // the sub-item shown as a child
    Vector<MenuItem*> _subItems;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemToggle);
};

} // namespace rook
