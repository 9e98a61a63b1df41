// Widgets on a running director: a scene shown on black, touches injected through the event
// dispatcher at GL points (origin bottom left, one point per pixel), frames read back, and
// images painted into a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"
#include "tests/support/InkCounter.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/TempDir.h"

namespace rook {
class EventListener;
class Node;
class Scene;
} // namespace rook

namespace rooktest {

class WidgetScene : public InkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs an empty scene (cleared to black) and draws one frame; `root` is its only child.
    void showRoot();
    // Adds a node to the root and draws a frame.
    void add(rook::Node* node);

    void began(float x, float y) { touch(rook::EventTouch::EventCode::BEGAN, x, y); }
    void moved(float x, float y) { touch(rook::EventTouch::EventCode::MOVED, x, y); }
    void ended(float x, float y) { touch(rook::EventTouch::EventCode::ENDED, x, y); }
    void cancelled(float x, float y) { touch(rook::EventTouch::EventCode::CANCELLED, x, y); }
    void tap(float x, float y)
    {
        began(x, y);
        ended(x, y);
    }
    void touch(rook::EventTouch::EventCode code, float x, float y);

    // A listener behind every widget that counts the touches reaching it.
    void listenBehind();

    // A width x height PNG of one colour, or painted per pixel.
    std::string solidImage(const std::string& name, int width, int height, RGBA colour);
    std::string paintedImage(const std::string& name, int width, int height, const Painter& paint);

    rook::Node* root = nullptr;
    rook::Touch finger;
    rook::EventListener* behind = nullptr;
    int behindBegan = 0;
    TempDir dir;
};

// A readable trace of events: tests compare whole sequences.
using Trace = std::vector<std::string>;

} // namespace rooktest
