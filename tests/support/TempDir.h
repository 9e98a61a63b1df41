// A temporary directory removed (with its contents) when the object goes away; the file
// utilities then stop searching it and forget the paths they found.
#pragma once

#include <string>

namespace rooktest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    // The directory's absolute path, ending in '/'.
    const std::string& path() const { return _path; }
    // Writes a file below the directory (creating sub-directories); returns its full path.
    std::string write(const std::string& relative, const std::string& contents) const;

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    void forgetInFileUtils() const;

    std::string _path;
};

} // namespace rooktest
