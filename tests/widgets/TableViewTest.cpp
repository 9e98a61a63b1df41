// The table view over a recording data source and delegate: cell positions and the content
// size in both fill orders and directions, the cells shown for an offset, recycling through the
// free queue (never more cells alive than shown plus one), insertion and removal, and the
// highlight, unhighlight and touched calls from injected touches; cells drawn and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "rook/scene/LayerColor.h"
#include "rook/widgets/extension/TableView.h"
#include "tests/widgets/ExtensionScene.h"

using namespace rook;
using namespace rook::extension;
using rooktest::RGBA;
using rooktest::Trace;

namespace {

using Direction = ScrollView::Direction;
using Order = TableView::VerticalFillOrder;

// A cell that counts how many of its kind are alive.
class CountedCell : public TableViewCell {
public:
    // Net count of live cells: the constructor adds one, the destructor takes one away. It runs on
    // across tests without a reset, so a cell left over from another test would count against the
    // limit checked while scrolling.
    static int alive;
    static CountedCell* create()
    {
        auto* cell = new CountedCell();
        cell->init();
        cell->autorelease();
        return cell;
    }
    ~CountedCell() override { --alive; }
    // Raw pointer to a child that the cell's own child list keeps alive. Items sets it when it
    // makes the cell, so a cell from the free queue already has one.
    LayerColor* face = nullptr;

private:
    CountedCell() { ++alive; }
};
int CountedCell::alive = 0;

// Sizes per item; cells come from the free queue when it has one. Each cell shows a colour of
// its item (red rising with the index) over its whole size.
class Items : public TableViewDataSource {
public:
    explicit Items(std::vector<Size> sizes) : sizes(std::move(sizes)) {}

    Size tableCellSizeForIndex(TableView*, ssize_t idx) override { return sizes[static_cast<size_t>(idx)]; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // The cast holds because this source hands the table nothing but CountedCell objects. Null
        // means the free queue is empty.
        auto* cell = static_cast<CountedCell*>(table->dequeueCell());
        if (!cell) {
            cell = CountedCell::create();
            cell->face = LayerColor::create(Color4B(0, 0, 0, 255));
            cell->addChild(cell->face);
            ++created;
        }
        // Size and colour are set on every hand-out, not just at creation: a recycled cell still
        // wears the look of the item it showed before.
        cell->face->setContentSize(sizes[static_cast<size_t>(idx)]);
        cell->face->setColor(colourOf(idx));
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return static_cast<ssize_t>(sizes.size()); }

    // Items 0, 1 and 2 get red 40, 60 and 80. The value fits up to index 10 (240); index 11 gives
    // 260, which the cast wraps to 4. The test that reads pixels uses indices 0 to 2.
    static Color3B colourOf(ssize_t idx) { return Color3B(static_cast<uint8_t>(40 + 20 * idx), 255, 0); }

    // Public so that a test can edit the items first and then tell the table about the change.
    std::vector<Size> sizes;
    int created = 0;
};

// Touch calls go into the trace in order, with the cell's index; scrolls, zooms and recycled cells
// are just counted, so they do not disturb the traces that the touch cases compare.
class Calls : public TableViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    void notifyCellTouched(TableView*, TableViewCell* c) override { add("touched", c); }
    void notifyCellHighlighted(TableView*, TableViewCell* c) override { add("highlighted", c); }
    void notifyCellUnhighlighted(TableView*, TableViewCell* c) override { add("unhighlighted", c); }
    void notifyCellWillRecycle(TableView*, TableViewCell*) override { ++recycled; }

    // The inner parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile. The index is read at the time of the call, so later
    // renumbering leaves the entry as it was.
    void add(const char* what, TableViewCell* cell) { trace.push_back(what + (" " + std::to_string(cell->getIdx()))); }

    Trace trace;
    int scrolls = 0, zooms = 0, recycled = 0;
};

class TableViewTest : public rooktest::ExtensionScene {
protected:
    TableView* placedTable(Items& items, Size view, Order order = Order::BOTTOM_UP,
                           Direction direction = Direction::VERTICAL)
    {
        TableView* table = TableView::create(&items, view);
        table->setDirection(direction);
        table->setVerticalFillOrder(order);
        table->setDelegate(&calls);
        // With a 100 x 100 view the table covers 100..200 on both screen axes. The pixel and touch
        // coordinates in the tests are worked out from this corner.
        table->setPosition(Vec2(100, 100));
        table->reloadData();
        add(table);
        return table;
    }

    // The indices of the shown cells, ascending.
    static std::vector<ssize_t> shown(TableView* table)
    {
        std::vector<ssize_t> idx;
        for (TableViewCell* cell : table->getUsedCells())
            idx.push_back(cell->getIdx());
        // Sorted so that the comparisons do not depend on the order in which the table keeps its
        // cells.
        std::sort(idx.begin(), idx.end());
        return idx;
    }

    Calls calls;
};

std::vector<Size> heights(std::initializer_list<float> list, float width = 100)
{
    std::vector<Size> sizes;
    for (float h : list)
        sizes.emplace_back(width, h);
    return sizes;
}

} // namespace

TEST_F(TableViewTest, CellPositionsContentSizeAndTheCellsShownForAnOffset)
{
    Items items(heights({40, 50, 60}));
    TableView* table = placedTable(items, Size(100, 100));
    // Running sums of the heights: 40, 40 + 50 = 90, 90 + 60 = 150. There is one entry more than
    // there are cells, and the last one is the content height.
    EXPECT_EQ(table->getCellPositions(), (std::vector<float>{0, 40, 90, 150}));
    EXPECT_EQ(table->getContentSize(), Size(100, 150));
    // View height less content height: 100 - 150 = -50.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -50)) << "a new table starts at its far end";
    // The window shows container y 50..150. Cell 0 ends at 40 and is left out; cell 1 covers
    // 40..90 and cell 2 covers 90..150.
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{1, 2}));
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2})) << "the window's top (y 100) lies in cell 2";
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 90));

    // Cleared so that the count covers the two order changes below and not the scrolling above.
    calls.recycled = 0;
    table->setVerticalFillOrder(Order::BOTTOM_UP);
    EXPECT_EQ(calls.recycled, 0) << "the same order does nothing";
    table->setVerticalFillOrder(Order::TOP_DOWN);
    EXPECT_EQ(calls.recycled, 3) << "another order reloads";
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -50));
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2}));
    // Positions are now measured down from the content's top: 150 - 40 = 110, then 110 - 50 = 60,
    // then 60 - 60 = 0.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 110)) << "cell 0 at the top";
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 60));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 0));

    // Drawn: the window shows container y 50..150: cell 0 (110..150) above cell 1 (60..110)
    // above the top of cell 2 (0..60).
    frame();
    auto colour = [](ssize_t idx) {
        const Color3B c = Items::colourOf(idx);
        return RGBA{c.r, c.g, c.b, 255};
    };
    // Container y is screen y less 100 plus 50, so the three probes read container y 145, 90 and
    // 55.
    EXPECT_TRUE(rooktest::near(pixel(150, 195), colour(0), 2)) << pixel(150, 195);
    EXPECT_TRUE(rooktest::near(pixel(150, 140), colour(1), 2)) << pixel(150, 140);
    EXPECT_TRUE(rooktest::near(pixel(150, 105), colour(2), 2)) << pixel(150, 105);
    // A column just below the table, screen y 50..100. Container y 0..50 of cell 2 would land
    // there if the view did not clip it.
    EXPECT_EQ(ink(150, 50, 1, 50).count, 0) << "cell 2's lower part is clipped";
}

TEST_F(TableViewTest, HorizontalTablesLayTheCellsAlongX)
{
    Items items({Size(30, 50), Size(40, 50), Size(50, 50), Size(60, 50)});
    TableView* table = placedTable(items, Size(100, 50), Order::TOP_DOWN, Direction::HORIZONTAL);
    // The sums run over the widths here: 30, 70, 120, 180.
    EXPECT_EQ(table->getCellPositions(), (std::vector<float>{0, 30, 70, 120, 180}));
    EXPECT_EQ(table->getContentSize(), Size(180, 50));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(70, 0));
    table->setContentOffset(Vec2(-80, 0));
    // The window covers x 80..180: cell 1 ended at 70, cell 2 covers 70..120 and cell 3 covers
    // 120..180.
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{2, 3}));
}

TEST_F(TableViewTest, ScrollingRecyclesCellsThroughTheFreeQueue)
{
    Items items(heights(std::initializer_list<float>{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                                                     30, 30, 30, 30, 30}));
    TableView* table = placedTable(items, Size(100, 100));
    const Vec2 low = table->minContainerOffset(); // (0, -500)
    size_t mostShown = 0;
    // Cells are 30 high, so steps of 7 put the window's edges at many different places within a
    // cell. The last offset reached is -3.
    for (float y = low.y; y <= 0; y += 7) {
        calls.scrolls = 0;
        table->setContentOffset(Vec2(0, y));
        EXPECT_EQ(calls.scrolls, 1) << "every scroll reaches the delegate";
        const size_t used = static_cast<size_t>(table->getUsedCells().size());
        mostShown = std::max(mostShown, used);
        // At most one cell may sit idle in the free queue at any step.
        ASSERT_LE(CountedCell::alive, static_cast<int>(used) + 1) << "at offset " << y;
        // Every cell in the window is shown.
        const ssize_t first = static_cast<ssize_t>(-y / 30);
        // The index is that of the cell at the window's bottom edge: at y = -500 it is 500 / 30 =
        // 16, whose cell covers 480..510.
        EXPECT_NE(table->cellAtIndex(std::min<ssize_t>(first, 19)), nullptr) << y;
    }
    // A window of 100 can touch five cells of 30: from 29 to 129 it meets cells 0 to 4.
    EXPECT_LE(mostShown, 5u);
    EXPECT_LE(items.created, static_cast<int>(mostShown) + 1);

    // Everything recycled: the free queue hands the cells back oldest first, then null.
    // Cells already free come first, then the shown ones in the order they were kept.
    std::vector<TableViewCell*> before(table->getFreeCells().begin(), table->getFreeCells().end());
    // Taken before the reload, which empties the list of used cells.
    before.insert(before.end(), table->getUsedCells().begin(), table->getUsedCells().end());
    // With no items left, the reload has no cell to ask for and so takes none back out of the
    // queue.
    items.sizes.clear();
    table->reloadData();
    EXPECT_TRUE(table->getUsedCells().empty());
    for (TableViewCell* expected : before) {
        TableViewCell* cell = table->dequeueCell();
        EXPECT_EQ(cell, expected);
        EXPECT_EQ(cell->getIdx(), -1);
        EXPECT_EQ(cell->getParent(), nullptr);
    }
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(TableViewTest, InsertingAndRemovingRenumberTheShownCells)
{
    Items items(heights({25, 25, 25, 25, 25, 25}));
    TableView* table = placedTable(items, Size(100, 100));
    table->setContentOffset(Vec2(0, 0));
    // The window covers y 0..100 and cell 4 starts exactly at 100: a cell that just touches the
    // edge counts as shown.
    ASSERT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2, 3, 4}));
    TableViewCell* two = table->cellAtIndex(2);

    // The source changes before the table is told, because the table reads the new count and sizes
    // from it.
    items.sizes.insert(items.sizes.begin() + 1, Size(100, 25));
    table->insertCellAtIndex(1);
    // Old cells 1 to 4 become 2 to 5 and a new cell takes index 1. Cell 5 now starts at 125,
    // outside the window, yet it stays among the shown cells.
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(two->getIdx(), 3);
    // The same object under its new index: the cell is renumbered and moved from y 50 to 75, not
    // made again.
    EXPECT_EQ(table->cellAtIndex(3), two);
    EXPECT_EQ(two->getPosition(), Vec2(0, 75));
    EXPECT_EQ(table->getContentSize(), Size(100, 175));

    items.sizes.erase(items.sizes.begin() + 1);
    table->removeCellAtIndex(1);
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(two->getIdx(), 2);
    EXPECT_EQ(two->getPosition(), Vec2(0, 50));
    EXPECT_EQ(table->cellAtIndex(2), two);

    // Ignored indices.
    for (ssize_t bad : {ssize_t(-1), ssize_t(9)}) {
        // The source is left alone here. With six items, -1 and 9 both lie outside the table, and
        // all three calls must leave the cells as they are.
        table->insertCellAtIndex(bad);
        table->removeCellAtIndex(bad);
        table->updateCellAtIndex(bad);
    }
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2, 3, 4}));

    // Removing the last item: its cell goes too.
    items.sizes.resize(4);
    // The source already reports four items, so index 4 is past its last one while a cell with
    // that index is still shown.
    table->removeCellAtIndex(4);
    EXPECT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2, 3}));
}

TEST_F(TableViewTest, TouchesOnCellsReachTheDelegate)
{
    Items items(heights({40, 40, 40, 40, 40}));
    TableView* table = placedTable(items, Size(100, 100), Order::TOP_DOWN); // cell 0 at the top
    ASSERT_EQ(shown(table), (std::vector<ssize_t>{0, 1, 2}));
    // Screen y of the cells: 0 at 160..200, 1 at 120..160, 2 at 100..120.
    struct Case {
        const char* what;
        std::vector<rooktest::TouchStep> touches;
        Trace calls;
    };
    // A finger that moves 3 up still makes a tap. One that moves 20 up scrolls the table instead:
    // its cell is unhighlighted and no touched call follows.
    const Case cases[] = {
        {"tap", {{'b', {150, 180}}, {'e', {150, 180}}}, {"highlighted 0", "unhighlighted 0", "touched 0"}},
        {"small wobble", {{'b', {150, 140}}, {'m', {152, 143}}, {'e', {152, 143}}},
         {"highlighted 1", "unhighlighted 1", "touched 1"}},
        {"drag", {{'b', {150, 140}}, {'m', {150, 150}}, {'m', {150, 160}}, {'e', {150, 160}}},
         {"highlighted 1", "unhighlighted 1"}},
        // Sideways movement does not count in a vertical table: released outside, no call.
        {"released outside", {{'b', {150, 180}}, {'m', {400, 180}}, {'e', {400, 180}}}, {"highlighted 0"}},
        {"cancelled", {{'b', {150, 180}}, {'c', {150, 180}}}, {"highlighted 0", "unhighlighted 0"}},
        {"outside the table", {{'b', {50, 180}}, {'e', {50, 180}}}, {}},
    };
    for (const Case& c : cases) {
        calls.trace.clear();
        play(c.touches);
        EXPECT_EQ(calls.trace, c.calls) << c.what;
        for (int i = 0; i < 40; ++i)
            frame(); // any fling ends
        // Back to offset -100, so that the next case finds the cells at the screen positions given
        // above.
        table->setContentOffset(Vec2(0, table->minContainerOffset().y));
    }

    calls.trace.clear();
    root->setVisible(false);
    // The same tap as in the first case, which gave three calls while the root was visible.
    tap(150, 180);
    root->setVisible(true);
    EXPECT_TRUE(calls.trace.empty()) << "an invisible ancestor";

    // Zooming stays inside the table; scrolling reaches the delegate after the cells are placed.
    table->setMaxScale(2);
    calls.zooms = 0;
    // 1.5 lies below the maximum of 2 set above, so the missing zoom call is not down to a scale
    // that was cut.
    table->setZoomScale(1.5f);
    EXPECT_EQ(calls.zooms, 0);
}
