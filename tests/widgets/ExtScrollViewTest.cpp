// The extension scroll view on a running director: drags with the move threshold, flings with
// their per-frame deceleration, bounces past the edges, pinch zoom with two injected fingers,
// children routed into the container, and drawing clipped to the view (also inside an
// enclosing scissor), read back from the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/scene/ClippingRectangleNode.h"
#include "rook/scene/LayerColor.h"
#include "rook/widgets/extension/ScrollView.h"
#include "tests/scene/InjectedTouch.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using namespace rook::extension;
using rooktest::RGBA;

namespace {

using Direction = ScrollView::Direction;

// Touch locations come through the inverse projection, which rounds in the last bits.
constexpr float kPoint = 1e-2f;

#define EXPECT_OFFSET(view, wantX, wantY)                                                                                      \
    do {                                                                                                               \
        EXPECT_NEAR((view)->getContentOffset().x, (wantX), kPoint);                                                        \
        EXPECT_NEAR((view)->getContentOffset().y, (wantY), kPoint);                                                        \
    } while (0)

class Recorder : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

class ExtScrollViewTest : public rooktest::WidgetScene {
protected:
    // A 200 x 200 view at (100, 100) onto a 200 x 600 container, scrolled to its middle.
    ScrollView* placedView(Direction direction = Direction::VERTICAL)
    {
        ScrollView* view = ScrollView::create(Size(200, 200));
        view->setPosition(Vec2(100, 100));
        view->setContentSize(Size(200, 600));
        view->setDirection(direction);
        view->setContentOffset(Vec2(0, -200));
        view->setDelegate(&recorder);
        add(view);
        recorder.scrolls = 0;
        return view;
    }

    // A second finger, for pinches.
    void second(EventTouch::EventCode code, float x, float y)
    {
        rooktest::injectTouch(other, code, x, y, static_cast<float>(kViewHeight), 2);
    }

    Recorder recorder;
    Touch other;
};

} // namespace

TEST_F(ExtScrollViewTest, DragsPastTheThresholdAlongItsDirectionOnly)
{
    ScrollView* view = placedView();
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -400));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));

    began(200, 200);
    EXPECT_TRUE(view->isDragging());
    moved(200, 205); // 5 points: less than 0.04375 inch at 163 points per inch
    EXPECT_OFFSET(view, 0, -200);
    EXPECT_FALSE(view->isTouchMoved());
    moved(200, 210); // past the threshold: this step moves nothing
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_OFFSET(view, 0, -200);
    moved(200, 230);
    EXPECT_OFFSET(view, 0, -180);
    moved(260, 240); // only the vertical part scrolls
    EXPECT_OFFSET(view, 0, -170);
    EXPECT_EQ(recorder.scrolls, 3) << "the threshold step reports too";
    cancelled(260, 240);
    EXPECT_FALSE(view->isDragging());

    // Across the scrolling direction nothing counts towards the threshold.
    view->setDirection(Direction::HORIZONTAL);
    view->setContentSize(Size(600, 200));
    view->setContentOffset(Vec2(-200, 0));
    began(200, 200);
    moved(200, 300);
    EXPECT_FALSE(view->isTouchMoved());
    moved(220, 300);
    moved(250, 300);
    EXPECT_OFFSET(view, -170, 0);
    cancelled(250, 300);

    // A touch outside the view is not taken: it goes on to the listener behind.
    listenBehind();
    tap(50, 50);
    EXPECT_EQ(behindBegan, 1);
    tap(150, 150);
    EXPECT_EQ(behindBegan, 1);
}

// The director's restart (a script may ask for it) drops the view's touch listener with every
// other. A view the game keeps takes its swallowing setting without reaching the dropped
// listener, and drags again once the game switches its touches on again.
TEST_F(ExtScrollViewTest, AViewKeptAcrossTheDirectorsRestartDragsOnceItsTouchesAreOnAgain)
{
    ScrollView* view = placedView();
    view->retain();
    director->restart();
    frame();
    view->setSwallowTouches(false);
    view->setSwallowTouches(true);

    showRoot();
    add(view);
    view->setTouchEnabled(false);
    view->setTouchEnabled(true);
    began(200, 200);
    moved(200, 205);
    moved(200, 210); // past the threshold
    moved(200, 230);
    EXPECT_OFFSET(view, 0, -180);
    cancelled(200, 230);
    view->release();
}

TEST_F(ExtScrollViewTest, AFlingDeceleratesPerFrameAndBouncesBackFromTheEdge)
{
    ScrollView* view = placedView();
    view->setContentOffset(Vec2(0, -400));
    began(200, 150);
    moved(200, 160);
    moved(200, 180); // a last step of 20
    ended(200, 180);
    EXPECT_NEAR(view->getContentOffset().y, -380, kPoint);

    frame(); // the step's first frame starts its clock
    std::vector<float> steps;
    float last = view->getContentOffset().y;
    for (int i = 0; i < 3; ++i) {
        frame();
        steps.push_back(view->getContentOffset().y - last);
        last = view->getContentOffset().y;
    }
    EXPECT_NEAR(steps[0], 20, kPoint);
    EXPECT_NEAR(steps[1], 19, kPoint);
    EXPECT_NEAR(steps[2], 18.05, kPoint);

    // About 380 points in all: it runs past the top (0) into the bounce margin, stops there and
    // is animated back.
    float highest = last;
    for (int i = 0; i < 120; ++i) {
        frame();
        highest = std::max(highest, view->getContentOffset().y);
    }
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest, 40 + 20) << "stops at the inset (a fifth of the view past the edge)";
    EXPECT_NEAR(view->getContentOffset().y, 0, kPoint);

    // Dragged past an edge, the content follows the finger at 0.35 of its speed.
    began(200, 150);
    moved(200, 160);
    moved(200, 180);
    EXPECT_NEAR(view->getContentOffset().y, 20, kPoint) << "the step that leaves the range is whole";
    moved(200, 200);
    EXPECT_NEAR(view->getContentOffset().y, 27, kPoint);
    ended(200, 200);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(view->getContentOffset().y, 0, kPoint) << "settled back";

    // Without bouncing the content never leaves the range.
    view->setBounceable(false);
    began(200, 150);
    moved(200, 160);
    for (float y : {180.f, 220.f, 100.f})
        moved(200, y);
    EXPECT_NEAR(view->getContentOffset().y, -120, kPoint) << "held at the top, then down by 120";
    moved(200, 50);
    ended(200, 50);
    for (int i = 0; i < 120; ++i) {
        frame();
        const float y = view->getContentOffset().y;
        ASSERT_GE(y, -400);
        ASSERT_LE(y, 0);
    }
    EXPECT_NEAR(view->getContentOffset().y, -400, kPoint);
}

TEST_F(ExtScrollViewTest, PinchZoomsAroundItsCentreWithinTheScaleLimits)
{
    ScrollView* view = placedView(Direction::BOTH);
    view->setContentOffset(Vec2(0, -100));
    recorder.scrolls = 0;

    auto pinch = [&](float to) {
        began(150, 200);
        second(EventTouch::EventCode::BEGAN, 250, 200);
        EXPECT_FALSE(view->isDragging()) << "two fingers zoom";
        second(EventTouch::EventCode::MOVED, to, 200);
        second(EventTouch::EventCode::ENDED, to, 200);
        ended(150, 200);
    };
    pinch(300);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f) << "both limits are 1 by default";

    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    const Vec2 under = view->getContainer()->convertToNodeSpace(Vec2(200, 200));
    recorder.zooms = 0;
    pinch(300); // 100 apart, then 150
    EXPECT_NEAR(view->getZoomScale(), 1.5f, 1e-4);
    EXPECT_EQ(recorder.zooms, 1);
    const Vec2 still = view->getContainer()->convertToWorldSpace(under);
    EXPECT_NEAR(still.x, 200, 1e-3) << "the pinch's centre stays put";
    EXPECT_NEAR(still.y, 200, 1e-3);
    pinch(600);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f) << "held at the maximum";

    // Programmatic zoom keeps the view's centre; an animated one runs as a tween.
    view->setZoomScale(1.0f, true);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);

    // A fourth finger is refused.
    Touch third, fourth;
    began(150, 200);
    second(EventTouch::EventCode::BEGAN, 250, 200);
    third.setTouchInfo(3, 200, kViewHeight - 250);
    fourth.setTouchInfo(4, 200, kViewHeight - 150);
    EXPECT_TRUE(view->onTouchBegan(&third, nullptr));
    EXPECT_FALSE(view->onTouchBegan(&fourth, nullptr));
    EXPECT_EQ(view->getTouches().size(), 3u);
}

TEST_F(ExtScrollViewTest, ChildrenJoinTheContainerAndOffsetsAnimate)
{
    ScrollView* view = placedView();
    Node* child = Node::create();
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(view->getContentSize(), Size(200, 600));
    EXPECT_EQ(view->getViewSize(), Size(200, 200));
    EXPECT_EQ(view->getBoundingBox().size, Size(200, 200)) << "the node itself keeps the view size";

    child->setContentSize(Size(10, 10));
    child->setPosition(Vec2(0, 185)); // shown: container y 200..400
    EXPECT_FALSE(view->isNodeVisible(child));
    child->setPosition(Vec2(0, 190));
    EXPECT_TRUE(view->isNodeVisible(child)) << "touching edges count";

    view->setContentOffset(Vec2(0, -300), true);
    frame();
    frame(0.05);
    EXPECT_GT(view->getContentOffset().y, -300);
    EXPECT_LT(view->getContentOffset().y, -200);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_NEAR(view->getContentOffset().y, -300, kPoint);
    EXPECT_GE(recorder.scrolls, 3) << "every frame of the move and its end";

    Node* container = view->getContainer();
    container->retain();
    view->removeAllChildren();
    EXPECT_EQ(container->getChildrenCount(), 0u);
    EXPECT_EQ(container->getParent(), nullptr);
    container->release();
    EXPECT_TRUE(view->getChildren().empty()) << "the container went too";
    Layer* next = Layer::create();
    view->setContainer(next);
    EXPECT_EQ(view->getContainer(), next);
    EXPECT_EQ(next->getAnchorPoint(), Vec2::ZERO);
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), next);
}

TEST_F(ExtScrollViewTest, DrawsOnlyInsideItsViewAndInsideAnEnclosingScissor)
{
    // A container far larger than the view, all white.
    auto whiteView = [](const Vec2& at) {
        ScrollView* view = ScrollView::create(Size(200, 200));
        view->setPosition(at);
        view->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 2000, 2000));
        view->getContainer()->setPosition(Vec2(-500, -500));
        return view;
    };
    ScrollView* alone = whiteView(Vec2(100, 100));
    add(alone);
    rooktest::Ink seen = ink(0, 0, kViewWidth, kViewHeight);
    EXPECT_EQ(seen.count, 200 * 200);
    EXPECT_EQ(seen.minX, 100);
    EXPECT_EQ(seen.maxY, 299);
    alone->setClippingToBounds(false);
    frame();
    EXPECT_EQ(ink(0, 0, kViewWidth, kViewHeight).count, kViewWidth * kViewHeight);
    alone->removeFromParent();

    // Inside a clipped parent: the intersection. A view whose rectangle misses the parent's keeps
    // the parent's scissor (so draws nothing of its own rectangle), and what the parent draws
    // afterwards is still cut by the parent's rectangle.
    auto* clip = ClippingRectangleNode::create(Rect(50, 50, 150, 150));
    clip->addChild(whiteView(Vec2(100, 100)));
    ScrollView* outside = whiteView(Vec2(600, 300));
    outside->getContainer()->setPosition(Vec2::ZERO);
    clip->addChild(outside);
    auto* after = LayerColor::create(Color4B(255, 0, 0, 255), 20, 400);
    after->setPosition(Vec2(60, 60)); // drawn after both views
    clip->addChild(after);
    add(clip);
    auto white = [](const RGBA& c) { return c.r > 200 && c.g > 200; };
    auto red = [](const RGBA& c) { return c.r > 200 && c.g < 50; };
    seen = ink(0, 0, kViewWidth, kViewHeight, white);
    EXPECT_EQ(seen.count, 100 * 100) << "the square 100..200";
    EXPECT_EQ(seen.maxX, 199);
    seen = ink(0, 0, kViewWidth, kViewHeight, red);
    EXPECT_EQ(seen.count, 20 * 140) << "the strip is cut at the parent's top (y 200)";
}
