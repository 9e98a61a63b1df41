// How the image readers get at files: whole-file reads and name resolution.
#pragma once

#include <string>

#include "rook/foundation/Data.h"

namespace rook {

// The whole file, or a null Data when it is missing or unreadable.
Data readImageFileData(const std::string& path);
// The full path the name resolves to (the name itself when nothing resolves it).
std::string resolveImageFilePath(const std::string& path);

} // namespace rook
