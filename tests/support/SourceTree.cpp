/*
 * Finds the tree's root and joins paths to it; an empty ROOK_SOURCE_DIR counts as unset, and each
 * call reads it again.
 */
#include "tests/support/SourceTree.h"

#include <cstdlib>

namespace rooktest {

std::string sourceDirectory()
{
    const char* fromEnvironment = std::getenv("ROOK_SOURCE_DIR");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return ROOK_TEST_SOURCE_DIR;
}

std::string sourcePath(const std::string& relative) { return sourceDirectory() + "/" + relative; }

} // namespace rooktest
