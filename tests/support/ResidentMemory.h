// This process's memory, read from /proc/self/status: what is resident now, the peak since it
// was last reset (through /proc/self/clear_refs), and the peak of what it reserved, for tests
// and benchmarks that bound what an operation holds at its height.
#pragma once

#include <cstddef>

namespace rooktest {

// Bytes resident now (VmRSS); 0 when they cannot be read.
size_t residentBytes();
// The peak of resident bytes since the last resetResidentPeak, or since the process began
// (VmHWM); 0 when it cannot be read.
size_t residentPeakBytes();
// The peak becomes what is resident now; false when the system does not allow it.
bool resetResidentPeak();
// The peak of virtual memory since the process began (VmPeak): what it ever reserved, touched
// or not; 0 when it cannot be read.
size_t virtualPeakBytes();

} // namespace rooktest
