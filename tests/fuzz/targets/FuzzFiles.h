// Files for the fuzz entry points that read from the disk: a private temporary directory that
// goes with everything in it, and whole-file writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A new directory below the system's temporary directory, removed with all it holds when the
// object goes. `path()` ends in "/"; it is empty when no directory could be made.
class FuzzDirectory {
public:
    explicit FuzzDirectory(const char* prefix);
    ~FuzzDirectory();
    FuzzDirectory(const FuzzDirectory&) = delete;
    FuzzDirectory& operator=(const FuzzDirectory&) = delete;

    const std::string& path() const { return _path; }
    // Removes what the directory holds, keeping the directory.
    void empty() const;

private:
    std::string _path;
};

// Writes the bytes as the whole file at `path`; false when that fails.
bool fuzzWriteFile(const std::string& path, const void* data, size_t size);
