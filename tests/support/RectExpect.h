// Field-by-field comparison of rectangles for tests, so that a failure names the field.
#pragma once

#include <gtest/gtest.h>

#include "rook/foundation/Geometry.h"

namespace rooktest {

inline void expectRectEq(const rook::Rect& expected, const rook::Rect& actual)
{
    EXPECT_FLOAT_EQ(expected.origin.x, actual.origin.x);
    EXPECT_FLOAT_EQ(expected.origin.y, actual.origin.y);
    EXPECT_FLOAT_EQ(expected.size.width, actual.size.width);
    EXPECT_FLOAT_EQ(expected.size.height, actual.size.height);
}

} // namespace rooktest
