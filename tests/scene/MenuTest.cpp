// Menus on a running director: touches injected through the event dispatcher select and
// activate items (seen through the scene's camera), and the layouts place items where the
// menu's arithmetic says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Scene.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItem.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;

namespace {

// Drives a menu with two items from a single finger and reads the outcome back through click
// counters. SetUp builds the scene and runs one frame, so a test body starts with the menu already
// on screen; began, moved and ended then play one gesture through the dispatcher. Callbacks and
// the fallback listener write straight into the fixture's counters, so TearDown takes them out
// before the fixture goes. The layout fixture further down needs no scene: it aligns loose menus
// and compares child positions with worked numbers.
class MenuTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        rooktest::DirectorFixture::SetUp();
        // Fetched only after the base SetUp, which prepares the director used here and below.
        dispatcher = director->getEventDispatcher();
        // Items left and right of the screen's centre, 80 x 40 points each.
        left = makeItem(Vec2(-100, 0), &leftClicks);
        right = makeItem(Vec2(100, 0), &rightClicks);
        // The menu sits at the centre of the view, so item positions are offsets from it: (-100,
        // 0) lands at the screen point (leftX, cy).
        menu = Menu::create(left, right, nullptr);
        scene = Scene::create();
        scene->addChild(menu);
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override
    {
        // A fixed-priority listener belongs to no node, so clearing the scene would leave it
        // registered with a callback that points into this fixture.
        if (fallback)
            dispatcher->removeEventListener(fallback);
        director->getRunningScene()->removeAllChildren();
        DirectorFixture::TearDown();
    }

    // The callback keeps the raw counter pointer, so the counter must outlive the item. The item
    // reacts within 40 points to either side of its position and 20 above or below it.
    MenuItem* makeItem(const Vec2& position, int* clicks)
    {
        MenuItem* item = MenuItem::create([clicks](Ref*) { ++*clicks; });
        item->setContentSize(Size(80, 40));
        item->setPosition(position);
        return item;
    }

    // Sends one touch phase at a point given in GL coordinates (origin bottom left).
    void touch(EventTouch::EventCode code, float x, float y)
    {
        // The view height goes along because touches are injected with y counted from the top,
        // while the tests count it from the bottom.
        rooktest::injectTouch(finger, code, x, y, static_cast<float>(kViewHeight));
    }
    void began(float x, float y) { touch(EventTouch::EventCode::BEGAN, x, y); }
    void moved(float x, float y) { touch(EventTouch::EventCode::MOVED, x, y); }
    void ended(float x, float y) { touch(EventTouch::EventCode::ENDED, x, y); }

    // A listener behind every node that counts the touches reaching it.
    void listenBehind()
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            // Counting happens before the refusal, and returning false means this listener never
            // claims the touch: it sees the beginning of a gesture and nothing after it.
            ++fallbackBegan;
            return false;
        };
        // A positive fixed priority comes after the scene graph's listeners, so a touch swallowed
        // by the menu never gets this far.
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        fallback = listener;
    }

    // Screen points of the two items' centres.
    const float cx = kViewWidth / 2.0f, cy = kViewHeight / 2.0f;
    // Must stay below cx and cy: members are initialised in declaration order and these two read
    // cx.
    const float leftX = cx - 100, rightX = cx + 100;

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItem* left = nullptr;
    MenuItem* right = nullptr;
    int leftClicks = 0;
    int rightClicks = 0;
    Touch finger;
    EventListener* fallback = nullptr;
    int fallbackBegan = 0;
};

} // namespace

TEST_F(MenuTest, TouchOnItemSelectsItAndLiftingActivatesItOnce)
{
    EXPECT_EQ(menu->getContentSize(), Size(kViewWidth, kViewHeight));
    EXPECT_EQ(menu->getPosition(), Vec2(cx, cy));
    EXPECT_EQ(menu->getChildren(), (std::vector<Node*>{left, right}));
    // Items get rising local z orders from 0 in the order they were passed, which also keeps the
    // child order stable.
    EXPECT_EQ(right->getLocalZOrder(), 1);

    // 30 and 15 points off the centre is still inside the item's half extents of 40 and 20. The
    // move below goes to the opposite corner, so the whole area counts and not just the starting
    // point.
    began(leftX + 30, cy - 15);
    EXPECT_TRUE(left->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), left);
    EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH);
    moved(leftX - 30, cy + 15); // still on the item
    EXPECT_TRUE(left->isSelected());
    EXPECT_EQ(leftClicks, 0);

    ended(leftX - 30, cy + 15);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    // The ended touch is forgotten: another end delivers nothing.
    ended(leftX, cy);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(MenuTest, DraggingOffEveryItemCancelsTheClick)
{
    listenBehind();
    began(rightX, cy);
    EXPECT_EQ(fallbackBegan, 0) << "a claimed touch is swallowed";
    // The centre is 100 points from both items, well past their half width of 40, so nothing is
    // hit here.
    moved(cx, cy); // between the items
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    ended(cx, cy);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
}

TEST_F(MenuTest, DraggingOntoAnotherItemMovesTheSelection)
{
    began(leftX, cy);
    // The click goes to the item under the finger at the end, not to the one where the touch
    // began.
    moved(rightX, cy);
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    ended(rightX, cy);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_FALSE(right->isSelected());
}

TEST_F(MenuTest, CancelledTouchUnselectsWithoutActivating)
{
    began(leftX, cy);
    touch(EventTouch::EventCode::CANCELLED, leftX, cy);
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // The menu takes the next touch.
    began(rightX, cy);
    ended(rightX, cy);
    EXPECT_EQ(rightClicks, 1);
}

TEST_F(MenuTest, TouchesOutsideItemsOrRefusedPassThroughToOtherListeners)
{
    listenBehind();
    Node* parent = Node::create();
    scene->addChild(parent);

    // One way for the menu to refuse a touch: set brings the state about and reset undoes it, so
    // that the next row starts from a menu that works.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> reset;
    };
    const std::vector<Case> cases = {
        {"no item under the touch", [] {}, [] {}},
        {"disabled item", [&] { left->setEnabled(false); }, [&] { left->setEnabled(true); }},
        {"invisible item", [&] { left->setVisible(false); }, [&] { left->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"invisible menu", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"menu under an invisible parent",
         [&] {
             // Removal drops the parent's reference, so the extra one keeps the menu alive until
             // the new parent holds it. reset does not move the menu back; the final touch still
             // hits because the parent sits at the origin and is visible again.
             menu->retain();
             menu->removeFromParentAndCleanup(false);
             parent->addChild(menu);
             menu->release();
             parent->setVisible(false);
         },
         [&] { parent->setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        fallbackBegan = 0;
        // Wrapped in a string so that the text is compared and not the two pointers. This row
        // alone touches 100 points above the centre, where there is no item; the others aim
        // straight at the left one.
        const bool onItem = std::string(c.what) != "no item under the touch";
        began(onItem ? leftX : cx, onItem ? cy : cy + 100);
        ended(onItem ? leftX : cx, onItem ? cy : cy + 100);
        // Exactly one: the refused beginning passes through, and the end that follows is not
        // counted.
        EXPECT_EQ(fallbackBegan, 1);
        EXPECT_EQ(leftClicks, 0);
        EXPECT_FALSE(left->isSelected());
        EXPECT_EQ(menu->getState(), Menu::State::WAITING);
        c.reset();
    }
    // With everything restored the item takes touches again.
    began(leftX, cy);
    ended(leftX, cy);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(MenuTest, DisabledItemIsSkippedForAnEnabledOneBelowIt)
{
    // Two overlapping items: the earlier child wins unless it is disabled.
    right->setPosition(-80, 0);
    // Measured from the centre, the left item covers x from -140 to -60 and the moved right one
    // from -120 to -40, so a touch at -70 lies in both.
    began(leftX + 30, cy);
    EXPECT_TRUE(left->isSelected());
    ended(leftX + 30, cy);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);

    left->setEnabled(false);
    began(leftX + 30, cy);
    ended(leftX + 30, cy);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
}

TEST_F(MenuTest, HitTestFollowsTheItemsTransform)
{
    // Scaled by 2 the item reaches 80 points from its centre.
    left->setScale(2.0f);
    Touch onItem;
    // This touch is never dispatched; it exists only to call the hit test directly, at a point
    // that would hit if a camera were given.
    onItem.setTouchInfo(2, leftX, cy);
    EXPECT_EQ(menu->getItemForTouch(&onItem, nullptr), nullptr) << "no camera, no hit";
    // 70 points from the centre misses the unscaled half width of 40 but lies within the scaled
    // 80.
    began(leftX - 70, cy);
    EXPECT_TRUE(left->isSelected());
    ended(leftX - 70, cy);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(MenuTest, LeavingTheSceneWhileTrackingResetsTheMenu)
{
    began(leftX, cy);
    ASSERT_TRUE(left->isSelected());
    menu->retain();
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    // Coming back to the scene must not revive the old gesture: the end sent below finds a waiting
    // menu and clicks nothing.
    scene->addChild(menu);
    menu->release();
    ended(leftX, cy);
    EXPECT_EQ(leftClicks, 0);
}

TEST_F(MenuTest, RemovingTheSelectedItemWhileTrackingClearsTheSelection)
{
    began(leftX, cy);
    // The menu may have held the last reference, so left is not read after this; the checks use
    // only the menu and the counters.
    menu->removeChild(left);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    moved(leftX + 1, cy);
    ended(leftX + 1, cy);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    began(rightX, cy);
    // The same through the other removal path, which must also drop the selected item. The move
    // and end that follow then run against a menu without children.
    menu->removeAllChildren();
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    moved(rightX + 1, cy);
    ended(rightX + 1, cy);
    EXPECT_EQ(rightClicks, 0);
}

TEST_F(MenuTest, CallbackRemovingItsMenuStillCompletesTheTouch)
{
    // Replaces the callback from makeItem, so it has to count for itself. It runs while the menu
    // is still handling the end of the touch, and it removes the very menu and item that are in
    // use.
    left->setCallback([this](Ref*) {
        ++leftClicks;
        menu->removeFromParent();
    });
    began(leftX, cy);
    ended(leftX, cy);
    EXPECT_EQ(leftClicks, 1);
    const auto& children = scene->getChildren();
    // Compares the pointer's value only; the menu may already be destroyed, so it must not be
    // dereferenced here.
    EXPECT_EQ(std::find(children.begin(), children.end(), menu), children.end());
}

TEST_F(MenuTest, ScriptItemsSendAClickEventOnlyWhenActivated)
{
    auto* engine = new test::RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    // Made after the engine is installed, unlike the two items from SetUp, so this one exists with
    // scripting in place from the start.
    MenuItem* scripted = makeItem(Vec2(0, 100), &leftClicks);
    menu->addChild(scripted);
    engine->eventTypes.clear(); // the item's entering

    began(cx, cy + 100);
    ended(cx, cy + 100);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kMenuClickedEvent}));

    engine->eventTypes.clear();
    scripted->setEnabled(false);
    // Called directly, without a touch, to show that activation itself checks the enabled flag:
    // neither the callback nor the script event fires.
    scripted->activate();
    EXPECT_EQ(leftClicks, 1);
    EXPECT_TRUE(engine->eventTypes.empty());
    // The nodes leave while the engine is still installed, and only then is it removed. TearDown
    // clears the scene again, which is harmless when it is empty.
    director->getRunningScene()->removeAllChildren();
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(MenuTest, Descriptions)
{
    menu->setTag(3);
    // The two descriptions differ in the case of the word tag, and the comparison is exact.
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = 3>");
    left->setTag(7);
    EXPECT_EQ(left->getDescription(), "<MenuItem | tag = 7>");
}

// ---- layouts ----

namespace {

// Menus here never join a scene; the factories hand them out autoreleased, so the tests do not
// release them.
class MenuLayoutTest : public rooktest::DirectorFixture {
protected:
    Menu* menuOf(const std::vector<Size>& sizes, const Size& menuSize)
    {
        Vector<MenuItem*> items;
        for (const Size& size : sizes) {
            MenuItem* item = MenuItem::create();
            item->setContentSize(size);
            item->setPosition(1000, 1000); // where refused layouts leave them
            items.pushBack(item);
        }
        Menu* menu = Menu::createWithArray(items);
        // Overrides the size the menu got on creation, so the grid numbers depend on the size
        // passed in and not on the view.
        menu->setContentSize(menuSize);
        return menu;
    }

    static std::vector<Vec2> positions(Menu* menu)
    {
        std::vector<Vec2> out;
        for (Node* child : menu->getChildren())
            out.push_back(child->getPosition());
        return out;
    }
};

} // namespace

TEST_F(MenuLayoutTest, VerticalAndHorizontalUseScaledSizesAndPadding)
{
    Menu* menu = menuOf({{50, 20}, {50, 20}, {50, 20}}, Size(480, 320));
    menu->alignItemsVertically();
    // The default padding is 5: the total is 3 * 20 + 2 * 5 = 70, so the top edge is at 35 and the
    // first centre at 35 - 10 = 25.
    EXPECT_EQ(positions(menu), (std::vector<Vec2>{{0, 25}, {0, 0}, {0, -25}}));

    menu->getChildren()[1]->setScale(2.0f); // 100 x 40
    menu->alignItemsVerticallyWithPadding(10);
    // Total 20 + 10 + 40 + 10 + 20 = 100.
    EXPECT_EQ(positions(menu), (std::vector<Vec2>{{0, 40}, {0, 0}, {0, -40}}));

    menu->alignItemsHorizontally();
    // Total 50 + 5 + 100 + 5 + 50 = 210.
    EXPECT_EQ(positions(menu), (std::vector<Vec2>{{-80, 0}, {0, 0}, {80, 0}}));
}

TEST_F(MenuLayoutTest, GridsPlaceItemsByTheirCounts)
{
    struct Case {
        const char* what;
        std::vector<Size> sizes;
        std::vector<int> counts;
        bool columns; // alignItemsInColumns, else alignItemsInRows
        std::vector<Vec2> expected;
    };
    // Odd sizes show where halves are cut to whole numbers: half of the 41 wide column counts as
    // 20, while half of an item's height of 31 stays 15.5.
    const Size a(41, 31), b(25, 11), c(30, 20);
    // In columns, a row of n items is split into n + 1 parts: two items in 480 stand 160 apart, at
    // -80 and 80. In rows, the first y is the column's height less half the menu's: two items 30
    // high give 30 + 5 + 30 = 65, and 65 - 160 = -95.
    const std::vector<Case> cases = {
        // Rows 35 high: total 65, y from 32; row widths 480/3 and 480/2.
        {"columns 2, 1", {{30, 30}, {30, 30}, {30, 30}}, {2, 1}, true, {{-80, 17}, {80, 17}, {0, -18}}},
        // Rows 31 and 20 high: total 56, y from 28.
        {"columns 1, 2, odd sizes", {a, b, c}, {1, 2}, true, {{0, 12.5f}, {-80, -13.5f}, {80, -18}}},
        // Columns 41 and 30 wide: total 81, x from -40; column heights 31 and 36.
        {"rows 1, 2, odd sizes", {a, b, c}, {1, 2}, false, {{-20, -129}, {21, -124}, {21, -145}}},
        {"rows 2, 1", {{40, 30}, {40, 30}, {40, 30}}, {2, 1}, false, {{-25, -95}, {-25, -135}, {20, -130}}},
        // More places than items: the last row or column is laid out as far as it goes.
        {"columns 2, 2 for three items", {{30, 30}, {30, 30}, {30, 30}}, {2, 2}, true,
         {{-80, 17}, {80, 17}, {-80, -18}}},
        {"columns 5 for two items", {{30, 30}, {30, 30}}, {5}, true, {{-160, 0}, {-80, 0}}},
        {"rows 2, 2 for three items", {{40, 30}, {40, 30}, {40, 30}}, {2, 2}, false,
         {{-25, -95}, {-25, -135}, {20, -130}}},
        // Counts that do not cover the items, or that are not positive, change nothing.
        {"columns 1, 1 for three items", {{30, 30}, {30, 30}, {30, 30}}, {1, 1}, true,
         {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
        {"rows 2 for three items", {{30, 30}, {30, 30}, {30, 30}}, {2}, false,
         {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
        {"columns without counts", {{30, 30}}, {}, true, {{1000, 1000}}},
        {"columns 0, 3", {{30, 30}, {30, 30}, {30, 30}}, {0, 3}, true, {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
        {"rows -1, 4", {{30, 30}, {30, 30}, {30, 30}}, {-1, 4}, false, {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh menu for each case, so the 1000, 1000 expected from refused counts cannot be
        // left over from an earlier layout.
        Menu* menu = menuOf(test.sizes, Size(480, 320));
        ValueVector counts;
        for (int count : test.counts)
            counts.push_back(Value(count));
        if (test.columns)
            menu->alignItemsInColumnsWithArray(counts);
        else
            menu->alignItemsInRowsWithArray(counts);
        EXPECT_EQ(positions(menu), test.expected);
    }
}

TEST_F(MenuLayoutTest, EmptyMenuLaysOutNothing)
{
    // With no children the layouts have no sizes to add up, and a count of 1 asks for more places
    // than there are items; all four calls must simply return.
    Menu* menu = Menu::create();
    ASSERT_NE(menu, nullptr);
    menu->alignItemsVertically();
    menu->alignItemsHorizontally();
    menu->alignItemsInColumns({1});
    menu->alignItemsInRows({1});
    EXPECT_EQ(menu->getChildrenCount(), 0u);
}
