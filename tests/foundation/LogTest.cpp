/*
 * Captures stdout and registers a sink that gathers text in a global string, then checks that both
 * receive the message followed by exactly one newline. The sink is unset at the end, so later
 * logging no longer reaches that string.
 */
#include <gtest/gtest.h>

#include <string>

#include "rook/foundation/Log.h"

namespace {
std::string g_sunk;
void sink(const char* text) { g_sunk += text; }
} // namespace

TEST(LogTest, WritesOneLineToStdoutAndTheSink)
{
    rook::setLogSink(sink);
    struct Case {
        std::string message;
        std::string expected;
    };
    const std::string fits(16380, 'a');
    const std::string longer(16381, 'b');
    const Case cases[] = {
        {"", "\n"},
        {"hello 42", "hello 42\n"},
        {"ends\n", "ends\n\n"},
        {fits, fits + "\n"},
        {longer, longer + "\n"},
        {std::string(100000, 'c'), std::string(100000, 'c') + "\n"},
    };
    for (const Case& c : cases) {
        // The sink appends, so the text of the previous case has to go first or the comparison
        // would see both messages.
        g_sunk.clear();
        testing::internal::CaptureStdout();
        rook::log("%s", c.message.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.size(), c.expected.size());
        EXPECT_TRUE(out == c.expected);
        EXPECT_TRUE(g_sunk == c.expected);
    }
    rook::setLogSink(nullptr);
}

TEST(LogTest, FormatsPrintfStyle)
{
    testing::internal::CaptureStdout();
    rook::log("rook: %s=%d %.2f", "x", 7, 1.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rook: x=7 1.50\n");
}
