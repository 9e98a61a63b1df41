/*
 * Shows one menu item out of a list and moves to the next, wrapping round, when activated while
 * enabled. _subItems keeps the items alive, _selectedIndex says which one is current, and
 * _selectedItem is the one attached as a child. Changes of the shown item go through
 * setSelectedIndex, which swaps the child and fits the toggle to its size. Selection is passed on
 * to the current item, enabling and cleanup to the whole list.
 */
#include "rook/scene/menu/MenuItemToggle.h"

#include <climits>
#include <new>

#include "rook/foundation/Log.h"

namespace rook {

const unsigned int MenuItemToggle::NO_SELECTION = UINT_MAX;

MenuItemToggle* MenuItemToggle::create()
{
    return create(nullptr);
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    if (!toggle)
        return nullptr;
    toggle->initWithItem(item);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    if (!toggle)
        return nullptr;
    toggle->initWithCallback(callback, items);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle::~MenuItemToggle() = default;

bool MenuItemToggle::initWithItem(MenuItem* item)
{
    return initWithCallback(MenuCallback(), item ? Vector<MenuItem*>{item} : Vector<MenuItem*>());
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items)
{
    MenuItem::initWithCallback(callback);
    for (MenuItem* item : items)
        addSubItem(item);
    // The index starts at 0, and setSelectedIndex ignores the index it already has; without this
    // reset the first item would never be attached.
    _selectedIndex = NO_SELECTION;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Adds to the list without showing anything: a toggle created empty displays its first item after
// an activation or a setSelectedIndex call.
void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item)
        _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items)
{
    // The shown item is detached before the list is replaced, since the list may hold the last
    // reference to it once it has no parent. With an empty new list, _selectedItem stays null and
    // the index NO_SELECTION.
    if (_selectedItem) {
        _selectedItem->removeFromParentAndCleanup(false);
        _selectedItem = nullptr;
    }
    _subItems = items;
    _selectedIndex = NO_SELECTION;
    setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == _selectedIndex || _subItems.empty())
        return;
    if (static_cast<ptrdiff_t>(index) >= _subItems.size()) {
        RKLOGWARN("MenuItemToggle::setSelectedIndex: index %u is out of range (%td items)", index, _subItems.size());
        return;
    }
    _selectedIndex = index;
    // No cleanup on detaching, because the item may be shown again later.
    if (_selectedItem)
        _selectedItem->removeFromParentAndCleanup(false);
    _selectedItem = _subItems.at(static_cast<ptrdiff_t>(index));
    addChild(_selectedItem);
    const Size& size = _selectedItem->getContentSize();
    setContentSize(size);
    // Centres the sub-item: one of 100 by 40 is placed at (50, 20).
    _selectedItem->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    return _subItems.at(static_cast<ptrdiff_t>(_selectedIndex));
}

void MenuItemToggle::activate()
{
    // With three items, index 2 gives (2 + 1) % 3 = 0. From NO_SELECTION the unsigned addition
    // wraps to 0, which picks the first item. The step precedes MenuItem::activate, so whatever
    // that runs sees the new index.
    if (_enabled && !_subItems.empty())
        setSelectedIndex(static_cast<unsigned int>((_selectedIndex + 1u) % static_cast<unsigned int>(_subItems.size())));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    MenuItem::setEnabled(enabled);
    // Hidden items are told too, so that they already have the right state when their turn comes.
    for (MenuItem* item : _subItems)
        item->setEnabled(enabled);
}

void MenuItemToggle::cleanup()
{
    // Items not shown are not children, so a cleanup that walks the children would miss them.
    for (MenuItem* item : _subItems)
        item->cleanup();
    MenuItem::cleanup();
}

} // namespace rook
