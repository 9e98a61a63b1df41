#include "tests/support/FreshProcess.h"

#include <cstdio>
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rooktest {

namespace {

// "threadsafe" starts the executable anew instead of forking this process, whose state is what
// the code must not see (and whose GL driver threads a fork would not carry).
void startAnew() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

// The process that runs the check reports to this one through its standard error only.
void reportFailuresOnStandardError()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
    std::fflush(stderr);
}

} // namespace

void inFreshProcess(const std::function<void()>& check)
{
    startAnew();
    EXPECT_EXIT(
        {
            check();
            reportFailuresOnStandardError();
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the check failed in a process of its own";
}

std::string standardErrorOfFreshProcess(const std::function<void()>& body)
{
    startAnew();
    std::string written;
    EXPECT_EXIT(
        {
            body();
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Truly([&written](const std::string& text) {
            written = text;
            return true;
        }));
    return written;
}

} // namespace rooktest
