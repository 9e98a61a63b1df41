/*
 * Looks up single fields in Linux's /proc status text and converts them to bytes; the peak is
 * reset by writing to clear_refs.
 */
#include "tests/support/ResidentMemory.h"

#include <fstream>
#include <string>

namespace rooktest {

namespace {

// A field of /proc/self/status given in kB ("VmRSS:    1234 kB"), in bytes.
size_t statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    // The colon makes the whole field name match.
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return static_cast<size_t>(std::stoull(line.substr(prefix.size()))) * 1024;
    return 0;
}

} // namespace

size_t residentBytes()
{
    return statusBytes("VmRSS");
}

size_t residentPeakBytes()
{
    return statusBytes("VmHWM");
}

size_t virtualPeakBytes()
{
    return statusBytes("VmPeak");
}

bool resetResidentPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Forces the write now, so a refusal shows in the stream state tested next.
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace rooktest
