// rook::FileUtils: resolves resource names through the search paths and resolution
// directories, and reads, writes, lists and removes files (synchronously and on the async
// task pool). FileUtilsApple is the one concrete class.
#pragma once

#include "rook/foundation/Data.h"
#include "rook/foundation/Value.h"

#include <functional>
#include <sys/types.h>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace rook {

// Destination of a whole-file read.
class ResizableBuffer {
public:
    virtual ~ResizableBuffer() {}
    // Makes the destination hold exactly `size` bytes.
    virtual void resize(size_t size) = 0;
    // The first byte of the destination, or null.
    virtual void* buffer() const = 0;
};

template <typename T>
class ResizableBufferAdapter {};

template <>
class ResizableBufferAdapter<std::string> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(std::string* buffer) : _buffer(buffer) {}
    void resize(size_t size) override { _buffer->resize(size); }
    void* buffer() const override { return _buffer->empty() ? nullptr : &_buffer->front(); }

private:
    std::string* _buffer;
};

template <>
class ResizableBufferAdapter<Data> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(Data* buffer) : _buffer(buffer) {}
    void resize(size_t size) override;
    void* buffer() const override { return _buffer->getBytes(); }

private:
    Data* _buffer;
};

// Outcome of a whole-file read (4 to 6 are not used).
enum class FileReadStatus {
    Ok = 0,
    NotFound = 1,       // empty name, or the name resolves to nothing
    OpenFailed = 2,     // the file exists but cannot be opened for reading
    ReadFailed = 3,     // status query failed, or fewer bytes arrived than the file's size
    NotRegularFile = 7, // a directory or other non-regular file
};

class FileUtils {
public:

    // The platform instance, created and initialised on first use, once, whichever threads ask
    // first at the same time. It is never deleted while the process runs: other threads (texture
    // loaders, the task pool, a game's own) may be reading through it at any moment.
    static FileUtils* getInstance();
    // Puts the instance back to its state right after init, in place and under its lock: search
    // paths, resolution order, lookup dictionary, writable path and both caches are as first
    // made (the popup-notify flag is the class's and stays). The director's reset calls it. A
    // thread inside the instance meanwhile finishes with one state or the other.
    static void destroyInstance();
    // The instance if it exists, without creating it.
    static FileUtils* peekInstance();

    virtual ~FileUtils();

    // Forgets every cached resolution (files and directories).
    virtual void purgeCachedEntries();

    // ---- Whole-file reads (names go through fullPathForFilename) ----
    virtual std::string getStringFromFile(const std::string& filename);
    virtual void getStringFromFile(const std::string& path, std::function<void(std::string)> callback);
    virtual Data getDataFromFile(const std::string& filename);
    virtual void getDataFromFile(const std::string& filename, std::function<void(Data)> callback);
    // Reads the whole file into the buffer; the status tells what went wrong.
    virtual FileReadStatus readFileContents(const std::string& filename, ResizableBuffer* buffer);
    // The whole file in a block the caller frees with free(); null (size 0) unless complete.
    virtual unsigned char* readFileBytes(const std::string& filename, const char* mode, ssize_t* size);
    // One member of a zip archive (exact, case-sensitive name) in a block the caller frees with
    // free(); null (size 0) when the archive or member cannot be read completely.
    virtual unsigned char* readZipMember(const std::string& zipFilePath, const std::string& memberName, ssize_t* size);

    // ---- Resolution ----
    // The full path of a file, or the empty string (logging the miss while popup notify is on).
    virtual std::string fullPathForFilename(const std::string& filename) const;
    // Installs the "filenames" map of a version-1 lookup file.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    // relativeFile's directory followed by the looked-up name; nothing is checked on disk.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, const bool front = false);
    virtual const std::vector<std::string> getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    void setDefaultResourceRootPath(const std::string& path);
    std::string getDefaultResourceRootPath() const;
    void addSearchPath(const std::string& path, const bool front = false);
    // Where no search path may lead for the rest of the run (a folder whose files may be of two
    // versions): a search path, as resolved, for which `refused` is true is not taken by
    // setSearchPaths or addSearchPath (logged). One for the process, kept by the director's
    // reset; null takes every path. Called under the instance's lock: `refused` must not call
    // the file utilities.
    static void setSearchPathRefusal(bool (*refused)(const std::string& resolved));
    virtual const std::vector<std::string> getSearchPaths() const;
    virtual const std::vector<std::string> getOriginalSearchPaths() const;
    // A copy of the cache of resolved names (requested name to full path), taken under the lock.
    std::unordered_map<std::string, std::string> getFullPathCache() const;

    virtual std::string getWritablePath() const = 0;
    // Stores the writable path as given (no "/" added); empty means the platform default.
    virtual void setWritablePath(const std::string& writablePath);

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // ---- Property lists ----
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);

    // ---- Writes (paths used as given) ----
    // False when the file cannot be opened or not every byte reaches it.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual void writeStringToFile(std::string dataStr, const std::string& fullPath, std::function<void(bool)> callback);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    virtual void writeDataToFile(Data data, const std::string& fullPath, std::function<void(bool)> callback);
    // Removes null values (also nested) from the map, then writes it as an XML property list.
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    virtual void writeValueMapToFile(ValueMap dict, const std::string& fullPath, std::function<void(bool)> callback);
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);
    virtual void writeValueVectorToFile(ValueVector vecData, const std::string& fullPath, std::function<void(bool)> callback);

    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    // ---- Existence and directories ----
    virtual bool isFileExist(const std::string& filename) const;
    virtual void isFileExist(const std::string& filename, std::function<void(bool)> callback);
    // Lower-cased text from the last "." to the end; empty without a ".".
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    virtual void isDirectoryExist(const std::string& fullPath, std::function<void(bool)> callback);
    virtual bool createDirectory(const std::string& dirPath);
    virtual void createDirectory(const std::string& dirPath, std::function<void(bool)> callback);
    virtual bool removeDirectory(const std::string& dirPath);
    virtual void removeDirectory(const std::string& dirPath, std::function<void(bool)> callback);
    virtual bool removeFile(const std::string& filepath);
    virtual void removeFile(const std::string& filepath, std::function<void(bool)> callback);
    // Renames path + oldname to path + name (joined without a separator).
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual void renameFile(const std::string& path, const std::string& oldname, const std::string& name, std::function<void(bool)> callback);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    virtual void renameFile(const std::string& oldfullpath, const std::string& newfullpath, std::function<void(bool)> callback);
    // Size in bytes; 0 when a relative name resolves to nothing, -1 when the status query fails.
    virtual long getFileSize(const std::string& filepath);
    virtual void getFileSize(const std::string& filepath, std::function<void(long)> callback);
    // Full paths of the directory's entries ("." and ".." included); directories end in "/".
    virtual std::vector<std::string> listFiles(const std::string& dirPath) const;
    virtual void listFilesAsync(const std::string& dirPath, std::function<void(std::vector<std::string>)> callback) const;
    // Every entry below the directory, each directory before its contents; no dot entries. A
    // link inside it is listed as itself (no "/") and never followed, whatever it points to; the
    // directory given may be a link.
    virtual void listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const;
    virtual void listFilesRecursivelyAsync(const std::string& dirPath, std::function<void(std::vector<std::string>)> callback) const;

    // The lookup dictionary's replacement for the name, or the name itself.
    virtual std::string getNewFilename(const std::string& filename) const;

    // Called with every path that a search has just found; nothing to do on this platform.
    virtual void copyMustResourceFile(const std::string& fullPath) const {}

protected:
    FileUtils();

    virtual bool init();
    virtual bool isFileExistAt(const std::string& filename) const = 0;
    virtual bool isDirectoryExistAt(const std::string& dirPath) const;
    virtual std::string fullPathInSearchPath(const std::string& filename, const std::string& resolutionDirectory, const std::string& searchPath) const;
    virtual std::string fullPathInDirectory(const std::string& directory, const std::string& filename) const;
    virtual std::string fullPathOfDirectory(const std::string& dirPath) const;
    virtual void compactValueMap(ValueMap& valueMap) const {}
    virtual void compactValueVector(ValueVector& valueVector) const {}
    // Under the lock: every field below as the constructor left it, then init.
    void restoreInitialState();

    // Guards every field below; recursive because resolution calls back into itself.
    mutable std::recursive_mutex _lock;
    ValueMap _filenameLookupDict;
    std::vector<std::string> _resolutionOrder;     // non-empty entries end in "/"
    std::vector<std::string> _searchPaths;         // resolved, highest priority first
    std::vector<std::string> _requestedSearchPaths; // as the callers passed them
    std::string _defaultResourceRootPath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    mutable std::unordered_map<std::string, std::string> _directoryPathCache;
    std::string _writablePath;
};

} // namespace rook
