// Path helpers of the simple audio classes.
#pragma once

#include <string>

class RAUtilities {
public:
    // An absolute path unchanged; otherwise the resource of that relative path in the main
    // bundle when there is one, else the path unchanged.
    static std::string fullPathFromRelativePath(const std::string& relativePath);
};
