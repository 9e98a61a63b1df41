// Layouts: linear and relative placement by parameters and margins, percent sizes after a
// parent resize, the layout component's edges, backgrounds, and clipping read back.
#include <gtest/gtest.h>

#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerGradient.h"
#include "rook/widgets/Boxes.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/LayoutComponent.h"
#include "rook/widgets/containers/PageView.h"
#include "rook/widgets/controls/ImageView.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::ui;
using rooktest::RGBA;

namespace {

// The tests build small widget trees, let the containers or layout components arrange them, and
// compare the positions, sizes or pixels that result with numbers worked out by hand. The fixture
// supplies the pieces: box makes the children, while linear and relative make the parameters a
// container reads to place them. A parameter goes on its widget before the widget is added, and
// the finished tree goes into the scene through add() before results are read. The y axis points
// up, so stacking downward means falling y values.
class LayoutTest : public rooktest::WidgetScene {
protected:
    // A plain widget of a fixed size (anchored at its centre, as widgets are).
    Widget* box(float w, float h, const std::string& name = "")
    {
        Widget* b = Widget::create();
        // The expected centres lie half of w and h in from an edge, so the widget has to keep
        // exactly the size given here.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(w, h));
        b->setName(name);
        return b;
    }
    // Margin literals read left, top, right, bottom: {5, 10, 0, 4} keeps 5 free on the left and 10
    // above.
    static LinearLayoutParameter* linear(Margin m, LinearLayoutParameter::LinearGravity g = {})
    {
        auto* p = LinearLayoutParameter::create();
        p->setMargin(m);
        p->setGravity(g);
        return p;
    }
    // `name` is what other parameters use to refer to this one, and `to` names the one this widget
    // is placed against. The lookup goes through these names, not the widget's own name, which the
    // relative test leaves empty. Alignments against the parent need no `to`.
    static RelativeLayoutParameter* relative(RelativeLayoutParameter::RelativeAlign align, const std::string& name,
                                             const std::string& to = "", Margin m = {})
    {
        auto* p = RelativeLayoutParameter::create();
        p->setAlign(align);
        p->setRelativeName(name);
        p->setRelativeToWidgetName(to);
        p->setMargin(m);
        return p;
    }
};

} // namespace

TEST_F(LayoutTest, VerticalLayoutStacksChildrenWithMarginsAndGravity)
{
    VBox* layout = VBox::create(Size(200, 300));
    using G = LinearLayoutParameter::LinearGravity;
    struct Child {
        Size size;
        Margin margin;
        G gravity;
        Vec2 expected; // centre
    };
    // Each child hangs from the bottom of the one above, less both margins between them. The
    // second box spans 260 down to 230, so the third is centred at 225 and ends at 220, where the
    // fourth begins. Across, RIGHT gives 200 - 30 = 170 and the last one 3 + 10 = 13.
    const Child children[] = {
        {{40, 20}, {5, 10, 0, 4}, G::NONE, {25, 280}},            // top 300 - 10 - 10; the next top is 280 - 10 - 4
        {{60, 30}, {0, 6, 10, 0}, G::RIGHT, {170, 245}},           // top 266 - 6; a right margin is not used
        {{80, 10}, {0, 0, 0, 0}, G::CENTER_HORIZONTAL, {100, 225}},
        {{20, 10}, {3, 0, 0, 0}, G::BOTTOM, {13, 215}},            // not a vertical gravity: left edge
    };
    std::vector<Widget*> made;
    for (const Child& c : children) {
        Widget* w = box(c.size.width, c.size.height);
        w->setLayoutParameter(linear(c.margin, c.gravity));
        layout->addChild(w);
        made.push_back(w);
    }
    add(layout);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->getPosition(), children[i].expected) << i;
}

TEST_F(LayoutTest, HorizontalLayoutStacksFromTheLeftAndIgnoresNonWidgets)
{
    HBox* layout = HBox::create(Size(300, 100));
    using G = LinearLayoutParameter::LinearGravity;
    Widget* a = box(40, 20);
    a->setLayoutParameter(linear({5, 3, 7, 0}, G::NONE));
    Widget* b = box(30, 20);
    b->setLayoutParameter(linear({0, 2, 0, 0}, G::BOTTOM));
    Widget* c = box(20, 40);
    c->setLayoutParameter(linear({0, 0, 0, 0}, G::CENTER_VERTICAL));
    // Placed between a and b in child order: if it took up room, b's left edge would move away
    // from 5 + 40 + 7 = 52.
    Node* plain = Node::create();
    plain->setPosition(Vec2(7, 7));
    layout->addChild(a);
    layout->addChild(plain);
    layout->addChild(b);
    layout->addChild(c);
    add(layout);
    EXPECT_EQ(a->getPosition(), Vec2(25, 87));  // (0 + 20 + 5, 100 - 10 - 3)
    EXPECT_EQ(b->getPosition(), Vec2(67, 8));   // left 52; bottom: 10 - top margin 2
    // The left edge is 82, where b ends, plus half of c's width; 50 is half the layout's height.
    EXPECT_EQ(c->getPosition(), Vec2(92, 50));
    EXPECT_EQ(plain->getPosition(), Vec2(7, 7));
    // A child added without a parameter got a linear one.
    EXPECT_NE(dynamic_cast<LinearLayoutParameter*>(c->getLayoutParameter()), nullptr);
}

TEST_F(LayoutTest, RelativeLayoutPlacesChainsWhateverTheirOrder)
{
    using A = RelativeLayoutParameter::RelativeAlign;
    RelativeBox* layout = RelativeBox::create(Size(400, 300));
    // A refers to B, B to C, C to the parent; added A, B, C.
    Widget* a = box(20, 20);
    // The parameter holds only names, so a can point at b before b is made. Placement has to
    // settle c, then b, then a, the reverse of the order in which they are added.
    a->setLayoutParameter(relative(A::LOCATION_LEFT_OF_CENTER, "a", "b", {0, 0, 5, 0}));
    Widget* b = box(40, 40);
    b->setLayoutParameter(relative(A::LOCATION_BELOW_LEFTALIGN, "b", "c", {2, 3, 0, 0}));
    Widget* c = box(100, 50);
    c->setLayoutParameter(relative(A::PARENT_TOP_RIGHT, "c", "", {0, 10, 10, 0}));
    // D and E refer to each other: never placed. F refers to a missing name: (0, 0) + margin.
    Widget* d = box(10, 10);
    d->setLayoutParameter(relative(A::LOCATION_ABOVE_CENTER, "d", "e"));
    // d and e start at different positions away from the origin, so a placement of either one
    // would show.
    d->setPosition(Vec2(1, 1));
    Widget* e = box(10, 10);
    e->setLayoutParameter(relative(A::LOCATION_ABOVE_CENTER, "e", "d"));
    e->setPosition(Vec2(2, 2));
    Widget* f = box(10, 10);
    f->setLayoutParameter(relative(A::LOCATION_RIGHT_OF_TOPALIGN, "f", "nobody", {4, 6, 0, 0}));
    Widget* g = box(30, 30);
    g->setLayoutParameter(relative(A::CENTER_IN_PARENT, "g"));
    for (Widget* w : {a, b, c, d, e, f, g})
        layout->addChild(w);
    add(layout);

    EXPECT_EQ(c->getPosition(), Vec2(340, 265)); // right edge 390, top 290
    EXPECT_EQ(b->getPosition(), Vec2(312, 217)); // below c (bottom 240), left 290 + 2, - 3
    EXPECT_EQ(a->getPosition(), Vec2(277, 217)); // left of b (left 292), centred on it, - 5
    EXPECT_EQ(d->getPosition(), Vec2(1, 1));
    EXPECT_EQ(e->getPosition(), Vec2(2, 2));
    // A top margin counts downward, hence -6. Half the box's size is not added here, unlike for
    // the widgets that found their target.
    EXPECT_EQ(f->getPosition(), Vec2(4, -6));
    EXPECT_EQ(g->getPosition(), Vec2(200, 150));
}

TEST_F(LayoutTest, PercentSizesFollowAParentResize)
{
    Layout* parent = Layout::create();
    parent->setContentSize(Size(200, 100));
    Widget* child = box(10, 10);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.2f));
    parent->addChild(child);
    add(parent);
    // Half of 200 and a fifth of 100; the 10 x 10 given by box() no longer counts.
    EXPECT_EQ(child->getContentSize(), Size(100, 20));
    // Only the parent is touched, and the child is read back with no frame or layout call between,
    // so the resize itself must reach it.
    parent->setContentSize(Size(600, 300));
    EXPECT_EQ(child->getContentSize(), Size(300, 60));
}

TEST_F(LayoutTest, LayoutComponentPinsEdgesAndStretches)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(400, 200));
    root->addChild(parent);
    struct Case {
        const char* name;
        std::function<void(LayoutComponent*)> set;
        Size parentSize;
        // x is where the owner's centre ends up, since its anchor is set to the middle. For the
        // right edge that is 400 - 10 - 50 = 340, with the width left at 100.
        float x, width;
    };
    using H = LayoutComponent::HorizontalEdge;
    const Case cases[] = {
        {"right edge", [](LayoutComponent* c) { c->setHorizontalEdge(H::Right); c->setRightMargin(10); }, {400, 200}, 340, 100},
        {"stretch centre", [](LayoutComponent* c) {
             c->setHorizontalEdge(H::Center);
             c->setStretchWidthEnabled(true);
             c->setLeftMargin(20);
             c->setRightMargin(30);
         }, {200, 200}, 20 + 0.5f * 150, 150},
        {"stretch past the parent", [](LayoutComponent* c) {
             c->setHorizontalEdge(H::Center);
             c->setStretchWidthEnabled(true);
             // The margins add up to 300 in a parent 200 wide. The width stops at 0 instead of
             // going to -100, and the centre falls on the left margin, 150 + 0.
             c->setLeftMargin(150);
             c->setRightMargin(150);
         }, {200, 200}, 150, 0},
        {"percent position and width", [](LayoutComponent* c) {
             c->setPositionPercentXEnabled(true);
             c->setPercentWidthEnabled(true);
             c->setPercentWidth(0.5f);
             c->setPositionPercentX(0.25f);
         }, {400, 200}, 100, 200},
    };
    for (const Case& c : cases) {
        parent->setContentSize(c.parentSize);
        Node* owner = Node::create();
        owner->setAnchorPoint(Vec2(0.5f, 0.5f));
        owner->setContentSize(Size(100, 50));
        parent->addChild(owner);
        LayoutComponent* component = LayoutComponent::bindLayoutComponent(owner);
        // Binding again returns the component already there, so settings made through either
        // pointer reach the same object.
        EXPECT_EQ(LayoutComponent::bindLayoutComponent(owner), component);
        c.set(component);
        component->refreshLayout();
        EXPECT_FLOAT_EQ(owner->getPositionX(), c.x) << c.name;
        EXPECT_FLOAT_EQ(owner->getContentSize().width, c.width) << c.name;
        component->setActiveEnabled(false);
        // No case expects -1, so a component that still acted would be seen to overwrite it.
        owner->setPositionX(-1);
        component->refreshLayout();
        EXPECT_FLOAT_EQ(owner->getPositionX(), -1) << c.name << ": an inactive component does nothing";
        owner->removeFromParent();
    }
}

// A page view's pages live in its inner container: refreshing the view's component resizes the
// pages to the view and then refreshes what the pages hold.
TEST_F(LayoutTest, LayoutComponentOfAPageViewReachesIntoItsPages)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(400, 200));
    root->addChild(parent);
    PageView* pages = PageView::create();
    pages->setAnchorPoint(Vec2::ZERO);
    parent->addChild(pages);
    LayoutComponent* viewComponent = LayoutComponent::bindLayoutComponent(pages);
    viewComponent->setPercentWidthEnabled(true);
    viewComponent->setPercentHeightEnabled(true);
    viewComponent->setPercentContentSize(Size(1, 1));

    Layout* page = Layout::create();
    pages->addPage(page);
    Node* pinned = Node::create();
    pinned->setAnchorPoint(Vec2(0.5f, 0.5f));
    pinned->setContentSize(Size(100, 50));
    page->addChild(pinned);
    // This component is never refreshed directly. Its node reaches the right x only if the refresh
    // of the view's component passes through the page down to it.
    LayoutComponent* pin = LayoutComponent::bindLayoutComponent(pinned);
    pin->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
    pin->setRightMargin(10);

    viewComponent->refreshLayout();
    EXPECT_EQ(pages->getContentSize(), Size(400, 200));
    EXPECT_EQ(page->getContentSize(), Size(400, 200));
    EXPECT_FLOAT_EQ(pinned->getPositionX(), 400 - (10 + 50));

    parent->setContentSize(Size(300, 200));
    // The order inside this call matters: if the children were placed before the page shrank,
    // pinned would stay at 340 instead of moving to 240.
    viewComponent->refreshLayout();
    EXPECT_EQ(page->getContentSize(), Size(300, 200)) << "the pages take the view's new size";
    EXPECT_FLOAT_EQ(pinned->getPositionX(), 300 - (10 + 50)) << "the page's children follow";
}

TEST_F(LayoutTest, BackgroundColourTypesSwapTheirLayers)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->setBackGroundColor(Color3B(255, 0, 0));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    ASSERT_NE(layout->getColorRenderer(), nullptr);
    layout->setPosition(Vec2(100, 100));
    add(layout);
    EXPECT_EQ(pixel(150, 150), (RGBA{255, 0, 0, 255}));
    // Both ends of the gradient are the same blue, so the pixel read below does not depend on
    // where along it the sample falls.
    layout->setBackGroundColor(Color3B(0, 0, 255), Color3B(0, 0, 255));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getColorRenderer(), nullptr);
    // An ASSERT, because the next line dereferences the renderer.
    ASSERT_NE(layout->getGradientRenderer(), nullptr);
    // No direction was set, so this is the default one, pointing down.
    EXPECT_EQ(layout->getGradientRenderer()->getVector(), Vec2(0, -1));
    // The background changed after add(), so a new frame must be drawn before the pixel can show
    // it.
    frame();
    EXPECT_EQ(pixel(150, 150), (RGBA{0, 0, 255, 255}));
    layout->setBackGroundImage("");
    EXPECT_EQ(layout->getBackGroundImageRenderer(), nullptr);
}

TEST_F(LayoutTest, ClippingLayoutHidesChildrenOutsideIt)
{
    // Both clipping types have to cut to the same pixels, so they share one set of expected
    // bounds.
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        Layout* outer = Layout::create();
        outer->setContentSize(Size(200, 200));
        outer->setPosition(Vec2(100, 100)); // 100..300
        outer->setClippingType(type);
        outer->setClippingEnabled(true);
        // Nested: the inner layout is cut to its own 100 x 100 and to the outer one.
        Layout* inner = Layout::create();
        inner->setContentSize(Size(150, 100));
        inner->setPosition(Vec2(100, 50)); // 200..350 x 150..250, cut at 300 by the outer
        inner->setClippingType(type);
        inner->setClippingEnabled(true);
        outer->addChild(inner);
        // The image is centred at world (275, 200) and spans 75..475 by 0..400. It overfills both
        // layouts, so every edge measured below comes from clipping and not from the image.
        ImageView* image = ImageView::create(solidImage("big.png", 400, 400, {255, 0, 0, 255}));
        image->setPosition(Vec2(75, 50));
        inner->addChild(image);
        add(outer);
        const rooktest::Ink red = ink(0, 0, 600, 600);
        EXPECT_EQ(red.minX, 200) << static_cast<int>(type);
        // The bounds name the last lit pixel, so an edge at 300 gives 299. This one is the outer
        // layout's cut; the other three come from the inner layout.
        EXPECT_EQ(red.maxX, 299) << static_cast<int>(type);
        EXPECT_EQ(red.minY, 150) << static_cast<int>(type);
        EXPECT_EQ(red.maxY, 249) << static_cast<int>(type);
        outer->removeFromParent();
        // Draws the scene without this tree before the next clipping type is tried.
        frame();
    }
}

TEST_F(LayoutTest, HelperSearchesAndSubstrings)
{
    Layout* rootWidget = Layout::create();
    rootWidget->setTag(5);
    Widget* a = box(1, 1, "a");
    a->setTag(5);
    a->setActionTag(9);
    rootWidget->addChild(a);
    Node* plain = Node::create();
    Widget* hidden = box(1, 1, "hidden");
    plain->addChild(hidden);
    rootWidget->addChild(plain);
    // The root and a share tag 5, and the root wins because the search tests the starting widget
    // before its children.
    EXPECT_EQ(Helper::seekWidgetByTag(rootWidget, 5), rootWidget);
    EXPECT_EQ(Helper::seekWidgetByName(rootWidget, "a"), a);
    // "hidden" is a widget, but its parent is a plain node, and the search does not go through
    // those.
    EXPECT_EQ(Helper::seekWidgetByName(rootWidget, "hidden"), nullptr);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(rootWidget, 9), a);
    EXPECT_EQ(Helper::seekWidgetByTag(nullptr, 5), nullptr);

    const std::string text = "a\xC3\xA9\xE2\x82\xAC"; // a, e acute, euro sign
    // Start and length count characters, not bytes. Five are asked for from index 1 and only two
    // remain, so the rest of the text comes back.
    EXPECT_EQ(Helper::getSubStringOfUTF8String(text, 1, 5), "\xC3\xA9\xE2\x82\xAC");
    // Index 4 is past the third and last character, so the result is empty. As a byte offset it
    // would fall inside the euro sign.
    EXPECT_EQ(Helper::getSubStringOfUTF8String(text, 4, 1), "");
    // Neither byte can occur in UTF-8, and invalid text yields an empty string.
    EXPECT_EQ(Helper::getSubStringOfUTF8String("\xFF\xFE", 0, 1), "");
}
