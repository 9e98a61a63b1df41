// libFuzzer driver: runs the entry point named by ROOK_FUZZ_TARGET (see scripts/fuzz.sh). With
// ROOK_FUZZ_LIST set it prints the names of every entry point, one a line, and exits.
#include <cstdio>
#include <cstdlib>

#include "rook/platform-ios/Image.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {
const FuzzTarget* s_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (getenv("ROOK_FUZZ_LIST") != nullptr) {
        for (const FuzzTarget& target : fuzzTargets())
            printf("%s\n", target.name);
        exit(0);
    }
    // Decoders refuse images above 16 MB, so that each input stays quick.
    rook::Image::setDecodeLimit(int64_t(1) << 24);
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
