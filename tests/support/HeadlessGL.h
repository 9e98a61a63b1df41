// A headless GLES 2 context for tests, with pixel read-back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ios/GLContext.h"

namespace rooktest {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const RGBA& c);

// Reads one pixel of the current colour buffer (x, y from the bottom-left, as GL does).
RGBA readPixel(int x, int y);
// Reads a whole rectangle, rows bottom-up as GL returns them.
std::vector<RGBA> readPixels(int x, int y, int width, int height);
// True when every channel differs by at most `tolerance`.
bool near(const RGBA& a, const RGBA& b, int tolerance);

// Fixture: a current headless context of kWidth x kHeight pixels for each test; its tear-down
// drains the autorelease pool before the context goes.
class HeadlessGLTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<ios::GLContext> context;
};

} // namespace rooktest
