// A layer holding menu items: it lays them out in a column, a row or a grid, and turns single
// touches into item selection and activation. A touch that starts on an enabled item selects
// it, moving the finger re-targets the selection, lifting it activates the item under it.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Layer.h"

namespace rook {

class Camera;
class MenuItem;

class Menu : public Layer {
public:
    enum class State {
        WAITING = 0,
        TRACKING_TOUCH = 1,
    };

    // An empty menu.
    static Menu* create();
    // The items up to a null terminator, in order.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    // The items from first, then from args up to a null terminator.
    static Menu* createWithItems(MenuItem* first, va_list args);

    ~Menu() override;

    std::string getDescription() const override;
    // Removing the selected item clears the selection.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    // The first visible, enabled item (in children order) under the touch, seen through camera.
    virtual MenuItem* getItemForTouch(Touch* touch, const Camera* camera);

    // ---- not virtual ----
    bool initWithArray(const Vector<MenuItem*>& items);

    // Positions are relative to the menu's centre. The vertical and horizontal forms use the
    // scaled sizes of the items, 5 points apart unless a padding is given.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Grids: `rows` holds the number of columns of each row (read as integers), `columns` the
    // number of rows of each column. Counts must be positive and cover every item; a last row
    // or column that the items do not fill is laid out as far as it goes. Counts that do not
    // cover the items are refused and the items keep their positions.
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    void alignItemsInRowsWithArray(const ValueVector& columns);
    void alignItemsInColumns(const std::vector<int>& rows);
    void alignItemsInRows(const std::vector<int>& columns);

    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    // Only constructs; create or an init makes the object usable.
    Menu() = default;

protected:
    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;      // not retained
    const Camera* _selectedWithCamera = nullptr; // not retained

private:
    // Lays the items out in one column (vertical) or one row.
    void lineUp(float padding, bool vertical);

    RK_DISALLOW_COPY_AND_ASSIGN(Menu);
};

} // namespace rook
