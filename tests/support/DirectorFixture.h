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
class Scene;
class Vec3;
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
    // Runs the scene on black, its default camera one of 60 degrees and the view's aspect at
    // `eye` looking at `target`, seeing up to `farPlane`.
    void runSeenFrom(rook::Scene* scene, const rook::Vec3& eye, const rook::Vec3& target, float farPlane);
    // The director's restart as a script asks for it, carried out by the next frame; then the
    // scene, which the caller keeps (retained) across the restart, runs again and one frame draws it.
    void restartAndRunAgain(rook::Scene* scene);

    rook::Director* director = nullptr;
    rook::GLViewImpl* glview = nullptr;
    rook::RKEAGLView* view = nullptr;   // lives until the next test's view replaces it
    double clock = 1000.0;

private:
    void reset();
    bool _wasReset = false;
};

} // namespace rooktest
