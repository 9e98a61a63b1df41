/*
 * Runs raw fuzz input through memory inflation, the RKZ container and the zip reader, looking for
 * crashes rather than checking results. Each target treats refusal or failure as a normal outcome,
 * and where output comes back it reads the last byte and frees the buffer with free.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rook/foundation/ZipUtils.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::ZipFile;
using rook::ZipUtils;

int fuzzInflate(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    // A small hint exercises the growth path.
    ssize_t n = ZipUtils::inflateMemoryWithHint(data, ssize_t(size), &out, 1024);
    if (n > 0) {
        // Touching the last reported byte lets a memory checker catch a length larger than the
        // allocation; volatile keeps the compiler from dropping the read.
        volatile unsigned char last = out[n - 1];
        (void)last;
    }
    free(out);
    return 0;
}

int fuzzRkz(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<unsigned char> buffer(data + 1, data + size);
    // The low bit of the first byte picks the signature written over the payload's start, so
    // mutated inputs need not guess it.
    if (buffer.size() >= 4)
        memcpy(buffer.data(), (data[0] & 1) ? "RKZp" : "RKZ!", 4);
    if (!ZipUtils::isRKZBuffer(buffer.data(), ssize_t(buffer.size())))
        return 0;
    unsigned char* out = nullptr;
    int n = ZipUtils::inflateRKZBuffer(buffer.data(), ssize_t(buffer.size()), &out);
    if (n > 0) {
        volatile unsigned char last = out[n - 1];
        (void)last;
    }
    free(out);
    return 0;
}

int fuzzZipFile(const uint8_t* data, size_t size)
{
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(data, size));
    if (!zip)
        return 0;
    std::vector<std::string> names;
    // An empty name ends the listing, and the cap of 64 bounds the time spent on one input.
    for (std::string name = zip->getFirstFilename(); !name.empty() && names.size() < 64;
         name = zip->getNextFilename())
        names.push_back(name);
    for (const std::string& name : names) {
        ssize_t length = 0;
        unsigned char* bytes = zip->getFileData(name, &length);
        if (bytes != nullptr && length > 0) {
            volatile unsigned char last = bytes[length - 1];
            (void)last;
        }
        free(bytes);
    }
    if (!names.empty()) {
        zip->setFilter(names[0].substr(0, names[0].size() / 2));
        ssize_t length = 0;
        free(zip->getFileData(names[0], &length));
    }
    return 0;
}
