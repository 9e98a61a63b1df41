// A director running on a real headless GL view, driven frame by frame through the
// display-link driver with fixed-step time stamps. Each test gets a view with a GL context of its
// own and ends with the engine reset (resetEngine, tests/support/EngineReset.h), so that tests
// run one after another in one process start as they would in a process of their own.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/HeadlessGL.h"

namespace rook {
class Director;
class GLViewImpl;
class RKEAGLView;
} // namespace rook

namespace rooktest {

class DirectorFixture : public ::testing::Test {
protected:
    // Frame (and view) size in pixels at content scale 1.
    static constexpr int kViewWidth = 960;
    static constexpr int kViewHeight = 640;

    void SetUp() override;
    // Resets the engine (resetEngine) in the test's GL context. A derived fixture that has a
    // tear-down of its own calls this one, while its members still exist: the test's scene may
    // use them when it ends.
    void TearDown() override;
    // Reports a derived tear-down that did not call the one above, and resets then.
    ~DirectorFixture() override;

    // One display refresh: the driver makes the context current, lays out the view when
    // needed and runs one director frame; `dt` seconds after the previous refresh.
    void frame(double dt = 1.0 / 60.0);
    // Reads a pixel of the view's frame buffer (bottom-left origin).
    RGBA pixel(int x, int y);

    rook::Director* director = nullptr;
    rook::GLViewImpl* glview = nullptr;
    rook::RKEAGLView* view = nullptr;   // lives as long as the process (the GL view points at it)
    double clock = 1000.0;

private:
    void reset();
    bool _wasReset = false;
};

} // namespace rooktest
