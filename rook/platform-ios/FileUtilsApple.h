// The platform file utilities: resources come from the application bundle, the writable path
// is the Documents directory, and property lists go through the platform's reader and writer
// (ios/ stand-ins on this build).
#pragma once

#include "rook/platform-ios/FileUtils.h"

namespace ios {
class PlistObject;
}

namespace rook {

class FileUtilsApple : public FileUtils {
public:
    FileUtilsApple();
    ~FileUtilsApple() override;

    // The path set with setWritablePath, else the Documents directory followed by "/".
    std::string getWritablePath() const override;
    bool isFileExistAt(const std::string& path) const override;
    std::string fullPathInDirectory(const std::string& directory, const std::string& filename) const override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;

    using FileUtils::createDirectory;
    using FileUtils::removeDirectory;
    bool createDirectory(const std::string& path) override;
    bool removeDirectory(const std::string& path) override;

    // Property-list element to Value: strings, booleans, integers (low 32 bits), 32-bit reals
    // as FLOAT, 64-bit reals as DOUBLE, arrays and dictionaries; anything else is NONE.
    static Value convertPlistObjectToValue(const ios::PlistObject& object);
    // Value to property-list element; false when the tree holds a NONE or INT_KEY_MAP value.
    static bool convertValueToPlistObject(const Value& value, ios::PlistObject& out);

protected:
    // Relative directories live in the bundle: they are tested and reported there.
    bool isDirectoryExistAt(const std::string& path) const override;
    std::string fullPathOfDirectory(const std::string& dirPath) const override;
    void compactValueMap(ValueMap& valueMap) const override;
    void compactValueVector(ValueVector& valueVector) const override;

private:
    // The dictionary of the property list in the bytes; empty, with a log line naming `what`
    // and why, when there is none.
    ValueMap valueMapFrom(const char* bytes, size_t size, const std::string& what) const;
};

} // namespace rook
