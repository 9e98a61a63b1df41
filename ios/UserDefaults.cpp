#include "ios/UserDefaults.h"

#include "ios/FileManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ios {

namespace {

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard; // destroyed (and so written) at process exit

} // namespace

UserDefaults* UserDefaults::standardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_standardMutex);
    if (!g_standard) {
        std::string dir = documentsDirectory() + "/Preferences";
        FileManager::createDirectoryAtPath(dir);
        g_standard = std::make_unique<UserDefaults>(dir + "/UserDefaults.plist");
    }
    return g_standard.get();
}

void UserDefaults::resetStandardUserDefaults()
{
    std::lock_guard<std::mutex> lock(g_standardMutex);
    g_standard.reset();
}

UserDefaults::UserDefaults(std::string path) : _path(std::move(path))
{
    _values = PlistObject::dictionary();
    if (!FileManager::fileExistsAtPath(_path))
        return;
    PlistObject stored;
    if (PropertyList::readFile(_path, stored) && stored.kind() == PlistObject::Kind::Dictionary)
        _values = std::move(stored);
    else
        fprintf(stderr, "UserDefaults: cannot read %s, starting empty\n", _path.c_str());
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

bool UserDefaults::lookup(const std::string& key, PlistObject& out) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const PlistObject* found = _values.find(key);
    if (!found)
        return false;
    out = *found;
    return true;
}

bool UserDefaults::objectForKey(const std::string& key, PlistObject& out) const
{
    return lookup(key, out);
}

bool UserDefaults::boolForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String) {
        const std::string& t = o.text();
        return t == "YES" || t == "yes" || t == "true" || t == "TRUE" || atoi(t.c_str()) != 0;
    }
    return o.boolValue();
}

int64_t UserDefaults::integerForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String)
        return strtoll(o.text().c_str(), nullptr, 10);
    return o.int64Value();
}

double UserDefaults::doubleForKey(const std::string& key, bool* found) const
{
    PlistObject o;
    bool present = lookup(key, o);
    if (found)
        *found = present;
    if (o.kind() == PlistObject::Kind::String)
        return strtod(o.text().c_str(), nullptr);
    return o.kind() == PlistObject::Kind::Date ? 0.0 : o.doubleValue();
}

float UserDefaults::floatForKey(const std::string& key, bool* found) const
{
    return static_cast<float>(doubleForKey(key, found));
}

bool UserDefaults::stringForKey(const std::string& key, std::string& out) const
{
    PlistObject o;
    if (!lookup(key, o))
        return false;
    if (o.kind() == PlistObject::Kind::String) {
        out = o.text();
        return true;
    }
    if (o.kind() == PlistObject::Kind::Number || o.kind() == PlistObject::Kind::Boolean) {
        if (o.numberType() == PlistObject::kFloat || o.numberType() == PlistObject::kDouble) {
            char buf[64];
            snprintf(buf, sizeof buf, "%.17g", o.doubleValue());
            out = buf;
        } else if (o.numberType() == PlistObject::kUnsigned) {
            out = std::to_string(o.uint64Value());
        } else {
            out = std::to_string(o.int64Value());
        }
        return true;
    }
    return false;
}

bool UserDefaults::dataForKey(const std::string& key, std::string& bytes) const
{
    PlistObject o;
    if (!lookup(key, o) || o.kind() != PlistObject::Kind::Data)
        return false;
    bytes = o.text();
    return true;
}

void UserDefaults::setObject(const std::string& key, PlistObject value)
{
    if (value.kind() == PlistObject::Kind::Other)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    _values.set(key, std::move(value));
    _dirty = true;
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    while (_values.erase(key))
        _dirty = true;
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_dirty)
        return true;
    if (!PropertyList::writeFile(_values, _path)) {
        fprintf(stderr, "UserDefaults: cannot write %s\n", _path.c_str());
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace ios
