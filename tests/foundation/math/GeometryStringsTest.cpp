#include <gtest/gtest.h>

#include "rook/foundation/GeometryStrings.h"

using namespace rook;

TEST(GeometryStringsTest, PointsAndSizes)
{
    const struct {
        const char* text;
        float x, y;
    } cases[] = {
        {"{3.5,-2}", 3.5f, -2},
        {"{ 1, 2}", 1, 2},         // leading spaces are skipped by the number conversion
        {"p{5,6}q", 5, 6},         // text outside the braces is ignored
        {"{1.123456789,0}", 1.1234567f, 0}, // at most seven decimals
        {"{1,2,3}", 0, 0},         // three pieces
        {"{1,}", 0, 0},            // an empty piece
        {"{,1}", 0, 0},
        {"{{1,2}}", 0, 0},         // nested braces
        {"{}", 0, 0},
        {"{12}", 0, 0},
        {"}1,2{", 0, 0},           // closing brace first
        {"{1,2", 0, 0},
        {"1,2}", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointFromString(c.text), Vec2(c.x, c.y)) << c.text;
        EXPECT_EQ(SizeFromString(c.text), Size(c.x, c.y)) << c.text;
    }
}

TEST(GeometryStringsTest, Rectangles)
{
    const struct {
        const char* text;
        Rect expected;
    } cases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{{0,0},{64,32}}", Rect(0, 0, 64, 32)},
        {" {{-1.5, 2},{ 3,4.25}} tail", Rect(-1.5f, 2, 3, 4.25f)},
        {"{{1,2},{3,4}", Rect::ZERO},   // the third '}' is missing
        {"{{1,2,3},{3,4}}", Rect::ZERO}, // a bad point
        {"{{1,2},{3}}", Rect::ZERO},     // a bad size
        {"{{1,2}{3,4}}", Rect::ZERO},    // no ',' after the point
        {"{1,2,3,4}}}", Rect::ZERO},     // no '}' inside
        {"}}}{", Rect::ZERO},            // braces in the wrong order
        {"{}}}", Rect::ZERO},
        {"", Rect::ZERO},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectFromString(c.text), c.expected) << c.text;
}

TEST(GeometryStringsTest, ArbitraryBytesNeverCrash)
{
    // Every short string over the brace alphabet: each call must return, zero or a value.
    const char alphabet[] = "{},1.-";
    std::string s;
    for (int len = 0; len <= 6; ++len) {
        int total = 1;
        for (int i = 0; i < len; ++i)
            total *= 6;
        for (int k = 0; k < total; ++k) {
            s.clear();
            for (int i = 0, v = k; i < len; ++i, v /= 6)
                s.push_back(alphabet[v % 6]);
            (void)RectFromString(s);
            (void)PointFromString(s);
            (void)SizeFromString(s);
        }
    }
    SUCCEED();
}
