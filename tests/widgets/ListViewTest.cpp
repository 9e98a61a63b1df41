// List views on a running director: items stacked with gravity, margins and paddings (drawn and
// read back), inserting and removing items with the selection following, jumping and scrolling
// to items, tap selection, and magnetic snapping after a release or a fling.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/widgets/containers/ListView.h"
#include "tests/widgets/ScrollScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

const float kPointTolerance = 0.01f; // touch points pass through the camera's unprojection

class ListViewTest : public rooktest::ScrollScene {
protected:
    // A `size` item named `name`, filled with `colour`.
    static Layout* item(const std::string& name, const Size& size = Size(200, 50),
                        const Color3B& colour = Color3B::WHITE)
    {
        Layout* w = Layout::create();
        w->setName(name);
        w->setContentSize(size);
        w->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        w->setBackGroundColor(colour);
        return w;
    }

    // A list view of `viewSize` at (100, 100) with `count` items of `itemSize` named "0", "1"...
    ListView* makeList(ScrollView::Direction direction, const Size& viewSize, int count, const Size& itemSize)
    {
        ListView* list = ListView::create();
        list->setDirection(direction);
        list->setContentSize(viewSize);
        list->setPosition(Vec2(100, 100));
        list->setScrollBarEnabled(false);
        for (int i = 0; i < count; ++i)
            list->pushBackCustomItem(item(std::to_string(i), itemSize));
        add(list);
        return list;
    }

    static std::string names(ListView* list)
    {
        std::string out;
        for (Widget* w : list->getItems())
            out += w->getName();
        return out;
    }

    float y(ListView* list) const { return list->getInnerContainerPosition().y; }
};

} // namespace

TEST_F(ListViewTest, ItemsStackTopDownWithMarginAndPaddingsAndAreDrawnThere)
{
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(Vec2(100, 100));
    list->setItemsMargin(10);
    list->setTopPadding(5);
    list->setBottomPadding(7);
    list->setScrollBarEnabled(false);
    const Color3B colours[] = {Color3B::RED, Color3B::GREEN, Color3B::BLUE};
    for (int i = 0; i < 3; ++i)
        list->pushBackCustomItem(item(std::to_string(i), Size(200, 50), colours[i]));
    add(list);
    list->jumpToTop();
    step();

    // 10 * 2 + 5 + 7 + 3 * 50
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 182));
    const float tops[] = {177, 117, 57};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(list->getItem(i)->getTopBoundary(), tops[i]) << i;

    // The container's top shows: it sits at y = 150 - 182, so in the world the items' tops are
    // at 100 - 32 + 177 = 245, 185 and 125; the last is cut at the view's bottom edge (100).
    struct Band {
        std::function<bool(const rooktest::RGBA&)> accept;
        int bottom, top;
    };
    const Band bands[] = {
        {[](const rooktest::RGBA& c) { return c.r > 200 && c.g < 50; }, 195, 245},
        {[](const rooktest::RGBA& c) { return c.g > 200 && c.r < 50; }, 135, 185},
        {[](const rooktest::RGBA& c) { return c.b > 200 && c.g < 50; }, 100, 125},
    };
    for (const Band& b : bands) {
        const rooktest::Ink ink = this->ink(0, 0, kViewWidth, kViewHeight, b.accept);
        EXPECT_EQ(ink.count, 200 * (b.top - b.bottom)) << b.bottom;
        EXPECT_EQ(ink.minY, b.bottom);
        EXPECT_EQ(ink.maxY + 1, b.top);
        EXPECT_EQ(ink.minX, 100);
    }

    // A list shorter than its view still fills it; an empty one too.
    EXPECT_EQ(makeList(ScrollView::Direction::VERTICAL, Size(200, 300), 2, Size(100, 50))->getInnerContainerSize(),
              Size(200, 300));
    EXPECT_EQ(makeList(ScrollView::Direction::HORIZONTAL, Size(200, 300), 0, Size(100, 50))->getInnerContainerSize(),
              Size(200, 300));
}

TEST_F(ListViewTest, GravityPlacesItemsAcrossTheList)
{
    struct Case {
        ScrollView::Direction direction;
        ListView::Gravity gravity;
        float left, bottom; // the middle item's boundaries
    };
    // Vertical: a 200 x 150 view with 100 x 50 items; horizontal: the same items side by side.
    const Case cases[] = {
        {ScrollView::Direction::VERTICAL, ListView::Gravity::LEFT, 0, 50},
        {ScrollView::Direction::VERTICAL, ListView::Gravity::RIGHT, 100, 50},
        {ScrollView::Direction::VERTICAL, ListView::Gravity::CENTER_HORIZONTAL, 50, 50},
        {ScrollView::Direction::HORIZONTAL, ListView::Gravity::TOP, 100, 100},
        {ScrollView::Direction::HORIZONTAL, ListView::Gravity::BOTTOM, 100, 0},
        {ScrollView::Direction::HORIZONTAL, ListView::Gravity::CENTER_VERTICAL, 100, 50},
    };
    for (const Case& c : cases) {
        ListView* list = makeList(c.direction, Size(200, 150), 3, Size(100, 50));
        list->setGravity(c.gravity);
        list->doLayout();
        EXPECT_FLOAT_EQ(list->getItem(1)->getLeftBoundary(), c.left) << static_cast<int>(c.gravity);
        EXPECT_FLOAT_EQ(list->getItem(1)->getBottomBoundary(), c.bottom) << static_cast<int>(c.gravity);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, AHorizontalListRunsLeftToRightWithItsPaddings)
{
    ListView* list = makeList(ScrollView::Direction::HORIZONTAL, Size(120, 100), 3, Size(40, 50));
    list->setItemsMargin(10);
    list->setPadding(3, 0, 4, 0);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize(), Size(147, 100)); // 10 * 2 + 3 + 4 + 3 * 40
    const float lefts[] = {3, 53, 103};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(list->getItem(i)->getLeftBoundary(), lefts[i]) << i;
    EXPECT_EQ(list->getLayoutType(), Layout::Type::HORIZONTAL);
}

TEST_F(ListViewTest, InsertingAndRemovingItemsKeepsTheOrderAndTheSelection)
{
    struct Case {
        const char* name;
        std::function<void(ListView*)> change;
        std::string items;
        ssize_t selected;
    };
    // Each case starts from items "abcd" with "c" (index 2) selected; the model is "m".
    const Case cases[] = {
        {"insert before the selection", [](ListView* l) { l->insertCustomItem(item("x"), 1); }, "axbcd", 3},
        {"insert at the selection", [](ListView* l) { l->insertCustomItem(item("x"), 2); }, "abxcd", 3},
        {"insert after the selection", [](ListView* l) { l->insertCustomItem(item("x"), 3); }, "abcxd", 2},
        {"insert at the end", [](ListView* l) { l->insertCustomItem(item("x"), 4); }, "abcdx", 2},
        {"insert past the end", [](ListView* l) { l->insertCustomItem(item("x"), 5); }, "abcd", 2},
        {"insert before the start", [](ListView* l) { l->insertCustomItem(item("x"), -1); }, "abcd", 2},
        {"remove before the selection", [](ListView* l) { l->removeItem(0); }, "bcd", 1},
        {"remove the selection", [](ListView* l) { l->removeItem(2); }, "abd", -1},
        {"remove after the selection", [](ListView* l) { l->removeItem(3); }, "abc", 2},
        {"remove out of range", [](ListView* l) { l->removeItem(9); }, "abcd", 2},
        {"remove the last", [](ListView* l) { l->removeLastItem(); }, "abc", 2},
        {"remove a widget", [](ListView* l) { l->removeChild(l->getItem(1)); }, "acd", 1},
        {"insert the model", [](ListView* l) { l->insertDefaultItem(0); }, "mabcd", 3},
        {"push the model", [](ListView* l) { l->pushBackDefaultItem(); }, "abcdm", 2},
        {"push a widget", [](ListView* l) { l->pushBackCustomItem(item("x")); }, "abcdx", 2},
        {"add a widget", [](ListView* l) { l->addChild(item("x")); }, "abcdx", 2},
        {"add a plain node", [](ListView* l) { l->addChild(Node::create()); }, "abcd", 2},
        {"remove all", [](ListView* l) { l->removeAllItems(); }, "", -1},
    };
    for (const Case& c : cases) {
        ListView* list = ListView::create();
        list->setContentSize(Size(200, 100));
        list->setItemsMargin(5);
        list->setItemModel(item("m"));
        for (const char* n : {"a", "b", "c", "d"})
            list->pushBackCustomItem(item(n));
        list->setCurSelectedIndex(2);
        add(list);
        c.change(list);
        EXPECT_EQ(names(list), c.items) << c.name;
        EXPECT_EQ(list->getCurSelectedIndex(), c.selected) << c.name;
        // A layout pass stacks the items in list order.
        list->requestDoLayout();
        list->doLayout();
        float top = list->getInnerContainerSize().height;
        for (Widget* w : list->getItems()) {
            EXPECT_FLOAT_EQ(w->getTopBoundary(), top) << c.name << " item " << w->getName();
            top = w->getBottomBoundary() - 5;
        }
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, JumpingAndScrollingToAnItemPutsItsAnchorOnTheViewsPoint)
{
    // A 200 x 200 view over ten 50-point items: item i spans 450 - 50 i .. 500 - 50 i.
    struct Case {
        const char* name;
        bool bounce;
        ssize_t index;
        Vec2 ratio, anchor;
        float y;
    };
    const Case cases[] = {
        {"middle item centred", false, 5, {0.5f, 0.5f}, {0.5f, 0.5f}, 100 - 225},
        {"last item on the bottom", false, 9, {0.5f, 0}, {0.5f, 0}, 0},
        {"item 3's top on the top", false, 3, {0.5f, 1}, {0.5f, 1}, 200 - 350},
        {"first item centred, held at the edge", false, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, -300},
        {"first item centred with bounce", true, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, 100 - 475},
    };
    ListView* list = makeList(ScrollView::Direction::VERTICAL, Size(200, 200), 10, Size(200, 50));
    for (const Case& c : cases) {
        list->setBounceEnabled(c.bounce);
        list->jumpToBottom();
        list->jumpToItem(c.index, c.ratio, c.anchor);
        EXPECT_FLOAT_EQ(y(list), c.y) << c.name;
        list->setBounceEnabled(false);
        list->jumpToBottom();
        list->scrollToItem(c.index, c.ratio, c.anchor, 0.5f);
        run(0.55);
        if (!c.bounce) {
            EXPECT_NEAR(y(list), c.y, kPointTolerance) << c.name << " scrolled";
        }
    }
    list->jumpToBottom();
    list->scrollToItem(10, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    list->jumpToItem(-1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(y(list), 0);
    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(10), nullptr);
    EXPECT_EQ(list->getIndex(item("stranger")), -1);
    EXPECT_EQ(list->getIndex(nullptr), -1);
}

TEST_F(ListViewTest, ATapSelectsTheItemAndADragDoesNotEndTheSelection)
{
    ListView* list = makeList(ScrollView::Direction::VERTICAL, Size(200, 200), 6, Size(200, 50));
    for (Widget* w : list->getItems())
        w->setTouchEnabled(true);
    // A touchable button inside item 2 selects item 2.
    Widget* inner = Widget::create();
    inner->ignoreContentAdaptWithSize(false);
    inner->setContentSize(Size(40, 40));
    inner->setPosition(Vec2(100, 25));
    inner->setTouchEnabled(true);
    list->getItem(2)->addChild(inner);
    rooktest::Trace selections;
    list->addEventListener([&selections](Ref*, ListView::EventType type) {
        selections.push_back(type == ListView::EventType::SELECTION_STARTED ? "started" : "ended");
    });
    step();

    // The container's top shows: item i spans world y 250 - 50 i .. 300 - 50 i.
    tap(200, 225);
    EXPECT_EQ(selections, (rooktest::Trace{"started", "ended"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);

    selections.clear();
    tap(200, 175);
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
    EXPECT_EQ(selections, (rooktest::Trace{"started", "ended"}));

    selections.clear();
    began(150, 275);
    moved(150, 285);
    moved(150, 295);
    ended(150, 295);
    EXPECT_EQ(selections, (rooktest::Trace{"started"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 0);
    EXPECT_NEAR(y(list), -100 + 20, kPointTolerance);

    selections.clear();
    list->setCurSelectedIndex(4);
    list->setCurSelectedIndex(9);
    EXPECT_EQ(selections, (rooktest::Trace{"ended"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 4);
}

TEST_F(ListViewTest, MagneticCentreSnapsTheNearestItemIntoTheMiddle)
{
    // Ten 50-point items in a 200-point view: item i's centre is at container y 475 - 50 i, and
    // the container rests with an item centred when (100 - y - 475) is a multiple of 50.
    ListView* list = makeList(ScrollView::Direction::VERTICAL, Size(200, 200), 10, Size(200, 50));
    auto centred = [this, list]() { return std::fmod(std::abs(100 - y(list) - 475), 50.0f); };

    // At the top the view's centre (container y 400) lies between items 1 and 2: the lower
    // index wins, and the content may leave the top edge to centre it.
    list->setMagneticType(ListView::MagneticType::CENTER);
    run(1.05);
    EXPECT_NEAR(y(list), 100 - 425, kPointTolerance);

    // The first item may come to the centre: the edge gives way by half the free space.
    list->jumpToItem(0, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(y(list), 100 - 475);

    // A slow drag of 30 points up settles on the item nearest the centre.
    list->jumpToItem(1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    drag(Vec2(200, 150), Vec2(200, 180), 3, 0.2);
    ASSERT_TRUE(list->isAutoScrolling());
    run(1.05);
    EXPECT_NEAR(y(list), 100 - 375, kPointTolerance);

    // A short fling of 20 points in 85 ms would carry the content 165 points further, to
    // y = -140; it ends instead with the item nearest that landing point (item 5) centred.
    list->jumpToItem(1, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    drag(Vec2(200, 150), Vec2(200, 170), 4, 1.0 / 60.0);
    ASSERT_TRUE(list->isAutoScrolling());
    for (int i = 0; i < 600 && list->isAutoScrolling(); ++i)
        step();
    EXPECT_NEAR(y(list), 100 - 225, 0.05);

    // A long fling runs into the last item's resting place and stops there, centred too.
    drag(Vec2(200, 110), Vec2(200, 190), 4, 1.0 / 60.0);
    for (int i = 0; i < 600 && list->isAutoScrolling(); ++i)
        step();
    EXPECT_NEAR(y(list), 100 - 25, 0.05);
    EXPECT_NEAR(centred(), 0, 0.05);
}

TEST_F(ListViewTest, DirectionChangesTheLayoutTypeAndWhichEndsCanBeAsked)
{
    ListView* list = makeList(ScrollView::Direction::VERTICAL, Size(200, 200), 3, Size(100, 100));
    EXPECT_EQ(list->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_NE(list->getTopmostItemInCurrentView(), nullptr);
    EXPECT_EQ(list->getLeftmostItemInCurrentView(), nullptr);
    list->setDirection(static_cast<ScrollView::Direction>(5));
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL);
    list->setDirection(ScrollView::Direction::BOTH);
    EXPECT_EQ(list->getLayoutType(), Layout::Type::VERTICAL);
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_EQ(list->getTopmostItemInCurrentView(), nullptr);
    EXPECT_EQ(list->getBottommostItemInCurrentView(), nullptr);
    list->requestDoLayout();
    list->doLayout();
    EXPECT_EQ(list->getLeftmostItemInCurrentView(), list->getItem(0));
    EXPECT_EQ(list->getRightmostItemInCurrentView(), list->getItem(1));
    EXPECT_EQ(ListView::create()->getCenterItemInCurrentView(), nullptr);
}

TEST_F(ListViewTest, AClonedListHasCopiesOfTheItemsAndTheSpacing)
{
    ListView* list = makeList(ScrollView::Direction::VERTICAL, Size(200, 100), 3, Size(200, 40));
    list->setItemsMargin(6);
    list->setGravity(ListView::Gravity::RIGHT);
    list->setItemModel(item("m"));
    auto* copy = static_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "ListView");
    EXPECT_EQ(names(copy), "012");
    EXPECT_NE(copy->getItem(0), list->getItem(0));
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 6);
    EXPECT_EQ(copy->getGravity(), ListView::Gravity::RIGHT);
    copy->pushBackDefaultItem();
    EXPECT_EQ(names(copy), "012m");
    copy->doLayout();
    EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 6 * 3 + 40 * 3 + 50));
}
