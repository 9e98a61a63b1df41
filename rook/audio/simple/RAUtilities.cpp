/*
 * Splits a relative path into directory and file name for the bundle lookup.
 */
#include "rook/audio/simple/RAUtilities.h"

#include "ios/Bundle.h"

std::string RAUtilities::fullPathFromRelativePath(const std::string& relativePath)
{
    if (!relativePath.empty() && relativePath[0] == '/')
        return relativePath;
    const size_t slash = relativePath.rfind('/');
    // "sfx/hit.wav" has its last slash at 3, giving file "hit.wav" and directory "sfx"; "hit.wav"
    // alone gives an empty directory.
    const std::string file = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
    const std::string found = ios::Bundle::pathForResource(file, directory);
    return found.empty() ? relativePath : found;
}
