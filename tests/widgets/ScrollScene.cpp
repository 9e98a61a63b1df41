/*
 * Runs scroll views on a clock the test owns: they get touch time from an installed callback that
 * returns touchMillis, and each step advances that counter before its frame. Runs and drags are
 * built from steps, so gesture time and frame time move together.
 */
#include "tests/widgets/ScrollScene.h"

#include <cmath>

namespace rooktest {

using rook::ui::ScrollView;

void ScrollScene::SetUp()
{
    WidgetScene::SetUp();
    ScrollView::setTouchClock([this]() { return touchMillis; });
}

void ScrollScene::TearDown()
{
    // The installed callback captures this fixture, so it must not outlive it.
    ScrollView::setTouchClock(nullptr);
    WidgetScene::TearDown();
}

void ScrollScene::step(double seconds)
{
    // Rounds to whole milliseconds: a default step adds 17, so 60 steps add 1020.
    touchMillis += static_cast<int64_t>(std::llround(seconds * 1000.0));
    frame(seconds);
}

void ScrollScene::run(double seconds)
{
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i)
        step();
}

void ScrollScene::drag(rook::Vec2 from, rook::Vec2 to, int moves, double stepSeconds)
{
    began(from.x, from.y);
    for (int i = 1; i <= moves; ++i) {
        step(stepSeconds);
        // Computed from the start point each time, so rounding errors do not add up.
        const rook::Vec2 p = from + (to - from) * (static_cast<float>(i) / moves);
        moved(p.x, p.y);
    }
    step(stepSeconds);
    ended(to.x, to.y);
}

ScrollView* ScrollScene::makeView(ScrollView::Direction direction, const rook::Size& inner)
{
    ScrollView* view = ScrollView::create();
    view->setDirection(direction);
    view->setContentSize(rook::Size(200, 200));
    view->setInnerContainerSize(inner);
    view->setPosition(rook::Vec2(100, 100));
    add(view);
    return view;
}

void ScrollScene::listen(ScrollView* view)
{
    view->addEventListener([this](rook::Ref*, ScrollView::EventType type) { events.push_back(eventName(type)); });
}

const char* ScrollScene::eventName(ScrollView::EventType type)
{
    static const char* names[] = {"reached top",   "reached bottom", "reached left", "reached right",
                                  "drag moved",    "beyond top",     "beyond bottom", "beyond left",
                                  "beyond right",  "content moved",  "drag began",    "drag ended",
                                  "auto scroll done"};
    // The value indexes the table directly, so names must keep the enum's order.
    const int i = static_cast<int>(type);
    return i >= 0 && i < 13 ? names[i] : "?";
}

} // namespace rooktest
