// What the rows of the settings and file utilities check: whether a script value still holds
// the live singleton (scripts can destroy either one and keep the old value), and a byte count
// given by a script, kept within the text it describes.
#pragma once

#include <cstddef>

#include "rook/foundation/UserDefault.h"
#include "rook/platform-ios/FileUtils.h"

inline bool luaUserDefaultIsAlive(const rook::UserDefault* settings)
{
    return settings && settings == rook::UserDefault::peekInstance();
}

inline bool luaFileUtilsIsAlive(const rook::FileUtils* files)
{
    return files && files == rook::FileUtils::peekInstance();
}

// `count` limited to 0..size.
inline int luaSizeWithin(int count, size_t size)
{
    if (count < 0)
        return 0;
    return static_cast<size_t>(count) > size ? static_cast<int>(size) : count;
}
