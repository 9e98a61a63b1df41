/*
 * Turns brace text into points, sizes and rectangles. Each piece of two numbers goes through
 * splitPair, which reports failure so that its callers can return their zero value; a rectangle is
 * first cut into its point and size halves, and one bad half rejects the whole.
 */
#include "rook/foundation/GeometryStrings.h"

#include "rook/foundation/StringUtils.h"

namespace rook {

namespace {

// Reads "{a,b}" (anything before the first '{' and after the first '}' is ignored) into two
// numbers. Fails unless the braces hold exactly two non-empty pieces and no other brace.
bool splitPair(const std::string& str, float* first, float* second)
{
    if (str.empty())
        return false;
    size_t open = str.find('{');
    size_t close = str.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // From "{12,34}" this takes "12,34", without the braces.
    std::string content = str.substr(open + 1, close - open - 1);
    if (content.empty() || content.find_first_of("{}") != std::string::npos)
        return false;
    size_t comma = content.find(',');
    // A second comma is refused, so "{1,2,3}" fails instead of losing its last number.
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos)
        return false;
    std::string a = content.substr(0, comma);
    std::string b = content.substr(comma + 1);
    if (a.empty() || b.empty())
        return false;
    *first = static_cast<float>(utils::atof(a.c_str()));
    *second = static_cast<float>(utils::atof(b.c_str()));
    return true;
}

} // namespace

Rect RectFromString(const std::string& str)
{
    if (str.empty())
        return Rect::ZERO;
    size_t open = str.find('{');
    size_t close = str.find('}');
    // Moves on to the third '}', the one closing the outer pair; with fewer than three, close
    // becomes npos and the text is rejected.
    for (int i = 1; i < 3 && close != std::string::npos; ++i)
        close = str.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return Rect::ZERO;

    std::string content = str.substr(open + 1, close - open - 1);
    size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
        return Rect::ZERO;
    // The search starts at the point's closing brace to skip the comma inside the point.
    // "{{0,0},{64,32}}" has the content "{0,0},{64,32}", which splits into "{0,0}" and "{64,32}".
    size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
        return Rect::ZERO;

    float x, y, width, height;
    // The outputs are set only when splitPair succeeds, so they must not be read after a failure.
    if (!splitPair(content.substr(0, comma), &x, &y) || !splitPair(content.substr(comma + 1), &width, &height))
        return Rect::ZERO;
    return Rect(x, y, width, height);
}

Vec2 PointFromString(const std::string& str)
{
    float x, y;
    if (!splitPair(str, &x, &y))
        return Vec2::ZERO;
    return Vec2(x, y);
}

Size SizeFromString(const std::string& str)
{
    float width, height;
    if (!splitPair(str, &width, &height))
        return Size::ZERO;
    return Size(width, height);
}

} // namespace rook
