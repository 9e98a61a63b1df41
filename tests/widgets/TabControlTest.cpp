// Tab controls on a running director: headers docked on each side and the containers beside
// them, a tapped header selecting its tab (drawn and read back), selection by code, removal, and
// the header titles' fonts.
#include <gtest/gtest.h>


#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/containers/TabControl.h"
#include "rook/widgets/containers/TabHeader.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;

namespace {

class TabControlTest : public rooktest::WidgetScene {
protected:
    // A 200 x 200 control centred at (300, 300) (it covers 200..400 on both axes) with `count`
    // tabs; container i is filled with colours[i]. Selection changes are recorded.
    TabControl* makeTabs(int count)
    {
        static const Color3B colours[] = {Color3B::RED, Color3B::GREEN, Color3B::BLUE, Color3B::WHITE};
        TabControl* tabs = TabControl::create();
        tabs->setPosition(Vec2(300, 300));
        tabs->setTabChangedEventListener([this](int index, int code) { changes.emplace_back(index, code); });
        for (int i = 0; i < count; ++i) {
            Layout* container = Layout::create();
            container->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            container->setBackGroundColor(colours[i % 4]);
            tabs->insertTab(i, TabHeader::create(), container);
        }
        add(tabs);
        return tabs;
    }

    std::vector<std::pair<int, int>> changes;
};

} // namespace

TEST_F(TabControlTest, HeadersLineTheDockedSideAndContainersFillTheRest)
{
    struct Case {
        TabControl::Dock dock;
        Vec2 anchor;
        Vec2 positions[3];
        Rect containers;
    };
    // Default 50 x 20 headers on a 200 x 200 control.
    const Case cases[] = {
        {TabControl::Dock::TOP, {0.5f, 0}, {{25, 180}, {75, 180}, {125, 180}}, {0, 0, 200, 180}},
        {TabControl::Dock::LEFT, {1, 0.5f}, {{50, 190}, {50, 170}, {50, 150}}, {50, 0, 150, 200}},
        {TabControl::Dock::BOTTOM, {0.5f, 1}, {{25, 20}, {75, 20}, {125, 20}}, {0, 20, 200, 180}},
        {TabControl::Dock::RIGHT, {0, 0.5f}, {{150, 190}, {150, 170}, {150, 150}}, {0, 0, 150, 200}},
    };
    TabControl* tabs = makeTabs(3);
    for (const Case& c : cases) {
        tabs->setHeaderDockPlace(c.dock);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs->getTabHeader(i)->getPosition(), c.positions[i]) << static_cast<int>(c.dock) << " " << i;
            EXPECT_EQ(tabs->getTabHeader(i)->getAnchorPoint(), c.anchor) << static_cast<int>(c.dock);
            EXPECT_EQ(tabs->getTabHeader(i)->getContentSize(), Size(50, 20));
            Layout* container = tabs->getTabContainer(i);
            EXPECT_EQ(Rect(container->getPosition(), container->getContentSize()), c.containers)
                << static_cast<int>(c.dock) << " " << i;
        }
    }

    // A taller header re-stacks a left column but moves no header of a top row.
    tabs->setHeaderDockPlace(TabControl::Dock::LEFT);
    tabs->setHeaderHeight(30.7f);
    EXPECT_FLOAT_EQ(tabs->getHeaderHeight(), 30);
    EXPECT_EQ(tabs->getTabHeader(1)->getPosition(), Vec2(50, 155));
    tabs->setHeaderDockPlace(TabControl::Dock::TOP);
    tabs->setHeaderHeight(40);
    EXPECT_EQ(tabs->getTabHeader(1)->getPosition(), Vec2(75, 170)); // placed with 30 when docked
    EXPECT_EQ(tabs->getTabContainer(1)->getContentSize(), Size(200, 160));
}

TEST_F(TabControlTest, TappingAHeaderSelectsItsTabAndShowsItsContainer)
{
    TabControl* tabs = makeTabs(3);
    // The first tab was selected when it was inserted.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(tabs->getSelectedTabIndex(), 0);
    EXPECT_TRUE(tabs->getTabHeader(0)->isSelected());
    EXPECT_FALSE(tabs->getTabHeader(1)->isSelected());
    EXPECT_FLOAT_EQ(tabs->getTabHeader(0)->getScale(), 1.1f);
    frame();
    auto colourAt = [this](int x, int y) { return pixel(x, y); };
    EXPECT_GT(colourAt(300, 250).r, 250); // the red container below the headers

    // Header 1 spans world x 250..300 and y 380..400.
    changes.clear();
    tap(275, 390);
    frame();
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(tabs->getSelectedTabIndex(), 1);
    EXPECT_TRUE(tabs->getTabHeader(1)->isSelected());
    EXPECT_FALSE(tabs->getTabHeader(0)->isSelected());
    EXPECT_FLOAT_EQ(tabs->getTabHeader(1)->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(tabs->getTabHeader(0)->getScale(), 1.0f);
    EXPECT_FALSE(tabs->getTabContainer(0)->isVisible());
    EXPECT_TRUE(tabs->getTabContainer(1)->isVisible());
    const rooktest::RGBA shown = colourAt(300, 250);
    EXPECT_GT(shown.g, 250);
    EXPECT_LT(shown.r, 5);

    // Tapping the selected header again changes nothing.
    changes.clear();
    tap(275, 390);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(tabs->getSelectedTabIndex(), 1);
}

TEST_F(TabControlTest, SelectionByCodeInsertionAndRemoval)
{
    TabControl* tabs = makeTabs(3);
    changes.clear();

    struct Case {
        const char* name;
        std::function<void(TabControl*)> act;
        int selected;
        std::vector<std::pair<int, int>> reported;
    };
    const Case cases[] = {
        {"select 2", [](TabControl* t) { t->setSelectTab(2); }, 2, {{2, 0}}},
        {"select 2 again", [](TabControl* t) { t->setSelectTab(2); }, 2, {{2, 0}}},
        {"select its header", [](TabControl* t) { t->setSelectTab(t->getTabHeader(2)); }, 2, {}},
        {"select none", [](TabControl* t) { t->setSelectTab(-1); }, -1, {{-1, 0}}},
        {"select a stranger header", [](TabControl* t) { t->setSelectTab(TabHeader::create()); }, -1, {{-1, 0}}},
        {"select 0", [](TabControl* t) { t->setSelectTab(0); }, 0, {{0, 0}}},
        {"insert past the end", [](TabControl* t) { t->insertTab(4, TabHeader::create(), Layout::create()); }, 0, {}},
        {"insert at the end", [](TabControl* t) { t->insertTab(3, TabHeader::create(), Layout::create()); }, 0, {}},
        {"remove the selected tab", [](TabControl* t) { t->removeTab(0); }, -1, {}},
        {"remove out of range", [](TabControl* t) { t->removeTab(7); }, -1, {}},
    };
    for (const Case& c : cases) {
        changes.clear();
        c.act(tabs);
        EXPECT_EQ(tabs->getSelectedTabIndex(), c.selected) << c.name;
        EXPECT_EQ(changes, c.reported) << c.name;
    }
    EXPECT_EQ(tabs->getTabCount(), 3u);
    // The headers after the removed one moved up a place; none is selected or shown.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->getTabHeader(i)->getPosition(), Vec2(25 + 50 * i, 180)) << i;
        EXPECT_FALSE(tabs->getTabContainer(i)->isVisible()) << i;
        EXPECT_EQ(tabs->getTabHeader(i)->getIndexInTabControl(), i);
    }
    EXPECT_EQ(tabs->getTabHeader(3), nullptr);
    EXPECT_EQ(tabs->getTabContainer(-1), nullptr);

    // A removed header belongs to no control any more and a tap on it reports nothing.
    TabHeader* removed = tabs->getTabHeader(0);
    removed->retain();
    tabs->removeTab(0);
    EXPECT_EQ(removed->getIndexInTabControl(), -1);
    removed->release();

    tabs->setHeaderSelectedZoom(0.5f);
    tabs->setSelectTab(1);
    EXPECT_FLOAT_EQ(tabs->getTabHeader(1)->getScale(), 1.5f);
}

TEST_F(TabControlTest, HeaderTitlesTakeTextSizeAndFonts)
{
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string fnt = dir.write("title.fnt",
                                      "info face=\"T\" size=8\ncommon lineHeight=8 base=6 scaleW=8 scaleH=8 pages=1\n"
                                      "page id=0 file=\"title.png\"\nchars count=1\n"
                                      "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n");
    solidImage("title.png", 8, 8, rooktest::RGBA{255, 255, 255, 255});

    TabControl* tabs = makeTabs(0);
    TabHeader* header = TabHeader::create();
    header->setTitleText("Bag");
    EXPECT_EQ(header->getTitleText(), "Bag");
    EXPECT_EQ(header->getTitleRenderer()->getString(), "Bag");
    header->setTitleColor(Color4B(1, 2, 3, 4));
    EXPECT_EQ(header->getTitleColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(header->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FALSE(header->getRendererFrontCross()->isVisible());

    struct Case {
        std::string name;
        TabHeader::FontType type;
    };
    const Case cases[] = {
        {ttf, TabHeader::FontType::TTF},
        {"DejaVu Serif", TabHeader::FontType::SYSTEM},
        {fnt, TabHeader::FontType::BMFONT},
        {"DejaVu Sans", TabHeader::FontType::SYSTEM},
    };
    for (const Case& c : cases) {
        header->setTitleFontName(c.name);
        EXPECT_EQ(header->getTitleFontType(), c.type) << c.name;
        EXPECT_EQ(header->getTitleFontName(), c.name);
    }
    header->setTitleFontSize(20);
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getSystemFontSize(), 20);
    header->setTitleFontName(ttf);
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getTTFConfig().fontSize, 20);
    header->setTitleFontSize(14);
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getTTFConfig().fontSize, 14);

    // The title sits in the middle of the header, drawn over its images.
    tabs->insertTab(0, header, Layout::create());
    EXPECT_EQ(header->getTitleRenderer()->getPosition(), Vec2(25, 10));
    EXPECT_LT(header->getRendererBackground()->getLocalZOrder(), header->getTitleRenderer()->getLocalZOrder());
}

// Header sizes that are not numbers or lie beyond int (a script may set any) are whole numbers
// within int: truncated, saturated at its ends, 0 for NaN.
TEST_F(TabControlTest, HeaderSizesBeyondIntStayWithinIt)
{
    TabControl* tabs = makeTabs(2);
    struct Case {
        float size;
        float whole;
    };
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, static_cast<float>(std::numeric_limits<int>::max())},
        {-1e30f, static_cast<float>(std::numeric_limits<int>::min())},
        {30.5f, 30},
    };
    for (const Case& c : cases) {
        tabs->setHeaderWidth(c.size);
        tabs->setHeaderHeight(c.size);
        EXPECT_EQ(tabs->getHeaderWidth(), c.whole) << c.size;
        EXPECT_EQ(tabs->getHeaderHeight(), c.whole) << c.size;
        frame();
    }
}
