// Scrolling containers on a running director: the scroll views' touch clock follows the fixed
// frame steps, so flings, inertia and fades are reproducible; drags are injected finger paths.
#pragma once

#include <string>

#include "rook/widgets/containers/ScrollView.h"
#include "tests/widgets/WidgetScene.h"

namespace rooktest {

class ScrollScene : public WidgetScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame `seconds` after the previous one; the touch clock moves with it.
    void step(double seconds = 1.0 / 60.0);
    // Frames until `seconds` have passed.
    void run(double seconds);
    // A finger put down at `from`, moved in `moves` equal steps to `to` with one frame of
    // `stepSeconds` before each move, and lifted there one more frame later.
    void drag(rook::Vec2 from, rook::Vec2 to, int moves, double stepSeconds);

    // A 200 x 200 view at (100, 100) (it covers x and y 100..300) over a container of the given
    // size, added to the scene.
    rook::ui::ScrollView* makeView(rook::ui::ScrollView::Direction direction, const rook::Size& inner);

    // Records the view's events by name into `events`.
    void listen(rook::ui::ScrollView* view);
    static const char* eventName(rook::ui::ScrollView::EventType type);

    Trace events;
    int64_t touchMillis = 5000000;
};

} // namespace rooktest
