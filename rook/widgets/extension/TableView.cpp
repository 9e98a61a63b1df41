/*
 * Shows a long list by keeping nodes for the cells inside the scroll window and recycling the
 * rest. Cell sizes from the data source become running sums in _vCellsPositions, which give the
 * content size, the place of a cell and, by binary search, the index under a point. The table is
 * its own scroll delegate: a scroll reported by the base class runs scrollViewDidScroll, which
 * moves departed cells to _cellsFreed and requests the ones now needed. _cellsUsed and _indices
 * describe the same shown cells and must change together. After a data change, updateCellPositions
 * has to run before _updateContentSize.
 */
#include "rook/widgets/extension/TableView.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/Touch.h"

namespace rook {
namespace extension {

// ---- TableViewCell ----

TableViewCell* TableViewCell::create()
{
    return makeAutoreleased(new (std::nothrow) TableViewCell(), [](TableViewCell* c) { return c->init(); });
}

// ---- TableView ----

TableView::~TableView()
{
    // Null for a table constructed without initWithViewSize, which delete accepts.
    delete _indices;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size)
{
    return create(dataSource, size, nullptr);
}

// The data source is set after the init, so the positions and the content size are built here, in
// that order.
TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container)
{
    auto* table = new (std::nothrow) TableView();
    if (!table)
        return nullptr;
    table->initWithViewSize(size, container);
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool TableView::initWithViewSize(Size size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    delete _indices;
    _indices = new std::set<ssize_t>();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // Qualified because TableView::setDelegate hides it and stores the list's own delegate; this
    // call is what routes scrolls to scrollViewDidScroll below.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (_vordering == order)
        return;
    _vordering = order;
    // Shown cells stand where the old order put them, so they are all placed anew.
    if (!_cellsUsed.empty())
        reloadData();
}

void TableView::reloadData()
{
    // Matches no direction, so _updateContentSize below puts the list back at its start offset.
    _oldDirection = -1;
    for (TableViewCell* cell : _cellsUsed) {
        // Told before reset, while getIdx still gives the item the cell was showing.
        if (_tableViewDelegate)
            _tableViewDelegate->notifyCellWillRecycle(this, cell);
        // The free list takes its reference before the container and the used list drop theirs,
        // which keeps the cell alive.
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (_container && cell->getParent() == _container)
            _container->removeChild(cell, false);
    }
    if (_indices)
        _indices->clear();
    _cellsUsed.clear();
    updateCellPositions();
    _updateContentSize();
    if (_dataSource && _dataSource->numberOfCellsInTableView(this) > 0)
        scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    // The set rules out indices that are not shown without a walk through the list.
    if (!_indices || _indices->find(idx) == _indices->end())
        return nullptr;
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (idx < 0 || !_dataSource)
        return;
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (count == 0 || idx >= count)
        return;
    // The old cell is freed before the data source is asked, so dequeueCell may hand that same
    // node back for the new content.
    if (TableViewCell* shown = cellAtIndex(idx))
        moveCellOutOfSight(shown);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    // The index must be stored first: addCellIfNecessary reads it back to fill _indices.
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(ssize_t idx)
{
    if (idx < 0 || !_dataSource)
        return;
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (count == 0 || idx >= count)
        return;
    // Makes room at idx: with 3, 4, 5 shown and an insertion at 4, cells 4 and 5 become 5 and 6,
    // and the new cell then takes 4.
    if (TableViewCell* shown = cellAtIndex(idx)) {
        sortUsedCellsIfDirty();
        renumberFrom(_cellsUsed.getIndex(shown), +1);
    }
    // Placed with the positions from before the insertion.
    if (TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx)) {
        setIndexForCell(idx, cell);
        addCellIfNecessary(cell);
    }
    updateCellPositions();
    _updateContentSize();
}

void TableView::removeCellAtIndex(ssize_t idx)
{
    if (idx < 0 || !_dataSource)
        return;
    // The data source no longer counts the item: the last one is at the count.
    const ssize_t count = _dataSource->numberOfCellsInTableView(this);
    if (idx > count)
        return;
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    // The place is used below as the start of the cells that follow, which holds only in a list
    // sorted by index.
    sortUsedCellsIfDirty();
    const ssize_t place = _cellsUsed.getIndex(cell);
    moveCellOutOfSight(cell);
    // Has to come before the renumbering, which places the cells from these positions. With 3, 4,
    // 5, 6 shown and 4 removed, place is 1; the list is then 3, 5, 6, and the cells from place 1
    // become 4 and 5.
    updateCellPositions();
    renumberFrom(place, -1);
}

// Keeps the lowest index at the front and the highest at the back. The scroll pass and the
// renumbering rely on this, while addCellIfNecessary simply appends, so both sort first.
void TableView::sortUsedCellsIfDirty()
{
    if (!_isUsedCellsDirty)
        return;
    _isUsedCellsDirty = false;
    std::vector<TableViewCell*> sorted(_cellsUsed.begin(), _cellsUsed.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    // Both lists hold the same cells: reorder without a moment at zero references.
    Vector<TableViewCell*> reordered;
    for (TableViewCell* cell : sorted)
        reordered.pushBack(cell);
    _cellsUsed = reordered;
}

void TableView::renumberFrom(ssize_t first, ssize_t delta)
{
    if (first < 0)
        return;
    // Every old index leaves the set before the new ones join, so shifted neighbours never
    // erase each other's entries.
    for (ssize_t i = first; i < _cellsUsed.size(); ++i)
        _indices->erase(_cellsUsed.at(i)->getIdx());
    for (ssize_t i = first; i < _cellsUsed.size(); ++i) {
        TableViewCell* cell = _cellsUsed.at(i);
        setIndexForCell(cell->getIdx() + delta, cell);
        _indices->insert(cell->getIdx());
    }
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    // The free list may hold the last reference, so the cell is retained across the erase and then
    // left to the autorelease pool.
    cell->retain();
    _cellsFreed.erase(_cellsFreed.begin());
    cell->autorelease();
    return cell;
}

// Stores where each cell begins, plus one last entry for the end of the list: heights 40, 60 and
// 50 give 0, 40, 100, 150. Cell i therefore spans entries i and i + 1, and an empty list keeps a
// single entry.
void TableView::updateCellPositions()
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    _vCellsPositions.resize(static_cast<size_t>(std::max<ssize_t>(count, 0)) + 1, 0.0f);
    if (count <= 0)
        return;
    float position = 0;
    for (ssize_t i = 0; i < count; ++i) {
        _vCellsPositions[static_cast<size_t>(i)] = position;
        const Size size = _dataSource->tableCellSizeForIndex(this, i);
        position += _direction == Direction::HORIZONTAL ? size.width : size.height;
    }
    _vCellsPositions[static_cast<size_t>(count)] = position;
}

// Reads the total from the last position and does not recompute it, so updateCellPositions must
// have run for the current count. With too few positions the size stays zero.
void TableView::_updateContentSize()
{
    Size size = Size::ZERO;
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count > 0 && static_cast<size_t>(count) < _vCellsPositions.size()) {
        const float total = _vCellsPositions[static_cast<size_t>(count)];
        size = _direction == Direction::HORIZONTAL ? Size(total, _viewSize.height) : Size(_viewSize.width, total);
    }
    setContentSize(size);
    // The offset is reset after a reload or a change of direction; otherwise, as after an
    // insertion, the user's scroll position is kept. A vertical list starts with the far edge of
    // its container at the view's edge.
    if (_oldDirection != static_cast<int>(_direction)) {
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2::ZERO);
        else
            setContentOffset(Vec2(0, minContainerOffset().y));
        _oldDirection = static_cast<int>(_direction);
    }
}

Vec2 TableView::offsetFromIndex(ssize_t index)
{
    const float start = _vCellsPositions[static_cast<size_t>(index)];
    Vec2 offset = _direction == Direction::HORIZONTAL ? Vec2(start, 0) : Vec2(0, start);
    // Positions count from the top here, but y grows upwards and a cell is anchored at its lower
    // left corner. With a content height of 150, cell 0 of height 40 lands at 150 - 0 - 40 = 110.
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        const Size cell = _dataSource->tableCellSizeForIndex(this, index);
        offset.y = (_container ? _container->getContentSize().height : 0.0f) - offset.y - cell.height;
    }
    return offset;
}

// Inverse of offsetFromIndex by binary search. A point before the first cell gives 0 and one past
// the last gives -1; an empty table also gives -1, through the final range check.
ssize_t TableView::indexFromOffset(Vec2 offset)
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (_vordering == VerticalFillOrder::TOP_DOWN && _container)
        offset.y = _container->getContentSize().height - offset.y;

    ssize_t index = 0;
    if (count > 0 && static_cast<size_t>(count) < _vCellsPositions.size()) {
        const float value = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
        ssize_t low = 0;
        ssize_t high = count - 1;
        index = -2; // not found yet
        while (low <= high) {
            const ssize_t mid = low + (high - low) / 2;
            const float begin = _vCellsPositions[static_cast<size_t>(mid)];
            const float end = _vCellsPositions[static_cast<size_t>(mid) + 1];
            // Both ends count as inside, so a point on a shared border belongs to whichever cell
            // the search meets first. With positions 0, 40, 100, 150 the value 100 gives cell 1.
            if (value >= begin && value <= end) {
                index = mid;
                break;
            }
            if (value < begin)
                high = mid - 1;
            else
                low = mid + 1;
        }
        // Before the first cell, low is still 0; past the last, it has reached count. With the
        // same positions, 200 drives low to 3 and gives -1.
        if (index == -2)
            index = low <= 0 ? 0 : -1;
    }
    if (index != -1) {
        index = std::max<ssize_t>(0, index);
        if (index > count - 1)
            index = -1;
    }
    return index;
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    // The delegate and the set both need the cell's index, so the notice and the erase come before
    // reset turns it into -1.
    if (_tableViewDelegate)
        _tableViewDelegate->notifyCellWillRecycle(this, cell);
    cell->retain(); // between the two lists
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    _indices->erase(cell->getIdx());
    cell->reset();
    if (_container && cell->getParent() == _container)
        _container->removeChild(cell, false);
    cell->release();
}

void TableView::setIndexForCell(ssize_t index, TableViewCell* cell)
{
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

// Expects an index already set on the cell. A cell that is already in the container is not added
// to it again.
void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (_container && cell->getParent() != _container)
        _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices->insert(cell->getIdx());
    _isUsedCellsDirty = true;
}

// Works out the first and last index in the window, frees cells outside them and then fills the
// gaps. For heights 40, 60, 50 from the top, a view 100 high and an offset of -50, the window
// covers y 50 to 150. Its top turns into 0 and gives cell 0, its bottom turns into 100 and gives
// cell 1, so cell 2 is not requested.
void TableView::scrollViewDidScroll(ScrollView*)
{
    const ssize_t count = _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
    if (count <= 0 || !_container)
        return;
    sortUsedCellsIfDirty();

    const ssize_t maxIdx = std::max<ssize_t>(count - 1, 0);
    const float scaleX = _container->getScaleX();
    const float scaleY = _container->getScaleY();
    // The container moves against the window: at offset -50 the view's lower edge lies at 50 in
    // the content.
    Vec2 offset = getContentOffset() * -1.0f;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y += _viewSize.height / scaleY;
    ssize_t startIdx = indexFromOffset(offset);
    if (startIdx == -1)
        startIdx = count - 1;

    // From the top, the first cell is at the window's upper edge and the last at its lower one, so
    // the height added above is taken off again; from the bottom it is the other way round.
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= _viewSize.height / scaleY;
    else
        offset.y += _viewSize.height / scaleY;
    offset.x += _viewSize.width / scaleX;
    ssize_t endIdx = indexFromOffset(offset);
    if (endIdx == -1)
        endIdx = count - 1;

    // In a sorted list the cells that left are at the two ends, so both loops stop at the first
    // one that stays.
    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < startIdx)
        moveCellOutOfSight(_cellsUsed.front());
    while (!_cellsUsed.empty()) {
        const ssize_t idx = _cellsUsed.back()->getIdx();
        if (idx > maxIdx || idx <= endIdx)
            break;
        moveCellOutOfSight(_cellsUsed.back());
    }
    // Indices in the set are skipped, since updateCellAtIndex would recycle and rebuild a cell
    // that is already right.
    for (ssize_t i = startIdx; i <= endIdx; ++i)
        if (_indices->find(i) == _indices->end())
            updateCellAtIndex(i);

    // Called last, so the delegate finds the cells of the new window in place.
    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);
}

// ---- touches ----

void TableView::unhighlightTouchedCell()
{
    if (_touchedCell && _tableViewDelegate)
        _tableViewDelegate->notifyCellUnhighlighted(this, _touchedCell);
    _touchedCell = nullptr;
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    // One hidden ancestor is enough to refuse the touch.
    for (Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    const bool taken = ScrollView::onTouchBegan(touch, event);
    // A single finger highlights the cell beneath it; a further finger means a gesture on the
    // list, so the highlight is withdrawn.
    if (_touches.size() == 1 && _container) {
        const ssize_t index = indexFromOffset(_container->convertTouchToNodeSpace(touch));
        _touchedCell = index == -1 ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->notifyCellHighlighted(this, _touchedCell);
    } else if (_touchedCell) {
        unhighlightTouchedCell();
    }
    return taken;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    // Once the finger counts as moved the touch is a scroll, and clearing the cell here keeps the
    // release from reporting it as touched.
    if (_touchedCell && isTouchMoved())
        unhighlightTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible())
        return;
    if (_touchedCell) {
        Rect box = getBoundingBox();
        // The bounding box is in the parent's space while the touch location is in world space, so
        // the origin is converted before the test.
        if (_parent)
            box.origin = _parent->convertToWorldSpace(box.origin);
        if (box.containsPoint(touch->getLocation()) && _tableViewDelegate) {
            // The highlight is taken back before the touch is reported, so a handler of the touch
            // finds the cell already unhighlighted.
            _tableViewDelegate->notifyCellUnhighlighted(this, _touchedCell);
            _tableViewDelegate->notifyCellTouched(this, _touchedCell);
        }
        _touchedCell = nullptr;
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell)
        unhighlightTouchedCell();
}

} // namespace extension
} // namespace rook
