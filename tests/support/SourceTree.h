// Paths in the checked-out tree (committed fixtures, test scripts, the sample game), so that a
// test executable finds them wherever it is started from: below ROOK_SOURCE_DIR when that is
// set (CTest sets it), otherwise below the tree the executable was built from.
#pragma once

#include <string>

namespace rooktest {

// The tree's root, without a trailing '/'.
std::string sourceDirectory();
// `relative` (no leading '/') below the tree's root.
std::string sourcePath(const std::string& relative);

} // namespace rooktest
