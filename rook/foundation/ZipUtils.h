// Compressed resources: zlib/gzip inflation with a growing output buffer, the engine's RKZ
// texture wrapper ("RKZ!" plain, "RKZp" scrambled) and zip archives held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace rook {

class ZipUtils {
public:
    // Inflates a zlib or gzip stream whose output size is unknown. The output buffer starts
    // at outLengthHint bytes and doubles as needed. On success *out is a C-allocated buffer the
    // caller frees and the result is its length; on failure the result is 0 and *out null.
    // Every member of a gzip file is inflated, one after the other (what `cat a.gz b.gz` makes).
    // Output beyond getMaxInflatedSize() fails the call, with a log line.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                         unsigned char** out, ssize_t outLengthHint);
    // inflateMemoryWithHint with a 256 KiB hint.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);

    // The most bytes that inflation, RKZ unpacking and zip entry reads hand out (256 MiB
    // unless set): larger output is refused, so that a small file cannot claim all memory.
    static void setMaxInflatedSize(size_t bytes);
    static size_t getMaxInflatedSize();

    // Receives an entry's bytes in order; false stops the unpacking, which then fails.
    using ZipEntrySink = bool (*)(void* context, const unsigned char* bytes, size_t count);

    // Unpacks the entry at the current position of an open minizip archive (an unzFile) into
    // `sink`, in blocks of up to 8 KiB. Only stored and deflated entries that are not encrypted
    // are unpacked, and an entry must come out at exactly its declared size with its declared
    // checksum: the sink never receives a byte past the declared size, and an entry whose data
    // holds more or less than it declares, or fails its checksum, fails. On failure `failure`
    // (when given) says why, naming the entry.
    static bool unpackCurrentZipEntry(void* zip, ZipEntrySink sink, void* context, std::string* failure);

    // Reads the entry at the current position of an open minizip archive (an unzFile) into a
    // C-allocated buffer the caller frees (unpackCurrentZipEntry); *size receives its length.
    // Other methods (bzip2, LZMA...), encrypted entries, entries larger than
    // getMaxInflatedSize() and entries that do not unpack to what they declare give null and a
    // log line naming the reason.
    static unsigned char* readCurrentZipEntry(void* zip, ssize_t* size);

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t len);
    static bool isRKZBuffer(const unsigned char* buffer, ssize_t len);

    // Unpacks a RKZ buffer (see isRKZBuffer) into a C-allocated *out; returns its length or
    // -1. A "RKZp" buffer is descrambled in place first.
    static int inflateRKZBuffer(unsigned char* buffer, ssize_t len, unsigned char** out);

    // Descrambles `count` 32-bit words in place with the RKZp key stream.
    static void decodeEncodedPvr(uint32_t* data, ssize_t count);

    // Sets the four words of the RKZp key (all zero unless set). Call it before the first
    // descrambling; setting it again rebuilds the key stream on next use.
    static void setPvrEncryptionKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);

private:
    static void decodeEncodedPvrBytes(unsigned char* bytes, ssize_t count);
};

struct ZipFilePrivate;

// A zip archive read from a buffer in memory. The buffer must stay valid and unchanged while
// the ZipFile lives. Belongs to one thread.
class ZipFile {
public:
    // Opens the archive over the buffer; null for a null or empty buffer, a failed open or an
    // archive that ZipLayout refuses (entries that overlap, declared sizes beyond its bounds),
    // which is logged. The caller owns (deletes) the result.
    static ZipFile* createWithBuffer(const void* buffer, unsigned long size);

    virtual ~ZipFile();

    // Keeps the entries whose names begin with `filter` (all entries for an empty filter).
    bool setFilter(const std::string& filter);

    // The whole uncompressed entry in a C-allocated buffer owned by the caller, or null.
    // *size (when given) receives its length, 0 on failure.
    unsigned char* getFileData(const std::string& fileName, ssize_t* size);

    // Walk of the archive in directory order; an empty string at the end or on error.
    std::string getFirstFilename();
    std::string getNextFilename();

private:
    ZipFile();
    bool initWithBuffer(const void* buffer, unsigned long size);
    std::string currentFilename();

    ZipFilePrivate* _data;
};

} // namespace rook
