// rook::UserDefault: persistent settings under string keys (booleans, numbers, strings and
// byte buffers) kept in the platform's user-defaults store, with a lazy, key-by-key migration
// of values that an older version kept in "UserDefault.xml" in the caches directory.
#pragma once

#include "rook/foundation/Data.h"

#include <string>

namespace rook {

class UserDefault {
public:
    bool getBoolForKey(const char* key);
    int getIntegerForKey(const char* key);
    float getFloatForKey(const char* key);
    double getDoubleForKey(const char* key);
    std::string getStringForKey(const char* key);
    Data getDataForKey(const char* key);

    // Each getter first moves a legacy XML value of the key into the store, then returns the
    // stored value or the default when the key is absent.
    virtual bool getBoolForKey(const char* key, bool defaultValue);
    virtual int getIntegerForKey(const char* key, int defaultValue);
    virtual float getFloatForKey(const char* key, float defaultValue);
    virtual double getDoubleForKey(const char* key, double defaultValue);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue);
    virtual Data getDataForKey(const char* key, const Data& defaultValue);

    // Each setter drops a legacy XML value of the key, then stores the value (no flush).
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Writes pending changes of the store to disk now.
    virtual void flush();
    // Removes the key from the store, then flushes.
    virtual void deleteValueForKey(const char* key);

    // Computes the legacy XML path on the first call, then returns the singleton: made once,
    // whichever threads ask first at the same time, and never deleted while the process runs
    // (another thread may be reading or writing settings at any moment).
    static UserDefault* getInstance();
    // The settings keep no state of their own (the store and the legacy file hold it): the
    // instance stays as it is, and so does the legacy path. The director's reset calls it.
    static void destroyInstance();
    // The singleton if it exists, without creating it.
    static UserDefault* peekInstance();
    // Whether a file exists at the legacy XML path (false before the first getInstance).
    static bool isXMLFileExist();
    static const std::string& getXMLFilePath();

protected:
    UserDefault() = default;
    virtual ~UserDefault();
};

} // namespace rook
