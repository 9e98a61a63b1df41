/*
 * Resolves paths, manages directories and reads property lists on iOS. Paths that start with "/"
 * go to the file system, while relative ones are looked up in the application bundle.
 * Property-list bytes pass through fileUtilsReadPlist, which checks that they parse and have the
 * right root, and convertPlistObjectToValue then turns the tree into Value objects recursively.
 * convertValueToPlistObject does the reverse and can fail. The two compact methods call each other
 * to strip NONE values from a nested tree in place.
 */
#include "rook/platform-ios/FileUtilsApple.h"

#include "rook/foundation/Log.h"

#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "ios/PropertyList.h"

#include <cstdio>
#include <ftw.h>

namespace rook {

namespace {

// Callback for nftw in removeDirectory. A non-zero result stops the walk, so the first entry that
// cannot be removed ends it, and whatever was removed before stays removed.
int removeEntryLogging(const char* path, const struct stat*, int, struct FTW*)
{
    int rv = remove(path);
    if (rv != 0)
        log("Fail to remove: %s ", path);
    return rv;
}

void splitPath(const std::string& path, std::string& directory, std::string& name)
{
    // The slash stays with the directory, so directory + name gives the path again:
    // "ui/icons/a.png" splits into "ui/icons/" and "a.png", while "a.png" gives an empty
    // directory.
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        directory.clear();
        name = path;
    } else {
        directory = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

} // namespace

FileUtilsApple::FileUtilsApple() = default;

FileUtilsApple::~FileUtilsApple() = default;

std::string FileUtilsApple::getWritablePath() const
{
    // The mutex is recursive, so a thread that already holds _lock can call this. The result is
    // copied out before the lock is released.
    std::lock_guard<std::recursive_mutex> lock(_lock);
    if (!_writablePath.empty())
        return _writablePath;
    return ios::documentsDirectory() + "/";
}

bool FileUtilsApple::isFileExistAt(const std::string& path) const
{
    if (path.empty())
        return false;
    if (path[0] == '/')
        return ios::FileManager::fileExistsAtPath(path);
    std::string directory, name;
    splitPath(path, directory, name);
    // The bundle answers with a path, and an empty one means the resource was not found.
    return !ios::Bundle::pathForResource(name, directory).empty();
}

std::string FileUtilsApple::fullPathInDirectory(const std::string& directory, const std::string& filename) const
{
    if (!directory.empty() && directory[0] == '/') {
        // The parts are joined without a separator, so an absolute directory must end in "/":
        // "/a/b" with "c.txt" would test "/a/bc.txt".
        std::string candidate = directory + filename;
        // An empty string tells the caller that the file is not there.
        return ios::FileManager::fileExistsAtPath(candidate) ? candidate : std::string();
    }
    return ios::Bundle::pathForResource(filename, directory);
}

bool FileUtilsApple::isDirectoryExistAt(const std::string& path) const
{
    // Only non-empty relative paths are placed in the bundle; the base class tests the others as
    // they stand.
    if (path.empty() || path[0] == '/')
        return FileUtils::isDirectoryExistAt(path);
    std::string inBundle = ios::Bundle::mainBundlePath() + "/" + path;
    return FileUtils::isDirectoryExistAt(inBundle);
}

std::string FileUtilsApple::fullPathOfDirectory(const std::string& dirPath) const
{
    std::string found = FileUtils::fullPathOfDirectory(dirPath);
    // Empty (not found) and absolute results are final. A relative one gets the same bundle prefix
    // that isDirectoryExistAt used to test it.
    if (found.empty() || found[0] == '/')
        return found;
    return ios::Bundle::mainBundlePath() + "/" + found;
}

bool FileUtilsApple::createDirectory(const std::string& path)
{
    // An existing directory counts as success, so repeating the call does no harm.
    if (isDirectoryExist(path))
        return true;
    return ios::FileManager::createDirectoryAtPath(path);
}

bool FileUtilsApple::removeDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // FTW_DEPTH visits the contents before their directory, which is needed because remove fails
    // on a directory that is not empty. FTW_PHYS keeps symbolic links from being followed, so a
    // link is removed and its target stays. The 64 limits how many descriptors the walk holds
    // open. A path that cannot be walked gives false too.
    return nftw(path.c_str(), removeEntryLogging, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

// ---------------------------------------------------------------------------------------
// Property lists

Value FileUtilsApple::convertPlistObjectToValue(const ios::PlistObject& object)
{
    using Kind = ios::PlistObject::Kind;
    switch (object.kind()) {
    case Kind::String:
        return Value(object.text());
    case Kind::Boolean:
        return Value(object.boolValue());
    case Kind::Number:
        // Reals are picked out first so that they keep their fraction; whatever is left is treated
        // as an integer. There 4294967295 becomes -1 and 4294967296 becomes 0.
        if (object.numberType() == ios::PlistObject::kFloat)
            return Value(object.floatValue());
        if (object.numberType() == ios::PlistObject::kDouble)
            return Value(object.doubleValue());
        // Integers keep their low 32 bits.
        return Value(static_cast<int>(static_cast<uint32_t>(object.uint64Value())));
    case Kind::Array: {
        ValueVector vector;
        vector.reserve(object.items().size());
        // An element with no Value counterpart is still added, as NONE, so indices match the
        // source: an array of 1, a date and 3 gives three elements with NONE in the middle.
        for (const auto& item : object.items())
            vector.push_back(convertPlistObjectToValue(item));
        return Value(std::move(vector));
    }
    case Kind::Dictionary: {
        ValueMap map;
        // If a key occurs twice, the later entry replaces the earlier one.
        for (const auto& entry : object.entries())
            map[entry.first] = convertPlistObjectToValue(entry.second);
        return Value(std::move(map));
    }
    case Kind::Data:
    case Kind::Date:
    case Kind::Other:
        break;
    }
    return Value::Null;
}

// Converts depth first. Use `out` only when the result is true: after a failure inside an array or
// dictionary it holds the elements converted before the failing one.
bool FileUtilsApple::convertValueToPlistObject(const Value& value, ios::PlistObject& out)
{
    switch (value.getType()) {
    case Value::Type::BYTE:
        out = ios::PlistObject::integer(value.asByte());
        return true;
    case Value::Type::INTEGER:
        out = ios::PlistObject::integer(value.asInt());
        return true;
    // Kept apart from INTEGER so that values above 2147483647 do not pass through a signed int.
    case Value::Type::UNSIGNED:
        out = ios::PlistObject::unsignedInteger(value.asUnsignedInt());
        return true;
    case Value::Type::FLOAT:
        out = ios::PlistObject::floatNumber(value.asFloat());
        return true;
    case Value::Type::DOUBLE:
        out = ios::PlistObject::doubleNumber(value.asDouble());
        return true;
    case Value::Type::BOOLEAN:
        out = ios::PlistObject::boolean(value.asBool());
        return true;
    case Value::Type::STRING:
        out = ios::PlistObject::string(value.asString());
        return true;
    case Value::Type::VECTOR: {
        out = ios::PlistObject::array();
        for (const Value& item : value.asValueVector()) {
            ios::PlistObject element;
            // One element that cannot be converted fails the whole tree, since the false is handed
            // up through each level.
            if (!convertValueToPlistObject(item, element))
                return false;
            out.items().push_back(std::move(element));
        }
        return true;
    }
    case Value::Type::MAP: {
        out = ios::PlistObject::dictionary();
        for (const auto& entry : value.asValueMap()) {
            ios::PlistObject element;
            if (!convertValueToPlistObject(entry.second, element))
                return false;
            out.entries().emplace_back(entry.first, std::move(element));
        }
        return true;
    }
    // compactValueMap can remove NONE values beforehand, but it leaves INT_KEY_MAP values in
    // place, so a tree with one of those still fails.
    case Value::Type::NONE:
    case Value::Type::INT_KEY_MAP:
        break;
    }
    return false;
}

namespace {

// The property list in the bytes when its root is of the kind asked for; otherwise false, with a
// log line naming `what` and why nothing was read.
bool fileUtilsReadPlist(const char* bytes, size_t size, ios::PlistObject::Kind kind, const std::string& what,
                        ios::PlistObject* root)
{
    if (!ios::PropertyList::read(bytes, size, *root)) {
        log("FileUtils: %s is not a property list (it does not parse); nothing read", what.c_str());
        return false;
    }
    // On a kind mismatch *root already holds the parsed tree, so callers must go by the return
    // value and not by the contents of root.
    if (root->kind() != kind) {
        log("FileUtils: %s is a property list whose root is not %s; nothing read", what.c_str(),
            kind == ios::PlistObject::Kind::Dictionary ? "a dictionary" : "an array");
        return false;
    }
    return true;
}

} // namespace

ValueMap FileUtilsApple::valueMapFrom(const char* bytes, size_t size, const std::string& what) const
{
    ios::PlistObject root;
    if (!fileUtilsReadPlist(bytes, size, ios::PlistObject::Kind::Dictionary, what, &root))
        return ValueMap();
    // The root is unpacked by hand to give a ValueMap directly; nested values go through the
    // recursive converter.
    ValueMap map;
    for (const auto& entry : root.entries())
        map[entry.first] = convertPlistObjectToValue(entry.second);
    return map;
}

ValueMap FileUtilsApple::getValueMapFromFile(const std::string& filename)
{
    Data data = getInstance()->getDataFromFile(filename);
    // A file without data gives an empty map, the same result as an empty dictionary, so the
    // caller cannot tell the two apart.
    if (data.isNull())
        return ValueMap();
    return valueMapFrom(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                        "\"" + filename + "\"");
}

ValueMap FileUtilsApple::getValueMapFromData(const char* filedata, int filesize)
{
    // The size must be checked before the cast to size_t, where -1 would turn into a huge length.
    if (!filedata || filesize <= 0)
        return ValueMap();
    return valueMapFrom(filedata, static_cast<size_t>(filesize), "data of " + std::to_string(filesize) + " bytes");
}

ValueVector FileUtilsApple::getValueVectorFromFile(const std::string& filename)
{
    Data data = getInstance()->getDataFromFile(filename);
    ios::PlistObject root;
    // The null test comes first, so the parser runs only when there are bytes to read. Both
    // failures end in an empty vector.
    if (data.isNull()
        || !fileUtilsReadPlist(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                               ios::PlistObject::Kind::Array, "\"" + filename + "\"", &root))
        return ValueVector();
    ValueVector vector;
    vector.reserve(root.items().size());
    for (const auto& item : root.items())
        vector.push_back(convertPlistObjectToValue(item));
    return vector;
}

bool FileUtilsApple::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    return writeValueMapToFile(dict, fullPath);
}

void FileUtilsApple::compactValueMap(ValueMap& valueMap) const
{
    // The iterator advances only when an entry is kept, because erase already returns the next
    // one. Maps and vectors that become empty stay: {a: {b: NONE}} turns into {a: {}}.
    for (auto it = valueMap.begin(); it != valueMap.end();) {
        Value::Type type = it->second.getType();
        if (type == Value::Type::NONE) {
            it = valueMap.erase(it);
            continue;
        }
        if (type == Value::Type::MAP)
            compactValueMap(it->second.asValueMap());
        else if (type == Value::Type::VECTOR)
            compactValueVector(it->second.asValueVector());
        ++it;
    }
}

void FileUtilsApple::compactValueVector(ValueVector& valueVector) const
{
    for (auto it = valueVector.begin(); it != valueVector.end();) {
        Value::Type type = it->getType();
        if (type == Value::Type::NONE) {
            // Later elements move down to close the gap, so [1, NONE, 3] becomes [1, 3] and the 3
            // goes from index 2 to index 1.
            it = valueVector.erase(it);
            continue;
        }
        if (type == Value::Type::MAP)
            compactValueMap(it->asValueMap());
        else if (type == Value::Type::VECTOR)
            compactValueVector(it->asValueVector());
        ++it;
    }
}

} // namespace rook
