// Label menu items on a running director: the zoom while selected (stepped by fixed frames),
// the disabled tint, text through the label, the system-font and character-map kinds (drawn
// and read back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Scene.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/label/LabelAtlas.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemAtlasFont.h"
#include "rook/scene/menu/MenuItemFont.h"
#include "rook/scene/menu/MenuItemLabel.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// Runs label menu items on a live scene and checks their scale, colour, text, size and children
// after each change of state. Set-up starts the director with a scene that holds one menu; most
// tests then build an item and act on it directly, and one goes through injected touches. A zoom
// advances only when frames are run, so the tests step it with frame or settle. The class-wide
// font and the script engine outlive a test, so the tests that change them put them back in their
// last lines.
class MenuItemLabelTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the lines below use the director it provides.
        rooktest::DirectorFixture::SetUp();
        scene = Scene::create();
        menu = Menu::create();
        scene->addChild(menu);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override
    {
        // The callbacks of the items hold references to locals of a test body that has already
        // returned, so the items are detached here and must not be activated any more.
        scene->removeAllChildren();
        DirectorFixture::TearDown();
    }

    // A label item on the running menu, its label 60 x 20 points.
    MenuItemLabel* labelItem(const MenuCallback& callback = nullptr)
    {
        // A plain node with a size is enough for a label here: zoom, tint and layout need no font,
        // and the 60 x 20 size is known exactly.
        Node* label = Node::create();
        label->setContentSize(Size(60, 20));
        MenuItemLabel* item = MenuItemLabel::create(label, callback);
        menu->addChild(item);
        return item;
    }

    // Lets every zoom run to its end (0.1 s at most).
    void settle()
    {
        // Twelve steps of 1/60 s make 0.2 s, twice the longest zoom, so rounding in the summed
        // steps can't leave a zoom unfinished.
        for (int i = 0; i < 12; ++i)
            frame(1.0 / 60.0);
    }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
};

} // namespace

TEST_F(MenuItemLabelTest, SelectionZoomsInAndOutAroundTheRestingScale)
{
    MenuItemLabel* item = labelItem();
    EXPECT_EQ(item->getContentSize(), Size(60, 20)) << "the label gives the size";
    EXPECT_EQ(item->getLabel()->getAnchorPoint(), Vec2(0, 0));
    // A resting scale other than 1 shows that the zoom multiplies it: the target is 2.0 x 1.2 =
    // 2.4, and unselecting must come back to 2.0, not to 1.0.
    item->setScale(2.0f);

    item->selected();
    EXPECT_TRUE(item->isSelected());
    ASSERT_NE(item->getActionByTag(MenuItemLabel::ZOOM_ACTION_TAG), nullptr);
    // The two frames have to end inside the zoom, so that the scale is caught strictly between its
    // start and its target.
    frame();
    frame();
    const float midway = item->getScale();
    EXPECT_GT(midway, 2.0f);
    EXPECT_LT(midway, 2.4f);

    // Selected again while zooming: the resting scale stays 2, not the scale reached so far.
    item->selected();
    // Had the second call taken the scale reached so far as the resting one, say 2.2, the zoom
    // would end at 2.2 x 1.2 = 2.64 instead of 2.4.
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    // A finished zoom no longer answers to its tag, so looking up the tag tells whether one is
    // still running.
    EXPECT_EQ(item->getActionByTag(MenuItemLabel::ZOOM_ACTION_TAG), nullptr);

    item->unselected();
    EXPECT_FALSE(item->isSelected());
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
}

TEST_F(MenuItemLabelTest, ActivationStopsTheZoomAndRestoresTheRestingScale)
{
    int clicks = 0;
    MenuItemLabel* item = labelItem([&clicks](Ref*) { ++clicks; });
    item->selected();
    frame();
    frame();
    item->activate();
    EXPECT_EQ(clicks, 1);
    // No frame runs between the activation and this check, so the resting scale must be set at
    // once and not reached by a zoom out.
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(item->getActionByTag(MenuItemLabel::ZOOM_ACTION_TAG), nullptr);
}

TEST_F(MenuItemLabelTest, TouchedThroughTheMenuItZoomsThenActivatesOnce)
{
    int clicks = 0;
    MenuItemLabel* item = labelItem([&clicks](Ref*) { ++clicks; });
    Touch finger;
    const float cx = kViewWidth / 2.0f, cy = kViewHeight / 2.0f;
    // The item is 60 points wide around the centre of the view, so it reaches 30 points to each
    // side and a touch 25 points off the centre still hits it.
    rooktest::injectTouch(finger, EventTouch::EventCode::BEGAN, cx + 25, cy, kViewHeight);
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    rooktest::injectTouch(finger, EventTouch::EventCode::ENDED, cx + 25, cy, kViewHeight);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    // Letting more time pass shows that the release left no zoom behind that would move the scale
    // away from 1, and that no second click follows.
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuItemLabelTest, DisabledItemIsTintedAndDoesNothing)
{
    auto* engine = new test::RecordingScriptEngine();
    // The manager is shared by the whole process. The engine is taken out again at the end of the
    // test, so that later tests don't report their events to it.
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    int clicks = 0;
    MenuItemLabel* item = labelItem([&clicks](Ref*) { ++clicks; });
    item->setColor(Color3B(10, 200, 30));
    EXPECT_EQ(item->getDisabledColor(), Color3B(126, 126, 126));

    // The item takes the disabled colour; its label, white itself, shows it.
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(126, 126, 126));
    EXPECT_EQ(item->getLabel()->getColor(), Color3B::WHITE);
    // The displayed colour combines the label's own colour with that of the item: 255 x 126 / 255
    // = 126 in each channel.
    EXPECT_EQ(item->getLabel()->getDisplayedColor(), Color3B(126, 126, 126));
    // Disabling twice must not store the grey as the colour to restore; otherwise enabling would
    // bring back (126, 126, 126) instead of (10, 200, 30).
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(126, 126, 126));
    // Emptied here so that the list holds just what the following calls on the disabled item
    // report, which must be nothing.
    engine->eventTypes.clear();
    item->selected();
    item->activate();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getActionByTag(MenuItemLabel::ZOOM_ACTION_TAG), nullptr);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(engine->eventTypes.empty());

    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), Color3B(10, 200, 30));
    EXPECT_EQ(item->getLabel()->getDisplayedColor(), Color3B(10, 200, 30));

    // An item without a label is tinted all the same.
    MenuItemLabel* bare = MenuItemLabel::create(nullptr);
    bare->setEnabled(false);
    EXPECT_EQ(bare->getColor(), Color3B(126, 126, 126));
    bare->setEnabled(true);
    EXPECT_EQ(bare->getColor(), Color3B::WHITE);
    item->activate();
    EXPECT_EQ(clicks, 1);
    // The list was last cleared before the disabled calls, so a single entry also proves that
    // enabling, disabling and the bare item reported nothing.
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kMenuClickedEvent}));
    // Done while the engine is still set, so that TearDown finds no children left to remove after
    // the engine is gone.
    scene->removeAllChildren();
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(MenuItemLabelTest, TextGoesThroughTheLabel)
{
    Label* label = Label::createWithSystemFont("Go", "DejaVu Sans", 20);
    MenuItemLabel* item = MenuItemLabel::create(label);
    EXPECT_EQ(item->getString(), "Go");
    const float shortWidth = item->getContentSize().width;
    // The item has to take over the label's new size as well as the text, or its touch area would
    // stay as wide as "Go".
    item->setString("Go further");
    EXPECT_EQ(label->getString(), "Go further");
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    EXPECT_GT(item->getContentSize().width, shortWidth);

    // A label without text keeps the item as it is.
    MenuItemLabel* plain = labelItem();
    plain->setString("ignored");
    EXPECT_EQ(plain->getString(), "");
    EXPECT_EQ(plain->getContentSize(), Size(60, 20));
}

TEST_F(MenuItemLabelTest, ReplacingTheLabelKeepsOneLabelChild)
{
    MenuItemLabel* item = labelItem();
    Node* first = item->getLabel();
    // Replacing the label below makes the item let go of this node. The extra reference keeps it
    // valid for the later look at its parent, and is given back at the end.
    first->retain();

    // The same label must be neither added twice nor removed and lost; the list of children shows
    // both.
    item->setLabel(first); // the same label again
    EXPECT_EQ(item->getLabel(), first);
    EXPECT_EQ(item->getChildren(), (std::vector<Node*>{first}));

    Node* owned = Node::create();
    Node* owner = Node::create();
    owner->addChild(owned);
    // A node has one parent at a time, so the item refuses this label and keeps the one it has,
    // rather than taking the node from its owner.
    item->setLabel(owned); // one with a parent
    EXPECT_EQ(item->getLabel(), first);
    EXPECT_EQ(owned->getParent(), owner);

    Node* second = Node::create();
    second->setContentSize(Size(30, 10));
    item->setLabel(second);
    EXPECT_EQ(item->getChildren(), (std::vector<Node*>{second}));
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 10));
    first->release();
}

TEST_F(MenuItemLabelTest, FontItemsTakeTheClassWideFontWhenMade)
{
    // These defaults hold only while no earlier test in the process has left other values, which
    // is why the last two lines set them again.
    EXPECT_EQ(MenuItemFont::getFontSize(), 32);
    EXPECT_EQ(MenuItemFont::getFontName(), "Marker Felt");
    MenuItemFont* before = MenuItemFont::create("Start");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getFontSizeObj(), 32);
    EXPECT_EQ(before->getString(), "Start");
    auto* label = dynamic_cast<Label*>(before->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(before->getContentSize(), label->getContentSize());
    EXPECT_GT(before->getContentSize().height, 0.0f);

    // The class-wide values are read when an item is created, so this change reaches the next item
    // but not the one already made.
    MenuItemFont::setFontSize(24);
    MenuItemFont::setFontName("DejaVu Sans");
    MenuItemFont* after = MenuItemFont::create("Start");
    EXPECT_EQ(after->getFontSizeObj(), 24);
    EXPECT_EQ(after->getFontNameObj(), "DejaVu Sans");
    EXPECT_EQ(before->getFontSizeObj(), 32) << "existing items keep their font";
    EXPECT_EQ(before->getFontNameObj(), "Marker Felt");
    EXPECT_LT(after->getContentSize().height, before->getContentSize().height);

    // Per item: the label follows and the item takes its new size.
    const float small = after->getContentSize().height;
    after->setFontSizeObj(48);
    EXPECT_EQ(after->getFontSizeObj(), 48);
    EXPECT_GT(after->getContentSize().height, small);
    EXPECT_EQ(after->getContentSize(), after->getLabel()->getContentSize());
    after->setFontNameObj("DejaVu Serif");
    EXPECT_EQ(after->getFontNameObj(), "DejaVu Serif");
    EXPECT_EQ(after->getContentSize(), after->getLabel()->getContentSize());

    MenuItemFont::setFontSize(32);
    MenuItemFont::setFontName("Marker Felt");
}

TEST_F(MenuItemLabelTest, AtlasFontItemDrawsItsCharacters)
{
    // A character map of four 10 x 10 glyphs, '0' to '3': red, green, blue, white.
    const RGBA glyphs[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    rooktest::TempDir dir;
    // Integer division of the column picks the glyph: columns 0 to 9 give index 0, 10 to 19 index
    // 1, and so on up to 39, which gives 3.
    const std::string path =
        rooktest::writePaintedPng(dir, "digits.png", 40, 10, [&glyphs](int x, int) { return glyphs[x / 10]; });

    int clicks = 0;
    // The map starts at '0', so '2' is glyph 2, blue, and '1' is glyph 1, green. Two glyphs of 10
    // x 10 make the item 20 x 10.
    MenuItemAtlasFont* item = MenuItemAtlasFont::create("21", path, 10, 10, '0', [&clicks](Ref*) { ++clicks; });
    ASSERT_NE(item, nullptr);
    ASSERT_NE(dynamic_cast<LabelAtlas*>(item->getLabel()), nullptr);
    EXPECT_EQ(item->getString(), "21");
    EXPECT_EQ(item->getContentSize(), Size(20, 10));
    menu->addChild(item);
    frame();

    // The centred item spans cx - 10 to cx + 10. So cx - 5 falls in the middle of the first
    // character, cx + 5 in the middle of the second, and cx + 15 on the black background.
    const int cx = kViewWidth / 2, cy = kViewHeight / 2;
    // Opaque texels drawn unscaled: only rounding in the blend stage may differ.
    EXPECT_TRUE(rooktest::near(pixel(cx - 5, cy), glyphs[2], 2)) << pixel(cx - 5, cy);
    EXPECT_TRUE(rooktest::near(pixel(cx + 5, cy), glyphs[1], 2)) << pixel(cx + 5, cy);
    EXPECT_TRUE(rooktest::near(pixel(cx + 15, cy), RGBA{0, 0, 0, 255}, 2)) << pixel(cx + 15, cy);

    item->setString("300");
    EXPECT_EQ(item->getContentSize(), Size(30, 10));
    item->activate();
    EXPECT_EQ(clicks, 1);
}
