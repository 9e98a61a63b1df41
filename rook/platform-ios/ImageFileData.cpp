/*
 * Loads a whole image file into a Data in a single read, and resolves an image name to a path by
 * returning it unchanged.
 */
#include "rook/platform-ios/ImageFileData.h"

#include <cstdio>
#include <cstdlib>

namespace rook {

// Plain reads for now; they go through FileUtils once it serves whole-file reads.
Data readImageFileData(const std::string& path)
{
    Data data;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return data;
    if (fseek(file, 0, SEEK_END) == 0) {
        long size = ftell(file);
        if (size > 0 && fseek(file, 0, SEEK_SET) == 0) {
            unsigned char* bytes = static_cast<unsigned char*>(malloc(size_t(size)));
            // A short read counts as a failure: the buffer is freed and data stays null, as it
            // does for an empty file.
            if (bytes != nullptr && fread(bytes, 1, size_t(size), file) == size_t(size))
                data.fastSet(bytes, size);
            else
                free(bytes);
        }
    }
    fclose(file);
    return data;
}

std::string resolveImageFilePath(const std::string& path)
{
    return path;
}

} // namespace rook
