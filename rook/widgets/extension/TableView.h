// rook::extension::TableView: a one-column (or one-row) list on the extension scroll view. A
// data source gives the number of cells, their sizes and the cell nodes; only the cells inside
// the window are kept, the others go to a queue of free cells that the data source takes its
// next cells from (dequeueCell). Touches on cells reach the delegate as highlight, unhighlight
// and touched calls.
#pragma once

#include <set>
#include <vector>

#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"
#include "rook/widgets/extension/ScrollView.h"

namespace rook {
namespace extension {

class TableView;

class TableViewCell : public Node {
public:
    // Public for the scripts' "new", which constructs without running init.
    TableViewCell() = default;
    static TableViewCell* create();

    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    // Marks the cell as showing no item (idx -1).
    void reset() { _idx = -1; }

protected:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return defaultCellSize(table); }
    // A size for every cell; the table view itself does not ask for it.
    virtual Size defaultCellSize(TableView* table) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void notifyCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void notifyCellHighlighted(TableView* table, TableViewCell* cell) {}
    virtual void notifyCellUnhighlighted(TableView* table, TableViewCell* cell) {}
    virtual void notifyCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

    // Public for the scripts' "new", which constructs without running init.
    TableView() = default;
    static TableView* create(TableViewDataSource* dataSource, Size size);
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container);

    ~TableView() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // The visibility pass: recycles the cells that left the window and fills it.
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override {}

    // ---- not virtual ----
    bool initWithViewSize(Size size, Node* container = nullptr);
    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }
    // Another order reloads a table that shows cells.
    void setVerticalFillOrder(VerticalFillOrder order);

    // Recycles every cell and rebuilds from the data source.
    void reloadData();
    // The shown cell of the index, or null.
    TableViewCell* cellAtIndex(ssize_t idx);
    void updateCellAtIndex(ssize_t idx);
    // The data source already holds the new item.
    void insertCellAtIndex(ssize_t idx);
    // The data source no longer holds the item.
    void removeCellAtIndex(ssize_t idx);
    // The oldest free cell (autoreleased, so keep or add it this frame), or null.
    TableViewCell* dequeueCell();
    // Recomputes the cell positions and the content size.
    void _updateContentSize();

    // ---- what the table holds (for inspection) ----
    const Vector<TableViewCell*>& getUsedCells() const { return _cellsUsed; }
    const Vector<TableViewCell*>& getFreeCells() const { return _cellsFreed; }
    const std::vector<float>& getCellPositions() const { return _vCellsPositions; }

protected:
    // The index of the cell under a point of the container's space; -1 past the last cell.
    ssize_t indexFromOffset(Vec2 offset);
    Vec2 offsetFromIndex(ssize_t index);
    void moveCellOutOfSight(TableViewCell* cell);
    void setIndexForCell(ssize_t index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void updateCellPositions();
    // Moves the used cells from `first` (a place in the used list) on by `delta` indices.
    void renumberFrom(ssize_t first, ssize_t delta);
    void sortUsedCellsIfDirty();
    void unhighlightTouchedCell();

    TableViewCell* _touchedCell = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::set<ssize_t>* _indices = nullptr;
    std::vector<float> _vCellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    int _oldDirection = -1;
    bool _isUsedCellsDirty = false;
};

} // namespace extension
} // namespace rook
