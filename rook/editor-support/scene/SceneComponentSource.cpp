/*
 * Gives component readers one view of a component stored as JSON or as compact binary records.
 * SceneComponentHead::read() collects class name, name and file data, with a flag for each part
 * found, so that callers can tell a missing part from an empty one. JSON parts are found by member
 * name, binary parts by position through the bounds-checked accessors.
 */
#include "rook/editor-support/scene/SceneComponentSource.h"

#include <rapidjson/document.h>

#include <cstdlib>

#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"

namespace rookstudio {

namespace {

bool present(const char* text) { return text != nullptr && text[0] != '\0'; }

// Positions of the head in a compact binary component object, and in its file data.
constexpr int kClassNameChild = 1;
constexpr int kNameChild = 2;
constexpr int kPathChild = 0;
constexpr int kPlistChild = 1;
constexpr int kResourceTypeChild = 2;

} // namespace

const char* SceneComponentSource::binaryValue(int index) const
{
    // Valid positions run from 0 to childCount - 1: with five children, index 4 is read and index
    // 5 gives null.
    if (node == nullptr || loader == nullptr || index < 0 || index >= childCount)
        return nullptr;
    return node[index].getValue(loader);
}

bool SceneComponentSource::binaryChildren(int index, stExpRookNode** first, int* count) const
{
    // On failure the two outputs are left untouched, so the caller must initialise them.
    if (node == nullptr || loader == nullptr || index < 0 || index >= childCount)
        return false;
    *first = node[index].getChildRecords(loader);
    *count = node[index].getChildCount();
    return true;
}

SceneComponentHead SceneComponentHead::read(const SceneComponentSource& source, int fileDataChild)
{
    SceneComponentHead head;
    // JSON takes precedence: when it is set, the binary fields are not looked at.
    if (source.json != nullptr) {
        JsonValueHelper* json = JsonValueHelper::getInstance();
        const rapidjson::Value& object = *source.json;
        const char* className = json->getStringValue(object, "classname");
        if (present(className)) {
            head.hasClassName = true;
            head.className = className;
        }
        const char* name = json->getStringValue(object, "name");
        if (present(name)) {
            head.hasName = true;
            head.name = name;
        }
        const rapidjson::Value& fileData = json->getChild(object, "fileData");
        // A member of another type, such as a string, counts as no file data at all.
        head.hasFileData = json->checkObjectExists(fileData) && fileData.IsObject();
        if (head.hasFileData) {
            // An empty path still counts as present here, whereas the binary branch below treats
            // an empty value as absent.
            if (const char* path = json->getStringValue(fileData, "path")) {
                head.hasPath = true;
                head.path = path;
            }
            if (const char* plist = json->getStringValue(fileData, "plistFile")) {
                head.hasPlist = true;
                head.plist = plist;
            }
            head.resourceType = json->getIntValue(fileData, "resourceType", -1);
        }
        return head;
    }

    const char* className = source.binaryValue(kClassNameChild);
    if (present(className)) {
        head.hasClassName = true;
        head.className = className;
    }
    const char* name = source.binaryValue(kNameChild);
    if (present(name)) {
        head.hasName = true;
        head.name = name;
    }
    stExpRookNode* fileData = nullptr;
    int count = 0;
    if (source.binaryChildren(fileDataChild, &fileData, &count)) {
        head.hasFileData = true;
        // Positions past the last child give null. File data with two children therefore has a
        // path and a plist position but no resource type, and the head keeps its default type.
        auto value = [&](int index) { return index < count ? fileData[index].getValue(source.loader) : nullptr; };
        if (present(value(kPathChild))) {
            head.hasPath = true;
            head.path = value(kPathChild);
        }
        if (present(value(kPlistChild))) {
            head.hasPlist = true;
            head.plist = value(kPlistChild);
        }
        // The type is stored as text; atoi turns "1" into 1, and text that does not start with a
        // number into 0.
        if (const char* type = value(kResourceTypeChild))
            head.resourceType = atoi(type);
    }
    return head;
}

} // namespace rookstudio
