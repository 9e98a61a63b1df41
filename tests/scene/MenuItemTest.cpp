// Menu items: the sprite and image items switching their images (drawn on the real GL and
// read back), and the toggle cycling its sub-items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/menu/MenuItemSprite.h"
#include "rook/scene/menu/MenuItemToggle.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// Checks how menu items pick the child to show: sprite and image items by their state, toggles by
// an index that each activation moves on. Most tests need no scene and read visibility, children
// and sizes straight from the nodes. The image test runs a scene, draws a frame after each change
// and reads pixels back, because visibility flags alone don't prove what reaches the screen. Its
// pictures are written to a temporary directory that lives as long as the fixture, and its touches
// share one finger, so that a release belongs to the press before it.
class MenuItemTest : public rooktest::DirectorFixture {
protected:
    void TearDown() override
    {
        // Most tests never run a scene, so there may be none here. Where there is one, its items
        // go before the base tear-down, as their callbacks refer to locals of the finished test
        // body.
        if (Scene* scene = director->getRunningScene())
            scene->removeAllChildren();
        DirectorFixture::TearDown();
    }

    // Stands for an image wherever only size, visibility and parent matter; no texture is loaded.
    // Giving each image its own size lets a test tell which of them sized the item.
    static Node* image(float width, float height)
    {
        Node* node = Node::create();
        node->setContentSize(Size(width, height));
        return node;
    }

    // An opaque single-colour PNG of 40 x 20 pixels.
    std::string writePng(const std::string& name, RGBA colour)
    {
        return rooktest::writePaintedPng(dir, name, 40, 20, [colour](int, int) { return colour; });
    }

    void touch(EventTouch::EventCode code, float x, float y)
    {
        // The same touch object serves the press and the release, since both have to belong to one
        // gesture for the menu to turn them into a click.
        rooktest::injectTouch(finger, code, x, y, static_cast<float>(kViewHeight));
    }

    // Reads the frame drawn last, so a change to an item shows here only after another call to
    // frame.
    void expectPixel(int x, int y, RGBA expected)
    {
        const RGBA actual = pixel(x, y);
        // Opaque texels drawn unscaled: only rounding in the blend stage may differ.
        EXPECT_TRUE(rooktest::near(actual, expected, 2)) << actual << " expected " << expected;
    }

    rooktest::TempDir dir;
    Touch finger;
};

// Gives the flags in the order normal, selected, disabled. A missing image counts as false, just
// like a hidden one, so tests that care about the difference also check the pointer or the number
// of children.
std::vector<bool> visibility(MenuItemSprite* item)
{
    return {item->getNormalImage() && item->getNormalImage()->isVisible(),
            item->getSelectedImage() && item->getSelectedImage()->isVisible(),
            item->getDisabledImage() && item->getDisabledImage()->isVisible()};
}

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

} // namespace

TEST_F(MenuItemTest, SpriteItemShowsOneImagePerState)
{
    MenuItemSprite* item = MenuItemSprite::create(image(60, 30), image(10, 10), image(20, 20));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 30)) << "the normal image gives the size";
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(item->getNormalImage()->getAnchorPoint(), Vec2(0, 0));
    // All three images are children from the start. A change of state only switches which one is
    // visible, so this count doesn't depend on the state.
    EXPECT_EQ(item->getChildrenCount(), 3u);
    EXPECT_EQ(visibility(item), (std::vector<bool>{true, false, false}));

    item->selected();
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(visibility(item), (std::vector<bool>{false, true, false}));
    item->unselected();
    EXPECT_EQ(visibility(item), (std::vector<bool>{true, false, false}));

    item->setEnabled(false);
    // The disabled image takes the place of the normal one instead of lying over it: exactly one
    // flag is true in each state.
    EXPECT_EQ(visibility(item), (std::vector<bool>{false, false, true}));
    item->setEnabled(true);
    EXPECT_EQ(visibility(item), (std::vector<bool>{true, false, false}));

    // Without a selected image the normal one stays while selected; without a disabled image
    // the normal one shows while disabled.
    MenuItemSprite* plain = MenuItemSprite::create(image(60, 30), nullptr);
    plain->selected();
    EXPECT_EQ(visibility(plain), (std::vector<bool>{true, false, false}));
    plain->unselected();
    // Unselected first, so that the normal image seen afterwards comes from the disabled state and
    // not from a selection still in force.
    plain->setEnabled(false);
    EXPECT_EQ(visibility(plain), (std::vector<bool>{true, false, false}));
}

TEST_F(MenuItemTest, ReplacingImagesSwapsTheChildren)
{
    MenuItemSprite* item = MenuItemSprite::create(image(60, 30), image(10, 10));
    Node* oldSelected = item->getSelectedImage();
    // The item drops this image when it is replaced. Without a reference of its own the test could
    // not ask the old image for its parent afterwards.
    oldSelected->retain();

    Node* newNormal = image(80, 50);
    item->setNormalImage(newNormal);
    EXPECT_EQ(item->getNormalImage(), newNormal);
    // The item must follow the new normal image from 60 x 30 to 80 x 50, or touches would be
    // tested against the old area.
    EXPECT_EQ(item->getContentSize(), Size(80, 50));

    Node* newSelected = image(5, 5);
    item->setSelectedImage(newSelected);
    EXPECT_EQ(oldSelected->getParent(), nullptr) << "the old image was removed";
    EXPECT_EQ(newSelected->getParent(), item);
    EXPECT_EQ(item->getContentSize(), Size(80, 50)) << "only the normal image sizes the item";
    // One normal and one selected image: the replaced ones must not stay behind as hidden
    // children.
    EXPECT_EQ(item->getChildrenCount(), 2u);
    oldSelected->release();

    item->setDisabledImage(image(7, 7));
    // Null empties the slot. The child added by the line before has to go too, which brings the
    // count from three back to two.
    item->setDisabledImage(nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 2u);
}

TEST_F(MenuItemTest, SettingAnImageAgainOrOneWithAParentChangesNothing)
{
    MenuItemSprite* item = MenuItemSprite::create(image(60, 30), image(10, 10), image(20, 20));
    Node* normal = item->getNormalImage();
    Node* selected = item->getSelectedImage();
    Node* disabled = item->getDisabledImage();
    // Disabled beforehand, so that a setter that wrongly shows the image it is given would be
    // noticed in the visibility check below.
    item->setEnabled(false);

    Node* elsewhere = image(1, 1);
    Node* owner = Node::create();
    owner->addChild(elsewhere);

    // The same image again, an image of another slot, and one owned by another node.
    item->setNormalImage(normal);
    // The item's own images already have it as their parent, so none of these calls may take
    // effect. Removing the old image before looking at the new one would be harmful here: for the
    // same image it could drop the last reference to the node about to be added.
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setSelectedImage(disabled);
    item->setDisabledImage(selected);
    item->setSelectedImage(normal);
    item->setNormalImage(selected);
    item->setDisabledImage(elsewhere);

    EXPECT_EQ(item->getNormalImage(), normal);
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(item->getDisabledImage(), disabled);
    // The order is compared as well, so an image that was removed and added again would be noticed
    // even though the count stayed at three.
    EXPECT_EQ(item->getChildren(), (std::vector<Node*>{normal, selected, disabled}));
    EXPECT_EQ(elsewhere->getParent(), owner);
    EXPECT_EQ(visibility(item), (std::vector<bool>{false, false, true}));
    // Every image is still alive and in use.
    item->setEnabled(true);
    item->selected();
    EXPECT_EQ(visibility(item), (std::vector<bool>{false, true, false}));
}

TEST_F(MenuItemTest, ImageItemDrawsTheImageOfItsState)
{
    int clicks = 0;
    // Each state has its own colour, so one pixel in the middle tells which image was drawn.
    MenuItemImage* item = MenuItemImage::create(writePng("normal.png", kRed), writePng("selected.png", kGreen),
                                                writePng("disabled.png", kBlue), [&clicks](Ref*) { ++clicks; });
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    Scene* scene = Scene::create();
    // The null ends the list of items passed to the menu.
    scene->addChild(Menu::create(item, nullptr));
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    frame();

    // The item is centred on the screen, 40 x 20 pixels.
    const int cx = kViewWidth / 2, cy = kViewHeight / 2;
    // The half size is 20 x 10. An offset of (18, 8) is therefore just inside the item, while 22
    // to the left or 12 upwards is just outside and shows the black clear colour. Together the
    // four points pin down the position and size.
    expectPixel(cx, cy, kRed);
    expectPixel(cx - 18, cy + 8, kRed);
    expectPixel(cx - 22, cy, kBlack);
    expectPixel(cx, cy + 12, kBlack);

    // The touch selects the item, but the picture changes only with the next frame, so a frame is
    // drawn before each reading.
    touch(EventTouch::EventCode::BEGAN, cx + 10, cy);
    frame();
    expectPixel(cx, cy, kGreen);
    touch(EventTouch::EventCode::ENDED, cx + 10, cy);
    frame();
    expectPixel(cx, cy, kRed);
    EXPECT_EQ(clicks, 1);

    item->setEnabled(false);
    frame();
    expectPixel(cx, cy, kBlue);
    // A full press and release on the disabled item must change neither the image nor the number
    // of clicks, which stays at the one from before.
    touch(EventTouch::EventCode::BEGAN, cx, cy);
    touch(EventTouch::EventCode::ENDED, cx, cy);
    frame();
    expectPixel(cx, cy, kBlue);
    EXPECT_EQ(clicks, 1);

    // Sprite frames replace the images.
    auto* frameImage = Sprite::create(dir.path() + "selected.png");
    ASSERT_NE(frameImage, nullptr);
    // The item is still disabled, so this is the slot on show. The green picture is used because
    // the slot was blue until now and a replacement that failed would be seen.
    item->setDisabledSpriteFrame(
        SpriteFrame::createWithTexture(frameImage->getTexture(), Rect(0, 0, 40, 20)));
    frame();
    expectPixel(cx, cy, kGreen);
}

TEST_F(MenuItemTest, ImageItemWithoutLoadableFilesHasNoImages)
{
    // Creation without files still succeeds: the item exists and is enabled but has no children,
    // and images can be given to it later.
    MenuItemImage* empty = MenuItemImage::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNormalImage(), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->isEnabled());

    MenuItemImage* missing = MenuItemImage::create(dir.path() + "missing.png", writePng("s.png", kGreen));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getNormalImage(), nullptr);
    ASSERT_NE(missing->getSelectedImage(), nullptr);
    // The selected image did load and is 40 x 20, yet the size stays zero, because only the normal
    // image gives the size.
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    // A null frame on an empty slot must leave it empty and not create a sprite.
    missing->setNormalSpriteFrame(nullptr);
    EXPECT_EQ(missing->getNormalImage(), nullptr);
}

// ---- toggle ----

namespace {

// Makes sub-items that differ in size, so that the size of a toggle reveals which one it shows.
MenuItem* sized(float width, float height)
{
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(width, height));
    return item;
}

} // namespace

TEST_F(MenuItemTest, ToggleCyclesItsSubItems)
{
    int clicks = 0;
    MenuItem* a = sized(10, 20);
    MenuItem* b = sized(30, 40);
    MenuItem* c = sized(50, 60);
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback([&clicks](Ref*) { ++clicks; }, {a, b, c});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // Only the sub-item on show is a child; the toggle keeps the others in a list of its own.
    EXPECT_EQ(toggle->getChildren(), (std::vector<Node*>{a}));
    EXPECT_EQ(toggle->getContentSize(), Size(10, 20));
    // The sub-item is placed at half the toggle's size, and the toggle takes its size from it: 10
    // x 20 gives (5, 10), and 30 x 40 later gives (15, 20).
    EXPECT_EQ(a->getPosition(), Vec2(5, 10));

    std::vector<unsigned int> seen;
    // Four activations of three sub-items go once round and one further: from 0 to 1, 2, back to
    // 0, then 1.
    for (int i = 0; i < 4; ++i) {
        toggle->activate();
        seen.push_back(toggle->getSelectedIndex());
        // This stops the test if there is no child, as the next line reads the first one without
        // looking.
        ASSERT_EQ(toggle->getChildrenCount(), 1u);
        EXPECT_EQ(toggle->getChildren()[0], toggle->getSelectedItem());
    }
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0, 1}));
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(toggle->getSelectedItem(), b);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 40));
    EXPECT_EQ(b->getPosition(), Vec2(15, 20));

    // Selection goes to the current sub-item; enabling goes to all of them.
    toggle->selected();
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    toggle->unselected();
    EXPECT_FALSE(b->isSelected());
    // At this point only b is a child, so finding a and c disabled shows that the call goes
    // through the list of sub-items and not through the children.
    toggle->setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(c->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "a disabled toggle does not advance";
    EXPECT_EQ(clicks, 4);
}

TEST_F(MenuItemTest, ToggleRefusesIndicesWithoutASubItem)
{
    MenuItem* a = sized(10, 20);
    MenuItem* b = sized(30, 40);
    MenuItemToggle* toggle = MenuItemToggle::create(a);
    toggle->addSubItem(b);
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedItem(), b);

    // With two sub-items the valid indices are 0 and 1, so 2 is the first one past the end.
    // NO_SELECTION is refused in the same way, so it can't be used to clear a selection.
    toggle->setSelectedIndex(2);
    toggle->setSelectedIndex(MenuItemToggle::NO_SELECTION);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(toggle->getSelectedItem(), b);
    EXPECT_EQ(toggle->getChildren(), (std::vector<Node*>{b}));

    // One sub-item stays at 0.
    MenuItemToggle* single = MenuItemToggle::create(sized(5, 5));
    // The next index wraps at the number of sub-items: (0 + 1) % 1 = 0.
    single->activate();
    single->activate();
    EXPECT_EQ(single->getSelectedIndex(), 0u);
}

TEST_F(MenuItemTest, EmptyToggleHasNoSelectionUntilItGetsSubItems)
{
    int clicks = 0;
    MenuItemToggle* toggle = MenuItemToggle::create();
    ASSERT_NE(toggle, nullptr);
    toggle->setCallback([&clicks](Ref*) { ++clicks; });
    EXPECT_EQ(toggle->getSelectedItem(), nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), MenuItemToggle::NO_SELECTION);
    // With no sub-item to pass the calls on to, these must do nothing. The activation still runs
    // the callback, which accounts for the one click, and index 0 is refused because the list is
    // empty.
    toggle->selected();
    toggle->unselected();
    toggle->activate();
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getSelectedItem(), nullptr);
    EXPECT_EQ(clicks, 1);

    // The first activation after adding shows the first sub-item.
    MenuItem* a = sized(10, 10);
    toggle->addSubItem(a);
    // The step from NO_SELECTION must lead to 0, the only valid index here.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildren(), (std::vector<Node*>{a}));

    // Replacing the sub-items shows the first new one.
    MenuItem* b = sized(20, 20);
    MenuItem* c = sized(30, 30);
    // The toggle already holds a and shows it, and a is in the new list too. It has to survive the
    // exchange, leave the children and give way to b.
    toggle->setSubItems({b, a, c});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildren(), (std::vector<Node*>{b}));
    EXPECT_EQ(toggle->getSubItems().getData(), (std::vector<MenuItem*>{b, a, c}));
}

namespace {

// A sub-item with a timer, to see whether it was cleaned up.
class TickingItem : public MenuItem {
public:
    // The creation reference is handed to the autorelease pool. Once the pool is cleared, only
    // references taken by others keep the item alive, and the count below relies on that.
    static TickingItem* create()
    {
        auto* item = new TickingItem();
        item->initWithCallback(nullptr);
        item->autorelease();
        return item;
    }
    // Empty on purpose: the tests look at whether the timer is registered, not at what it does.
    void tick(float) {}
    bool ticking() const { return isScheduled(RK_SCHEDULE_SELECTOR(TickingItem::tick)); }
};

} // namespace

TEST_F(MenuItemTest, ToggleKeepsHiddenSubItemsAliveAndCleansThemUp)
{
    TickingItem* shown = TickingItem::create();
    TickingItem* hidden = TickingItem::create();
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(nullptr, {shown, hidden});
    // Taken before the pool is cleared, as the clearing would otherwise destroy the toggle and its
    // sub-items with it.
    toggle->retain();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The hidden sub-item is held by the toggle alone.
    EXPECT_EQ(hidden->getParent(), nullptr);
    // The pool has given up its reference and the hidden item has no parent, so the one left is
    // that of the toggle's list.
    EXPECT_EQ(hidden->getReferenceCount(), 1u);

    // No frame runs in this test, so the interval never elapses and only the registration counts.
    shown->schedule(RK_SCHEDULE_SELECTOR(TickingItem::tick), 1.0f);
    hidden->schedule(RK_SCHEDULE_SELECTOR(TickingItem::tick), 1.0f);
    ASSERT_TRUE(hidden->ticking());
    // A cleanup that went through the children alone would stop the timer of the shown item and
    // miss the hidden one, which is not a child.
    toggle->cleanup();
    EXPECT_FALSE(shown->ticking());
    EXPECT_FALSE(hidden->ticking()) << "cleanup reaches the sub-items that are not shown";
    // Gives back the reference taken above. The hidden item was held by the toggle alone, so
    // neither pointer may be used after this.
    toggle->release();
}
