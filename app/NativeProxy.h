// The bridge class through which scripts reach device services (through the script global
// LuaObjcBridge):
//
//   getAppVersion                -> the bundle's short version text
//   getLanguageCode              -> the two-letter code of the preferred language
//   openURL: {url = "https://..."} -> whether the system opened it
#pragma once

class NativeProxy {
public:
    static constexpr const char* kClassName = "NativeProxy";
    // Adds the class methods above to the object runtime.
    static void registerClassMethods();
};
