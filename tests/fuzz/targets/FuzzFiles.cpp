/*
 * Makes, clears and removes a scratch directory using error codes instead of exceptions for file
 * system failures; an empty stored path marks a failed creation and turns both kinds of clean-up
 * into no-ops.
 */
#include "tests/fuzz/targets/FuzzFiles.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

FuzzDirectory::FuzzDirectory(const char* prefix)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / (std::string(prefix) + "-XXXXXX")).string();
    if (!error && mkdtemp(pattern.data()))
        _path = pattern + "/";
}

FuzzDirectory::~FuzzDirectory()
{
    if (_path.empty())
        return;
    std::error_code error;
    fs::remove_all(_path, error);
}

void FuzzDirectory::empty() const
{
    if (_path.empty())
        return;
    std::error_code error;
    for (fs::directory_iterator it(_path, error), end; !error && it != end; it.increment(error))
        fs::remove_all(it->path(), error);
}

bool fuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}
