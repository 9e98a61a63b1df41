/*
 * Reads and writes settings by string key in the iOS user-defaults store and empties an older XML
 * file one key at a time. A getter first calls migrateLegacyValue: an XML hit is converted,
 * written through the matching setter, flushed and returned, while a miss leads on to the store
 * and then the default. A setter removes the key's XML element before it writes to the store. Both
 * sides depend on the legacy path, which stays empty until getInstance sets it, so without that
 * call no migration takes place. Once the XML root has no elements left, the next lookup deletes
 * the file.
 */
#include "rook/foundation/UserDefault.h"

#include "rook/foundation/Base64.h"
#include "rook/foundation/LastingInstance.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"

#include "ios/FileManager.h"
#include "ios/UserDefaults.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <tinyxml2.h>

namespace rook {

namespace {

LastingInstance<UserDefault> s_userDefault;

const char* kLegacyFileName = "UserDefault.xml";

// The legacy XML path, set with the instance. Never destroyed: a thread may read settings while
// the process ends.
std::string& legacyFilePath()
{
    // The language guards the initialisation of a local static, so concurrent first calls share
    // one string. It starts empty, which isXMLFileExist reads as "no legacy file".
    static auto* path = new std::string;
    return *path;
}

ios::UserDefaults* store()
{
    return ios::UserDefaults::standardUserDefaults();
}

// The legacy element named by the key, with the document that owns it (the caller releases
// both through removeLegacyNode or discardLegacyDocument). Null when there is none.
tinyxml2::XMLElement* findLegacyNode(const char* key, tinyxml2::XMLDocument** document)
{
    *document = nullptr;
    // The null test comes first because strcmp below needs a real key. Once the legacy file is
    // gone, a lookup costs no more than this existence check.
    if (!key || !UserDefault::isXMLFileExist())
        return nullptr;
    const std::string& path = UserDefault::getXMLFilePath();
    std::string content = FileUtils::getInstance()->getStringFromFile(path);
    if (content.empty()) {
        log("can not read xml file");
        return nullptr;
    }
    auto* doc = new (std::nothrow) tinyxml2::XMLDocument();
    if (!doc)
        return nullptr;
    // The document makes its own copy of the text, and the elements belong to the document, so a
    // returned node is valid only until that document is deleted.
    doc->Parse(content.data(), content.size());
    tinyxml2::XMLElement* root = doc->RootElement();
    // Text that does not parse leaves no root element; the file then stays on disk and the key
    // counts as not found.
    if (!root) {
        log("read root node error");
        delete doc;
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (!node) {
        // Every value has moved: the legacy file has done its job.
        delete doc;
        FileUtils::getInstance()->removeFile(path);
        return nullptr;
    }
    // Only direct children of the root are compared, case-sensitively, and the first match wins.
    for (; node; node = node->NextSiblingElement()) {
        if (strcmp(node->Name(), key) == 0) {
            *document = doc;
            return node;
        }
    }
    delete doc;
    return nullptr;
}

void discardLegacyDocument(tinyxml2::XMLDocument* document)
{
    delete document;
}

// Removes the element from its document, saves the document back and releases it.
void removeLegacyNode(tinyxml2::XMLDocument* document, tinyxml2::XMLElement* node)
{
    // A null node means findLegacyNode has already deleted its document or never made one, so
    // there is nothing to release.
    if (!node)
        return;
    // This frees the element together with its text, so a pointer obtained from text->Value() must
    // not be used afterwards.
    document->DeleteNode(node);
    document->SaveFile(UserDefault::getXMLFilePath().c_str(), false);
    delete document;
}

// Drops a legacy value of the key, if there is one.
void dropLegacyValue(const char* key)
{
    // This parses the file afresh, independently of a document that a getter may be holding, so
    // the text the getter is converting stays valid while the setter runs.
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = findLegacyNode(key, &document);
    removeLegacyNode(document, node);
}

// Looks up the legacy text of a key. When there is one, `migrate` stores the converted value
// (through the setter, which drops the element from the file) and the getter's own copy of
// the document is saved without it too. An element without text is simply dropped.
template <typename Migrate>
bool migrateLegacyValue(const char* key, Migrate migrate)
{
    tinyxml2::XMLDocument* document = nullptr;
    tinyxml2::XMLElement* node = findLegacyNode(key, &document);
    if (!node)
        return false;
    // The value is the element's first child: <volume>5</volume> has the text node "5", while
    // <volume/> has no child and is dropped, after which the getter asks the store.
    const tinyxml2::XMLNode* text = node->FirstChild();
    if (!text) {
        removeLegacyNode(document, node);
        return false;
    }
    // The callback must run while the document is alive, since it receives a pointer into it. A
    // false result means nothing was stored, so the document is discarded unsaved and the element
    // stays in the file.
    if (!migrate(text->Value())) {
        discardLegacyDocument(document);
        return false;
    }
    // The setters leave synchronising to their callers; a migrated value is synchronised here at
    // once.
    UserDefault::getInstance()->flush();
    // This copy was parsed before the setter dropped the element, so it still contains it.
    // Deleting it here too makes the second save write the same content as the setter's save
    // instead of bringing the element back.
    removeLegacyNode(document, node);
    return true;
}

} // namespace

UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance()
{
    return s_userDefault.get([]() -> UserDefault* {
        // The path is set before the object is constructed, so whoever receives the instance can
        // already migrate values.
        if (legacyFilePath().empty())
            legacyFilePath() = ios::cachesDirectory() + "/" + kLegacyFileName;
        return new (std::nothrow) UserDefault();
    });
}

UserDefault* UserDefault::peekInstance()
{
    // Peeking does not set the legacy path either; only getInstance does.
    return s_userDefault.peek();
}

void UserDefault::destroyInstance() {}

bool UserDefault::isXMLFileExist()
{
    const std::string& path = legacyFilePath();
    return !path.empty() && FileUtils::getInstance()->isFileExist(path);
}

// Returns a reference to the shared string itself, which is empty before the first getInstance.
const std::string& UserDefault::getXMLFilePath()
{
    return legacyFilePath();
}

// ---------------------------------------------------------------------------------------
// Getters

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }
// The one-argument getters forward to the virtual two-argument ones, so an override of the latter
// changes both.
int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }
double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, std::string()); }
Data UserDefault::getDataForKey(const char* key) { return getDataForKey(key, Data::Null); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    bool migrated = false;
    if (migrateLegacyValue(key, [&](const char* text) {
            // Only the exact text "true" counts as true. "1" or "True" migrates as false, and that
            // false is returned in place of the caller's default.
            migrated = strcmp(text, "true") == 0;
            setBoolForKey(key, migrated);
            return true;
        }))
        return migrated;
    // A null key gets this far because findLegacyNode reports no element for it; it must not reach
    // the store.
    if (!key)
        return defaultValue;
    // The flag tells a stored false from a missing key, which the returned value alone could not.
    bool found = false;
    bool value = store()->boolForKey(key, &found);
    return found ? value : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    int migrated = 0;
    if (migrateLegacyValue(key, [&](const char* text) {
            // atoi reads leading digits: "12abc" migrates as 12, and text without a number as 0.
            migrated = atoi(text);
            setIntegerForKey(key, migrated);
            return true;
        }))
        return migrated;
    if (!key)
        return defaultValue;
    bool found = false;
    int value = static_cast<int>(store()->integerForKey(key, &found));
    return found ? value : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    float migrated = 0.0f;
    if (migrateLegacyValue(key, [&](const char* text) {
            // The text is parsed as a double and then narrowed to float.
            migrated = static_cast<float>(atof(text));
            setFloatForKey(key, migrated);
            return true;
        }))
        return migrated;
    if (!key)
        return defaultValue;
    bool found = false;
    float value = store()->floatForKey(key, &found);
    return found ? value : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    double migrated = 0.0;
    if (migrateLegacyValue(key, [&](const char* text) {
            migrated = atof(text);
            setDoubleForKey(key, migrated);
            return true;
        }))
        return migrated;
    if (!key)
        return defaultValue;
    bool found = false;
    double value = store()->doubleForKey(key, &found);
    return found ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string migrated;
    if (migrateLegacyValue(key, [&](const char* text) {
            // The text is copied before the setter runs, and the copy is both stored and returned.
            migrated = text;
            setStringForKey(key, migrated);
            return true;
        }))
        return migrated;
    if (!key)
        return defaultValue;
    std::string value;
    return store()->stringForKey(key, value) ? value : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    Data migrated;
    if (migrateLegacyValue(key, [&](const char* text) {
            // Legacy buffers were kept as base64 text. The decoder allocates the result and
            // reports its length, and a length of zero or less counts as failure.
            unsigned char* bytes = nullptr;
            int length = base64Decode(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned>(strlen(text)), &bytes);
            if (length <= 0 || !bytes) {
                // free accepts null, so one call covers both a failed decode and an empty result.
                free(bytes);
                return false; // left in the file; the store is asked instead
            }
            // The decoded buffer is handed to the Data object, so it is not freed here.
            migrated.fastSet(bytes, length);
            setDataForKey(key, migrated);
            return true;
        }))
        return migrated;
    if (!key)
        return defaultValue;
    // The string serves as a plain byte container: its size, not a terminating zero, gives the
    // length, so zero bytes inside the data survive.
    std::string bytes;
    if (!store()->dataForKey(key, bytes))
        return defaultValue;
    Data value;
    value.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
    return value;
}

// ---------------------------------------------------------------------------------------
// Setters

void UserDefault::setBoolForKey(const char* key, bool value)
{
    // The old element has to go when a new value is set; otherwise the next getter would find it
    // and overwrite the new value with the migrated old one. The other setters follow the same
    // order.
    dropLegacyValue(key);
    if (key)
        store()->setObject(key, ios::PlistObject::boolean(value));
}

void UserDefault::setIntegerForKey(const char* key, int value)
{
    dropLegacyValue(key);
    if (key)
        store()->setObject(key, ios::PlistObject::integer(value));
}

void UserDefault::setFloatForKey(const char* key, float value)
{
    dropLegacyValue(key);
    if (key)
        store()->setObject(key, ios::PlistObject::floatNumber(value));
}

void UserDefault::setDoubleForKey(const char* key, double value)
{
    dropLegacyValue(key);
    if (key)
        store()->setObject(key, ios::PlistObject::doubleNumber(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    dropLegacyValue(key);
    if (key)
        store()->setObject(key, ios::PlistObject::string(value));
}

void UserDefault::setDataForKey(const char* key, const Data& value)
{
    dropLegacyValue(key);
    if (key) {
        // A null Data is given length 0, so it is stored as an empty buffer and the key still
        // exists.
        std::string bytes(reinterpret_cast<const char*>(value.getBytes()), value.isNull() ? 0 : static_cast<size_t>(value.getSize()));
        store()->setObject(key, ios::PlistObject::data(std::move(bytes)));
    }
}

void UserDefault::flush()
{
    store()->synchronize();
}

void UserDefault::deleteValueForKey(const char* key)
{
    if (key)
        store()->removeObjectForKey(key);
    // The flush also runs for a null key, when nothing was removed.
    flush();
}

} // namespace rook
