// For tests of what holds when a process starts (defaults of process-wide state that earlier
// tests of the same process may have changed, or what differs from one process to the next):
// runs code in a new process of the test executable, started for the current test alone.
#pragma once

#include <functional>
#include <string>

namespace rooktest {

// Starts the test executable again for the current test (it runs from its start, fixture set-up
// included) and runs `check` there; the current test fails when the check fails in that process.
// The failures in there are reported with this one.
void inFreshProcess(const std::function<void()>& check);

// Runs `body` in a new process as inFreshProcess does; what it wrote to its standard error.
std::string standardErrorOfFreshProcess(const std::function<void()>& body);

} // namespace rooktest
