// libFuzzer driver: runs the entry point named by ROOK_FUZZ_TARGET (see scripts/fuzz.sh).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

namespace {
const FuzzTarget* s_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_target = findFuzzTarget(getenv("ROOK_FUZZ_TARGET"));
    if (s_target == nullptr) {
        fprintf(stderr, "ROOK_FUZZ_TARGET must name one of:");
        for (const FuzzTarget& target : fuzzTargets())
            fprintf(stderr, " %s", target.name);
        fprintf(stderr, "\n");
        exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return s_target->entry(data, size);
}
