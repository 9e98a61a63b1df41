// Stand-in for the application's main resource bundle (NSBundle mainBundle).
//
// On iOS the read-only resources ship inside the app bundle and are found by name with
// pathForResource:ofType:inDirectory:. Here the bundle is a plain directory chosen by the
// application (the client's --bundle option; temporary trees in tests); until one is set it
// is the process's working directory. Left out: localisations (.lproj), resource types,
// Info.plist and nested bundles.
#pragma once

#include <string>

namespace ios {

class Bundle {
public:
    // Sets the directory that holds the main bundle's resources; the empty string restores
    // the working directory.
    static void setMainBundlePath(const std::string& path);
    // The bundle directory as an absolute path, without a trailing "/".
    static std::string mainBundlePath();
    // The absolute path of the resource `name` in the bundle's sub-directory `directory`
    // (empty: the top level; with or without a trailing "/"), or the empty string when there
    // is no file or directory of that name.
    static std::string pathForResource(const std::string& name, const std::string& directory);
};

} // namespace ios
