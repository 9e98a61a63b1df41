// Stand-in for the Foundation file manager and the user-domain directory search.
//
// On iOS the app asks NSFileManager whether paths exist and to create directories, and
// NSSearchPathForDirectoriesInDomains for its Documents and Caches directories inside the
// app's sandbox. On Linux the sandbox is a per-user directory: $XDG_DATA_HOME/rook, or
// ~/.local/share/rook, or whatever the application sets (the client's --writable option,
// temporary trees in tests). Documents is that directory itself, Caches a folder inside it.
// Both are created when first asked for. Also here: the atomic file write that Foundation's
// writeToFile:atomically: performs (write a temporary file beside the target, then rename).
// Left out: file attributes, protection classes, iCloud containers.
#pragma once

#include <cstddef>
#include <string>

namespace ios {

class FileManager {
public:
    // True when a file or a directory exists at the path (symbolic links followed).
    static bool fileExistsAtPath(const std::string& path);
    // Creates the directory and any missing parents (mode 0777 before umask); true when it
    // exists afterwards.
    static bool createDirectoryAtPath(const std::string& path);
    // Writes the bytes to a temporary file in the target's directory, flushes it to disk and
    // renames it over the target. On any failure (including a short write) the temporary file
    // is removed, the target is left as it was and false is returned.
    static bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);
};

// The sandbox directories (no trailing "/", like the platform's own search results).
// Documents: the writable root. Setting it to the empty string restores the default.
void setDocumentsDirectory(const std::string& path);
std::string documentsDirectory();
// Caches: documentsDirectory() + "/Caches".
std::string cachesDirectory();

} // namespace ios
