#include "rook/platform-ios/FileUtils.h"

#include "rook/foundation/AsyncTaskPool.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/foundation/LastingInstance.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ZipUtils.h"
#include "rook/platform-ios/FileUtilsApple.h"

#include "ios/PropertyList.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <new>
#include <sys/stat.h>
#include <unzip.h>

namespace rook {

namespace {

LastingInstance<FileUtils> s_fileUtils;
std::atomic<bool (*)(const std::string&)> s_searchPathRefusal{nullptr};

// A search path, as resolved, that the run may not take.
bool fileUtilsRefusesSearchPath(const std::string& resolved)
{
    bool (*refused)(const std::string&) = s_searchPathRefusal.load();
    if (!refused || !refused(resolved))
        return false;
    log("FileUtils: %s is not taken as a search path in this run: its files may be of two versions", resolved.c_str());
    return true;
}

std::atomic<bool> g_popupNotify{true};

using Lock = std::lock_guard<std::recursive_mutex>;

bool endsWithSlash(const std::string& s)
{
    return !s.empty() && s.back() == '/';
}

// One entry of a directory listing.
struct DirEntry {
    std::string name;
    std::string path;
    bool isDirectory = false; // itself or, for a link, what it points to
    bool isLink = false;
};

// Reads the entries of one directory in the order the system returns them. An entry that
// cannot be described ends the listing; the entries gathered before it are kept.
void readDirectory(const std::string& dirPath, std::vector<DirEntry>& entries)
{
    constexpr size_t kMaxPath = 4096;
    constexpr size_t kMaxName = 256;
    if (dirPath.empty() || dirPath.size() >= kMaxPath)
        return;
    std::string path = dirPath;
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    while (struct dirent* d = readdir(dir)) {
        size_t nameLength = strlen(d->d_name);
        if (nameLength >= kMaxName || path.size() + 1 + nameLength >= kMaxPath)
            break;
        DirEntry entry;
        entry.name = d->d_name;
        entry.path = path + "/" + entry.name;
        struct stat st;
        if (lstat(entry.path.c_str(), &st) != 0)
            break;
        entry.isLink = S_ISLNK(st.st_mode);
        if (entry.isLink && stat(entry.path.c_str(), &st) != 0)
            break;
        entry.isDirectory = S_ISDIR(st.st_mode);
        entries.push_back(std::move(entry));
    }
    closedir(dir);
}

int removeEntryReportingErrno(const char* path, const struct stat*, int, struct FTW*)
{
    int rv = remove(path);
    if (rv != 0)
        perror(path);
    return rv;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Buffers

void ResizableBufferAdapter<Data>::resize(size_t size)
{
    if (static_cast<int64_t>(size) == _buffer->getSize())
        return;
    void* grown = realloc(_buffer->getBytes(), size ? size : 1);
    if (!grown) {
        // The old block is still ours: drop it so that nothing reads or writes past it.
        _buffer->clear();
        return;
    }
    _buffer->fastSet(static_cast<unsigned char*>(grown), static_cast<int64_t>(size));
}

// ---------------------------------------------------------------------------------------
// Singleton and configuration

FileUtils* FileUtils::getInstance()
{
    return s_fileUtils.get([]() -> FileUtils* {
        FileUtils* instance = new (std::nothrow) FileUtilsApple();
        if (instance && !instance->init()) {
            delete instance;
            return nullptr;
        }
        return instance;
    });
}

FileUtils* FileUtils::peekInstance()
{
    return s_fileUtils.peek();
}

void FileUtils::destroyInstance()
{
    if (FileUtils* instance = s_fileUtils.peek())
        instance->restoreInitialState();
}

void FileUtils::restoreInitialState()
{
    Lock lock(_lock);
    _filenameLookupDict.clear();
    _resolutionOrder.clear();
    _searchPaths.clear();
    _requestedSearchPaths.clear();
    _defaultResourceRootPath.clear();
    _fullPathCache.clear();
    _directoryPathCache.clear();
    _writablePath.clear();
    init();
}

FileUtils::FileUtils() = default;

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    Lock lock(_lock);
    _searchPaths.push_back(_defaultResourceRootPath);
    _resolutionOrder.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries()
{
    Lock lock(_lock);
    _fullPathCache.clear();
    _directoryPathCache.clear();
}

void FileUtils::setPopupNotify(bool notify)
{
    g_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const
{
    return g_popupNotify;
}

void FileUtils::setWritablePath(const std::string& writablePath)
{
    Lock lock(_lock);
    _writablePath = writablePath;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    Lock lock(_lock);
    if (searchResolutionsOrder == _resolutionOrder)
        return;
    _fullPathCache.clear();
    _directoryPathCache.clear();
    _resolutionOrder.clear();
    bool hasEmpty = false;
    for (std::string entry : searchResolutionsOrder) {
        if (entry.empty())
            hasEmpty = true;
        else if (!endsWithSlash(entry))
            entry += "/";
        _resolutionOrder.push_back(entry);
    }
    if (!hasEmpty)
        _resolutionOrder.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, const bool front)
{
    Lock lock(_lock);
    std::string entry = order;
    if (!entry.empty() && !endsWithSlash(entry))
        entry += "/";
    if (front)
        _resolutionOrder.insert(_resolutionOrder.begin(), entry);
    else
        _resolutionOrder.push_back(entry);
}

const std::vector<std::string> FileUtils::getSearchResolutionsOrder() const
{
    Lock lock(_lock);
    return _resolutionOrder;
}

const std::vector<std::string> FileUtils::getSearchPaths() const
{
    Lock lock(_lock);
    return _searchPaths;
}

std::unordered_map<std::string, std::string> FileUtils::getFullPathCache() const
{
    Lock lock(_lock);
    return _fullPathCache;
}

const std::vector<std::string> FileUtils::getOriginalSearchPaths() const
{
    Lock lock(_lock);
    return _requestedSearchPaths;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    Lock lock(_lock);
    if (&searchPaths != &_requestedSearchPaths)
        _requestedSearchPaths = searchPaths;
    _fullPathCache.clear();
    _directoryPathCache.clear();
    _searchPaths.clear();
    bool listedDefaultRoot = false;
    for (const std::string& path : _requestedSearchPaths) {
        std::string resolved = isAbsolutePath(path) ? path : _defaultResourceRootPath + path;
        if (!path.empty() && !endsWithSlash(path))
            resolved += "/";
        if (path == _defaultResourceRootPath)
            listedDefaultRoot = true;
        if (!fileUtilsRefusesSearchPath(resolved))
            _searchPaths.push_back(resolved);
    }
    if (!listedDefaultRoot)
        _searchPaths.push_back(_defaultResourceRootPath);
}

void FileUtils::addSearchPath(const std::string& path, const bool front)
{
    Lock lock(_lock);
    std::string resolved = isAbsolutePath(path) ? path : _defaultResourceRootPath + path;
    if (!resolved.empty() && !endsWithSlash(resolved))
        resolved += "/";
    if (fileUtilsRefusesSearchPath(resolved))
        return;
    auto eraseAll = [](std::vector<std::string>& list, const std::string& text) {
        for (auto it = list.begin(); it != list.end();)
            it = (*it == text) ? list.erase(it) : it + 1;
    };
    eraseAll(_requestedSearchPaths, path);
    eraseAll(_searchPaths, resolved);
    if (front) {
        _requestedSearchPaths.insert(_requestedSearchPaths.begin(), path);
        _searchPaths.insert(_searchPaths.begin(), resolved);
    } else {
        _requestedSearchPaths.push_back(path);
        _searchPaths.push_back(resolved);
    }
}

void FileUtils::setSearchPathRefusal(bool (*refused)(const std::string& resolved))
{
    s_searchPathRefusal.store(refused);
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    Lock lock(_lock);
    if (path == _defaultResourceRootPath)
        return;
    _fullPathCache.clear();
    _directoryPathCache.clear();
    _defaultResourceRootPath = path;
    if (!_defaultResourceRootPath.empty() && !endsWithSlash(_defaultResourceRootPath))
        _defaultResourceRootPath += "/";
    setSearchPaths(_requestedSearchPaths);
}

std::string FileUtils::getDefaultResourceRootPath() const
{
    Lock lock(_lock);
    return _defaultResourceRootPath;
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict)
{
    Lock lock(_lock);
    _fullPathCache.clear();
    _directoryPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    ValueMap dict = getInstance()->getValueMapFromFile(fullPath);
    if (dict.empty())
        return;
    auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP)
        return;
    const ValueMap& meta = metadata->second.asValueMap();
    auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1)
        return;
    auto filenames = dict.find("filenames");
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP)
        return;
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

std::string FileUtils::getNewFilename(const std::string& filename) const
{
    Lock lock(_lock);
    auto it = _filenameLookupDict.find(filename);
    if (it == _filenameLookupDict.end())
        return filename;
    return it->second.asString();
}

// ---------------------------------------------------------------------------------------
// Resolution

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    Lock lock(_lock);
    if (filename.empty())
        return std::string();
    if (isAbsolutePath(filename))
        return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end())
        return cached->second;

    const std::string name = getNewFilename(filename);
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _resolutionOrder) {
            std::string fullPath = fullPathInSearchPath(name, resolution, searchPath);
            if (!fullPath.empty()) {
                _fullPathCache.emplace(filename, fullPath);
                copyMustResourceFile(fullPath);
                return fullPath;
            }
        }
    }
    if (isPopupNotify())
        log("rook: fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    return std::string();
}

std::string FileUtils::fullPathInSearchPath(const std::string& filename, const std::string& resolutionDirectory,
    const std::string& searchPath) const
{
    std::string directory;
    std::string base = filename;
    size_t slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        base = filename.substr(slash + 1);
    }
    return fullPathInDirectory(searchPath + directory + resolutionDirectory, base);
}

std::string FileUtils::fullPathInDirectory(const std::string& directory, const std::string& filename) const
{
    std::string path = directory;
    if (!path.empty() && !endsWithSlash(path))
        path += "/";
    while (path.size() >= 2 && path[path.size() - 1] == '/' && path[path.size() - 2] == '/')
        path.pop_back();
    path += filename;
    return isFileExistAt(path) ? path : std::string();
}

std::string FileUtils::fullPathOfDirectory(const std::string& dirPath) const
{
    Lock lock(_lock);
    if (dirPath.empty())
        return std::string();
    if (isAbsolutePath(dirPath))
        return dirPath;
    auto cached = _directoryPathCache.find(dirPath);
    if (cached != _directoryPathCache.end())
        return cached->second;
    std::string name = dirPath;
    if (!endsWithSlash(name))
        name += "/";
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _resolutionOrder) {
            std::string candidate = searchPath + name + resolution;
            if (!candidate.empty() && isDirectoryExistAt(candidate)) {
                _directoryPathCache.emplace(dirPath, candidate);
                return candidate;
            }
        }
    }
    return std::string();
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    size_t slash = relativeFile.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return directory + getNewFilename(filename);
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename))
        return isFileExistAt(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExistAt(const std::string& dirPath) const
{
    struct stat st;
    return stat(dirPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    Lock lock(_lock);
    if (isAbsolutePath(dirPath))
        return isDirectoryExistAt(dirPath);
    auto cached = _directoryPathCache.find(dirPath);
    if (cached != _directoryPathCache.end())
        return isDirectoryExistAt(cached->second);
    for (const std::string& searchPath : _searchPaths) {
        for (const std::string& resolution : _resolutionOrder) {
            std::string candidate = fullPathOfDirectory(searchPath + dirPath + resolution);
            if (!candidate.empty() && isDirectoryExistAt(candidate)) {
                _directoryPathCache.emplace(dirPath, candidate);
                return true;
            }
        }
    }
    return false;
}

std::string FileUtils::getFileExtension(const std::string& filePath) const
{
    size_t dot = filePath.find_last_of('.');
    if (dot == std::string::npos)
        return std::string();
    std::string extension = filePath.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return extension;
}

// ---------------------------------------------------------------------------------------
// Reading

FileReadStatus FileUtils::readFileContents(const std::string& filename, ResizableBuffer* buffer)
{
    if (filename.empty())
        return FileReadStatus::NotFound;
    FileUtils* shared = getInstance();
    const std::string fullPath = shared->fullPathForFilename(filename);
    if (fullPath.empty())
        return FileReadStatus::NotFound;
    const std::string path = shared->getSuitableFOpen(fullPath);

    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return FileReadStatus::ReadFailed;
    if (!S_ISREG(st.st_mode))
        return FileReadStatus::NotRegularFile;
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return FileReadStatus::OpenFailed;

    const size_t size = static_cast<size_t>(st.st_size);
    buffer->resize(size);
    size_t readBytes = 0;
    if (size > 0) {
        void* destination = buffer->buffer();
        // A destination that could not be enlarged is never written.
        readBytes = destination ? fread(destination, 1, size, fp) : 0;
    }
    fclose(fp);
    if (readBytes < size) {
        buffer->resize(readBytes);
        return FileReadStatus::ReadFailed;
    }
    return FileReadStatus::Ok;
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    std::string text;
    ResizableBufferAdapter<std::string> adapter(&text);
    readFileContents(filename, &adapter);
    return text;
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    Data data;
    ResizableBufferAdapter<Data> adapter(&data);
    readFileContents(filename, &adapter);
    return data;
}

unsigned char* FileUtils::readFileBytes(const std::string& filename, const char* mode, ssize_t* size)
{
    Data data;
    ResizableBufferAdapter<Data> adapter(&data);
    if (readFileContents(filename, &adapter) != FileReadStatus::Ok) {
        if (size)
            *size = 0;
        return nullptr;
    }
    int64_t length = 0;
    unsigned char* bytes = data.takeBuffer(&length);
    if (size)
        *size = static_cast<ssize_t>(length);
    return bytes;
}

unsigned char* FileUtils::readZipMember(const std::string& zipFilePath, const std::string& memberName, ssize_t* size)
{
    if (size)
        *size = 0;
    if (zipFilePath.empty())
        return nullptr;
    unzFile zip = unzOpen(getInstance()->getSuitableFOpen(zipFilePath).c_str());
    if (!zip)
        return nullptr;
    unsigned char* block = nullptr;
    // A member that ends early, fails its checksum, is compressed in a way we do not read or
    // is too large is not handed out.
    if (unzLocateFile(zip, memberName.c_str(), 1) == UNZ_OK)
        block = ZipUtils::readCurrentZipEntry(zip, size);
    unzClose(zip);
    return block;
}

// ---------------------------------------------------------------------------------------
// Property lists (the platform class reads them; writing is shared)

ValueMap FileUtils::getValueMapFromFile(const std::string& filename)
{
    return ValueMap();
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize)
{
    return ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename)
{
    return ValueVector();
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    return false;
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath)
{
    // Null values cannot be stored: they are dropped from the caller's map itself.
    ValueMap& map = const_cast<ValueMap&>(dict);
    compactValueMap(map);
    ios::PlistObject root;
    if (!FileUtilsApple::convertValueToPlistObject(Value(map), root))
        return false;
    return ios::PropertyList::writeFile(root, fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath)
{
    ios::PlistObject root;
    if (!FileUtilsApple::convertValueToPlistObject(Value(vecData), root))
        return false;
    return ios::PropertyList::writeFile(root, fullPath);
}

// ---------------------------------------------------------------------------------------
// Writing and file operations

std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const
{
    return filenameUtf8;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath)
{
    FILE* fp = fopen(getInstance()->getSuitableFOpen(fullPath).c_str(), "wb");
    if (!fp)
        return false;
    const size_t size = static_cast<size_t>(data.getSize());
    // Every byte must reach the file: a full disk shows up in fwrite or in the final flush.
    bool complete = size == 0 || fwrite(data.getBytes(), size, 1, fp) == 1;
    if (fclose(fp) != 0)
        complete = false;
    return complete;
}

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath)
{
    Data data;
    data.fastSet(reinterpret_cast<unsigned char*>(const_cast<char*>(dataStr.data())), static_cast<int64_t>(dataStr.size()));
    bool written = writeDataToFile(data, fullPath);
    data.fastSet(nullptr, 0);
    return written;
}

bool FileUtils::removeFile(const std::string& filepath)
{
    return remove(filepath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath)
{
    return rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    return renameFile(path + oldname, path + name);
}

long FileUtils::getFileSize(const std::string& filepath)
{
    std::string path = filepath;
    if (!isAbsolutePath(path)) {
        path = fullPathForFilename(path);
        if (path.empty())
            return 0;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long>(st.st_size);
}

bool FileUtils::createDirectory(const std::string& dirPath)
{
    if (isDirectoryExist(dirPath))
        return true;
    // Levels end with their separator; the text after the last separator is the last level.
    std::vector<std::string> levels;
    size_t start = 0;
    for (size_t i = 0; i < dirPath.size(); ++i) {
        if (dirPath[i] == '/' || dirPath[i] == '\\') {
            levels.push_back(dirPath.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < dirPath.size())
        levels.push_back(dirPath.substr(start));
    std::string prefix;
    for (const std::string& level : levels) {
        prefix += level;
        if (DIR* dir = opendir(prefix.c_str())) {
            closedir(dir);
            continue;
        }
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& dirPath)
{
    return nftw(dirPath.c_str(), removeEntryReportingErrno, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const
{
    std::vector<std::string> files;
    const std::string directory = fullPathOfDirectory(dirPath);
    if (directory.empty() || !isDirectoryExist(directory))
        return files;
    std::vector<DirEntry> entries;
    readDirectory(directory, entries);
    for (const DirEntry& entry : entries)
        files.push_back(entry.isDirectory ? entry.path + "/" : entry.path);
    return files;
}

void FileUtils::listFilesRecursively(const std::string& dirPath, std::vector<std::string>* files) const
{
    if (!files)
        return;
    const std::string directory = fullPathOfDirectory(dirPath);
    if (!isDirectoryExist(directory))
        return;
    std::vector<DirEntry> entries;
    readDirectory(directory, entries);
    for (const DirEntry& entry : entries) {
        if (entry.name == "." || entry.name == "..")
            continue;
        // A link is listed as itself and never entered: one to a folder above would list the
        // tree again at every level.
        if (entry.isDirectory && !entry.isLink) {
            files->push_back(entry.path + "/");
            listFilesRecursively(entry.path + "/", files);
        } else {
            files->push_back(entry.path);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Asynchronous forms: the arguments are copied into the task, the synchronous operation runs
// on the task pool's I/O thread, and the callback receives the result on the engine thread.

namespace {

template <typename R>
void performOperationOffthread(std::function<R()> operation, std::function<void(R)> callback)
{
    AsyncTaskPool* pool = AsyncTaskPool::getInstance();
    if (!pool)
        return;
    pool->enqueue(AsyncTaskPool::TaskType::TASK_IO, [](void*) {}, nullptr,
        [operation = std::move(operation), callback = std::move(callback)]() {
            R result = operation();
            // Callers that want no result (script rows among them) pass an empty callback.
            if (callback)
                EngineQueue::post([callback, result = std::move(result)]() mutable { callback(std::move(result)); });
        });
}

} // namespace

void FileUtils::getStringFromFile(const std::string& path, std::function<void(std::string)> callback)
{
    std::string fullPath = fullPathForFilename(path);
    performOperationOffthread<std::string>([fullPath] { return getInstance()->getStringFromFile(fullPath); },
        std::move(callback));
}

void FileUtils::getDataFromFile(const std::string& filename, std::function<void(Data)> callback)
{
    std::string fullPath = fullPathForFilename(filename);
    performOperationOffthread<Data>([fullPath] { return getInstance()->getDataFromFile(fullPath); }, std::move(callback));
}

void FileUtils::writeStringToFile(std::string dataStr, const std::string& fullPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [dataStr = std::move(dataStr), fullPath] { return getInstance()->writeStringToFile(dataStr, fullPath); },
        std::move(callback));
}

void FileUtils::writeDataToFile(Data data, const std::string& fullPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [data = std::move(data), fullPath] { return getInstance()->writeDataToFile(data, fullPath); }, std::move(callback));
}

void FileUtils::writeValueMapToFile(ValueMap dict, const std::string& fullPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [dict = std::move(dict), fullPath] { return getInstance()->writeValueMapToFile(dict, fullPath); },
        std::move(callback));
}

void FileUtils::writeValueVectorToFile(ValueVector vecData, const std::string& fullPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [vecData = std::move(vecData), fullPath] { return getInstance()->writeValueVectorToFile(vecData, fullPath); },
        std::move(callback));
}

void FileUtils::isFileExist(const std::string& filename, std::function<void(bool)> callback)
{
    std::string fullPath = fullPathForFilename(filename);
    performOperationOffthread<bool>([fullPath] { return getInstance()->isFileExist(fullPath); }, std::move(callback));
}

void FileUtils::isDirectoryExist(const std::string& fullPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>([fullPath] { return getInstance()->isDirectoryExist(fullPath); }, std::move(callback));
}

void FileUtils::createDirectory(const std::string& dirPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>([dirPath] { return getInstance()->createDirectory(dirPath); }, std::move(callback));
}

void FileUtils::removeDirectory(const std::string& dirPath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>([dirPath] { return getInstance()->removeDirectory(dirPath); }, std::move(callback));
}

void FileUtils::removeFile(const std::string& filepath, std::function<void(bool)> callback)
{
    std::string fullPath = fullPathForFilename(filepath);
    performOperationOffthread<bool>([fullPath] { return getInstance()->removeFile(fullPath); }, std::move(callback));
}

void FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name,
    std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [path, oldname, name] { return getInstance()->renameFile(path, oldname, name); }, std::move(callback));
}

void FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath, std::function<void(bool)> callback)
{
    performOperationOffthread<bool>(
        [oldfullpath, newfullpath] { return getInstance()->renameFile(oldfullpath, newfullpath); }, std::move(callback));
}

void FileUtils::getFileSize(const std::string& filepath, std::function<void(long)> callback)
{
    std::string fullPath = fullPathForFilename(filepath);
    performOperationOffthread<long>([fullPath] { return getInstance()->getFileSize(fullPath); }, std::move(callback));
}

void FileUtils::listFilesAsync(const std::string& dirPath, std::function<void(std::vector<std::string>)> callback) const
{
    std::string fullPath = fullPathOfDirectory(dirPath);
    performOperationOffthread<std::vector<std::string>>(
        [fullPath] { return getInstance()->listFiles(fullPath); }, std::move(callback));
}

void FileUtils::listFilesRecursivelyAsync(const std::string& dirPath, std::function<void(std::vector<std::string>)> callback) const
{
    std::string fullPath = fullPathOfDirectory(dirPath);
    performOperationOffthread<std::vector<std::string>>(
        [fullPath] {
            std::vector<std::string> files;
            getInstance()->listFilesRecursively(fullPath, &files);
            return files;
        },
        std::move(callback));
}

} // namespace rook
