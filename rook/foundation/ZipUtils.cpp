/*
 * Unpacks zlib and gzip streams, RKZ buffers and zip entries into memory that the caller releases
 * with `free`, under one process-wide limit on inflated size. RKZ data whose tag is `RKZp` is
 * first unscrambled with words from a shared key stream, which is built under a lock when first
 * needed. `ZipFile` runs minizip over a borrowed memory buffer: the archive must pass `ZipLayout`
 * before its names are indexed, and a lookup then moves minizip to the entry and unpacks it.
 * Unpacking pushes blocks through a sink, so the same checks on size and checksum serve whatever
 * keeps the bytes. Minizip's current entry is shared state, moved by lookups, filtering and name
 * walks alike.
 */
#include "rook/foundation/ZipUtils.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "rook/foundation/ByteOrder.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/ZipLayout.h"

namespace rook {

namespace {

// A first guess at the output size, not a bound: the buffer doubles from here while the stream
// keeps producing.
constexpr ssize_t kDefaultInflateHint = 256 * 1024;
constexpr size_t kUnpackBlockSize = 8192;
constexpr size_t kDefaultMaxInflatedSize = size_t(256) << 20;

// Holding the limit in a function-local static means it is initialised on first use, even when
// that comes from another file's static initialiser. It is atomic because one thread may set it
// while others unpack.
std::atomic<size_t>& zipMaxInflatedSize()
{
    static std::atomic<size_t> limit{kDefaultMaxInflatedSize};
    return limit;
}
// Layout as read below: tag in bytes 0-3, compression type at 4, version at 6, unpacked length at
// 12, all big-endian, then the zlib stream from byte 16.
constexpr ssize_t kRKZHeaderLength = 16;
// deflate cannot expand by more than about 1032:1; a declared length beyond that bound
// for the bytes present can never be filled.
constexpr uint64_t kMaxDeflateRatio = 1032;

// ---------------------------------------------------------------------------------------
// RKZp key stream: a fixed block of 1,024 words enciphered once with XXTEA under the key.

constexpr int kKeyStreamWords = 1024;
constexpr uint32_t kXxteaDelta = 0x9e3779b9;

// `words` match `key` while `ready` is true. The lock covers changing the key, clearing the flag
// and building the words.
struct KeyStream {
    std::mutex lock;
    bool ready = false;
    uint32_t key[4] = {0, 0, 0, 0};
    uint32_t words[kKeyStreamWords];
};

KeyStream& keyStream()
{
    static KeyStream stream;
    return stream;
}

// XXTEA encryption of one block of n words in place.
void xxteaEncryptBlock(uint32_t* v, int n, const uint32_t key[4])
{
    // Long blocks need fewer rounds: for the 1,024 words used here 52 / n is 0, which leaves 6.
    int rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kXxteaDelta;
        uint32_t e = (sum >> 2) & 3;
        for (int p = 0; p < n; ++p) {
            // The block is treated as a ring: the last word takes v[0] as its neighbour, already
            // changed in this round, just as the first word of the first round starts from v[n -
            // 1].
            uint32_t y = v[(p + 1) % n];
            uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                          ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            // The new value of this word becomes the left neighbour of the next one, so words must
            // be processed in ascending order.
            z = v[p] += mx;
        }
    } while (--rounds);
}

// Returns the ready key stream, building it on first use (once, whatever the threads).
const uint32_t* readyKeyStream()
{
    KeyStream& ks = keyStream();
    std::lock_guard<std::mutex> guard(ks.lock);
    if (!ks.ready) {
        // The fixed initial block: a simple counter pattern, enciphered below.
        for (int i = 0; i < kKeyStreamWords; ++i)
            ks.words[i] = uint32_t(i) * 0x01000193u + 0x524b5a70u;
        xxteaEncryptBlock(ks.words, kKeyStreamWords, ks.key);
        ks.ready = true;
    }
    return ks.words;
}

// Applies `xorWord(index, keyWord)` to the words the scrambling covers: the first 512 fully,
// then every 64th word, with successive key-stream words (wrapping after 1,024).
template <typename XorWord>
void walkScrambledWords(ssize_t count, XorWord xorWord)
{
    const uint32_t* stream = readyKeyStream();
    int keyIndex = 0;
    ssize_t i = 0;
    for (; i < count && i < 512; ++i) {
        xorWord(i, stream[keyIndex]);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    }
    // With a count of 1,000 this touches words 512, 576 and so on to 960, eight in all, using key
    // words 512 to 519. The key index wraps to 0 at data word 33,280 (512 + 512 * 64).
    for (i = 512; i < count; i += 64) {
        xorWord(i, stream[keyIndex]);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Inflation

void ZipUtils::setMaxInflatedSize(size_t bytes)
{
    // Takes effect for calls that read the limit afterwards. It bounds `inflateMemoryWithHint`,
    // `inflateRKZBuffer` and `readCurrentZipEntry`; `unpackCurrentZipEntry` used directly is held
    // to the entry's declared size instead.
    zipMaxInflatedSize().store(bytes);
}

size_t ZipUtils::getMaxInflatedSize()
{
    return zipMaxInflatedSize().load();
}

// Returns the number of bytes produced, with `*out` owned by the caller. Refused input gives 0 and
// a null `*out`. A valid stream that holds nothing also gives 0, but with a buffer that must still
// be freed, so `*out` is what tells the two apart.
ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                        unsigned char** out, ssize_t outLengthHint)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;
    // zlib counts the input in a `uInt`, so a longer length would be cut by the cast below.
    if (in == nullptr || inLength <= 0 || inLength > ssize_t(std::numeric_limits<uInt>::max()))
        return 0;

    const size_t limit = std::min<size_t>(getMaxInflatedSize(), std::numeric_limits<uInt>::max());
    // A hint below 64, negative ones included, becomes 64, and a hint above the limit becomes the
    // limit. The inner maximum keeps a limit of 0 from asking `malloc` for no bytes.
    size_t bufferSize = std::min(size_t(std::max<ssize_t>(outLengthHint, 64)), std::max<size_t>(limit, 1));
    unsigned char* buffer = static_cast<unsigned char*>(malloc(bufferSize));
    if (buffer == nullptr)
        return 0;

    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(inLength);
    stream.next_out = buffer;
    stream.avail_out = uInt(bufferSize);

    // 15 + 32: zlib or gzip header, detected by zlib.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        free(buffer);
        return 0;
    }

    bool ok = false;
    for (;;) {
        int err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            // A gzip file may hold several members one after the other: each is inflated in
            // turn. Anything else after the end is left alone.
            if (isGZipBuffer(in, inLength) && isGZipBuffer(stream.next_in, ssize_t(stream.avail_in))) {
                // The reset leaves the input and output pointers where they are, so the next
                // member is read from where this one ended and its output is appended to the same
                // buffer.
                if (inflateReset(&stream) != Z_OK)
                    break;
                continue;
            }
            ok = true;
            break;
        }
        // Z_BUF_ERROR is left out on purpose of the flow: it can mean a full output buffer, which
        // the next checks tell apart from missing input.
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR || err == Z_MEM_ERROR) {
            RKLOGERROR("ZipUtils: the compressed data does not inflate (%s); refused",
                       stream.msg ? stream.msg : "zlib error");
            break;
        }
        if (stream.avail_out != 0) {
            // Output space is left, so zlib stopped for want of input: the stream is cut
            // short. Growing the buffer would never end.
            RKLOGERROR("ZipUtils: the compressed data ends before its stream does; refused");
            break;
        }
        if (bufferSize >= limit) {
            RKLOGERROR("ZipUtils: inflated data exceeds the limit of %zu bytes; refused", limit);
            break;
        }
        // Doubling stops at the limit: from 256 KiB under a limit of 300 KiB the next size is 300
        // KiB, and if that fills without the stream ending, the data is refused on the following
        // pass.
        size_t newSize = std::min(bufferSize * 2, limit);
        unsigned char* grown = static_cast<unsigned char*>(realloc(buffer, newSize));
        // A failed `realloc` leaves the old block allocated; `buffer` still points to it and it is
        // freed after the loop because `ok` is false.
        if (grown == nullptr)
            break;
        buffer = grown;
        // The block may have moved, so the output pointer is set again. The old part is completely
        // full at this point, hence the offset of `bufferSize`.
        stream.next_out = buffer + bufferSize;
        stream.avail_out = uInt(newSize - bufferSize);
        bufferSize = newSize;
    }

    // Worked out from the buffer because `inflateReset` clears zlib's own `total_out` between gzip
    // members.
    ssize_t produced = ssize_t(bufferSize - stream.avail_out);
    if (inflateEnd(&stream) != Z_OK)
        ok = false;
    if (!ok) {
        free(buffer);
        return 0;
    }
    *out = buffer;
    return produced;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t len)
{
    return buffer != nullptr && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isRKZBuffer(const unsigned char* buffer, ssize_t len)
{
    // Asking for the whole header, not just the tag, is what lets `inflateRKZBuffer` read its
    // fields at fixed offsets without further length checks.
    if (buffer == nullptr || len < kRKZHeaderLength)
        return false;
    return memcmp(buffer, "RKZ!", 4) == 0 || memcmp(buffer, "RKZp", 4) == 0;
}

// ---------------------------------------------------------------------------------------
// RKZ

int ZipUtils::inflateRKZBuffer(unsigned char* buffer, ssize_t len, unsigned char** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (!isRKZBuffer(buffer, len))
        return -1;

    uint16_t compressionType = readBE16(buffer + 4);
    uint16_t version = readBE16(buffer + 6);
    if (memcmp(buffer, "RKZ!", 4) == 0) {
        if (version > 2 || compressionType != 0)
            return -1;
    } else {
        if (version != 0 || compressionType != 0)
            return -1;
        // The scrambling starts at byte 12, so it covers the declared length, which can be read
        // only after this step. The caller's buffer is changed in place, and passing the same
        // bytes in again would scramble them back. Up to three bytes after the last whole word are
        // left as they are: 1,002 bytes give 247 words and two bytes over.
        decodeEncodedPvrBytes(buffer + 12, (len - 12) / 4);
    }

    uint32_t declared = readBE32(buffer + 12);
    uint64_t compressedLength = uint64_t(len - kRKZHeaderLength);
    // The result is returned as an `int`, so the length must fit one. The ratio test runs in 64
    // bits before anything is allocated: 100 compressed bytes may declare at most 100 * 1032 + 64
    // = 103,264.
    if (declared == 0 || declared > uint32_t(std::numeric_limits<int>::max()) ||
        uint64_t(declared) > compressedLength * kMaxDeflateRatio + 64)
        return -1;
    if (declared > getMaxInflatedSize()) {
        RKLOGERROR("ZipUtils: RKZ data of %u bytes exceeds the limit of %zu bytes; refused", declared,
                   getMaxInflatedSize());
        return -1;
    }
    if (compressedLength > std::numeric_limits<uLong>::max())
        return -1;

    unsigned char* output = static_cast<unsigned char*>(malloc(declared));
    if (output == nullptr)
        return -1;
    // Passes in the room available and comes back as the bytes written, so a stream longer than
    // declared fails and a shorter one shows in the comparison below.
    uLongf destLength = declared;
    int err = uncompress(output, &destLength, buffer + kRKZHeaderLength, uLong(compressedLength));
    // A stream shorter than its declared length would leave the tail of the buffer unset.
    if (err != Z_OK || destLength != declared) {
        free(output);
        return -1;
    }
    *out = output;
    return int(declared);
}

void ZipUtils::decodeEncodedPvr(uint32_t* data, ssize_t count)
{
    if (data == nullptr || count <= 0)
        return;
    // XOR is its own inverse, so the same call scrambles and unscrambles. `count` is in 32-bit
    // words here and in `decodeEncodedPvrBytes`.
    walkScrambledWords(count, [data](ssize_t i, uint32_t k) { data[i] ^= k; });
}

void ZipUtils::decodeEncodedPvrBytes(unsigned char* bytes, ssize_t count)
{
    if (bytes == nullptr || count <= 0)
        return;
    // The words need not be aligned in the caller's buffer.
    walkScrambledWords(count, [bytes](ssize_t i, uint32_t k) {
        uint32_t word;
        memcpy(&word, bytes + i * 4, 4);
        word ^= k;
        memcpy(bytes + i * 4, &word, 4);
    });
}

void ZipUtils::setPvrEncryptionKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3)
{
    KeyStream& ks = keyStream();
    std::lock_guard<std::mutex> guard(ks.lock);
    ks.key[0] = k0;
    ks.key[1] = k1;
    ks.key[2] = k2;
    ks.key[3] = k3;
    // The words still belong to the old key; clearing the flag makes the next decode build them
    // again.
    ks.ready = false;
}

// ---------------------------------------------------------------------------------------
// ZipFile: minizip over a buffer in memory.

namespace {

// Both the data minizip reads and its stream handle. `bytes` is borrowed, so the caller's buffer
// must outlive the `ZipFile`.
struct MemorySource {
    const unsigned char* bytes;
    ZPOS64_T size;
    ZPOS64_T position;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int mode)
{
    // The source is read-only: any other access mode fails the open.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    MemorySource* source = static_cast<MemorySource*>(opaque);
    source->position = 0;
    return source;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    MemorySource* source = static_cast<MemorySource*>(stream);
    // A read across the end is cut to what is left, and minizip sees the short count.
    ZPOS64_T left = source->position < source->size ? source->size - source->position : 0;
    uLong n = uLong(std::min<ZPOS64_T>(left, size));
    if (n > 0)
        memcpy(buf, source->bytes + source->position, n);
    source->position += n;
    return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<MemorySource*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MemorySource* source = static_cast<MemorySource*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = source->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = source->size; break;
    default: return -1;
    }
    // `offset` is unsigned, so seeks go forward from their base, and from the end only 0 is
    // accepted. The second test is a subtraction so that the sum cannot overflow: in 100 bytes,
    // position 60 plus 40 lands on the end, while 60 plus 50 is refused.
    if (offset > source->size || base > source->size - offset)
        return -1;
    source->position = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    // Nothing to release: the source is a member of `ZipFilePrivate`.
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

const char* zipMethodName(uLong method)
{
    switch (method) {
    case 1: return "shrunk";
    case 6: return "imploded";
    case 9: return "deflate64";
    case 12: return "bzip2";
    case 14: return "LZMA";
    case 93: return "zstd";
    case 95: return "xz";
    case 98: return "PPMd";
    case 99: return "AES-encrypted";
    default: return "unknown";
    }
}

struct ZipEntryInfo {
    unz64_file_pos pos;
    uint64_t uncompressed_size;
};

} // namespace

struct ZipFilePrivate {
    // Minizip keeps a pointer to this member through `funcs.opaque`, so it must stay at the same
    // address while `zipFile` is open.
    MemorySource source{nullptr, 0, 0};
    unzFile zipFile = nullptr;
    std::unordered_map<std::string, ZipEntryInfo> fileList;
};

ZipFile::ZipFile() : _data(new ZipFilePrivate) {}

ZipFile::~ZipFile()
{
    // Closing calls back into the memory functions, so it must come before the source is deleted.
    if (_data->zipFile != nullptr)
        unzClose(_data->zipFile);
    delete _data;
}

ZipFile* ZipFile::createWithBuffer(const void* buffer, unsigned long size)
{
    ZipFile* zip = new ZipFile();
    if (!zip->initWithBuffer(buffer, size)) {
        delete zip;
        return nullptr;
    }
    return zip;
}

bool ZipFile::initWithBuffer(const void* buffer, unsigned long size)
{
    if (buffer == nullptr || size == 0)
        return false;
    _data->source.bytes = static_cast<const unsigned char*>(buffer);
    _data->source.size = size;
    _data->source.position = 0;

    zlib_filefunc64_def funcs;
    memset(&funcs, 0, sizeof(funcs));
    funcs.zopen64_file = memoryOpen;
    funcs.zread_file = memoryRead;
    funcs.zwrite_file = memoryWrite;
    funcs.ztell64_file = memoryTell;
    funcs.zseek64_file = memorySeek;
    funcs.zclose_file = memoryClose;
    funcs.zerror_file = memoryError;
    funcs.opaque = &_data->source;

    // The name is a placeholder that `memoryOpen` ignores; the bytes come through `opaque`.
    _data->zipFile = unzOpen2_64("memory", &funcs);
    if (_data->zipFile == nullptr)
        return false;
    // An archive whose entries share data or declare more than it can hold is not read at all.
    ZipLayout layout;
    std::string failure;
    // The order matters: `agreesWith` compares minizip with the entries that `readBuffer` has just
    // collected.
    if (!layout.readBuffer(buffer, size, &failure) || !layout.agreesWith(_data->zipFile, &failure)) {
        RKLOGERROR("ZipFile: %s; the archive is refused", failure.c_str());
        return false;
    }
    // Builds the name index, without which `getFileData` finds nothing.
    setFilter(std::string());
    return true;
}

bool ZipFile::setFilter(const std::string& filter)
{
    if (_data->zipFile == nullptr)
        return false;
    // The index is rebuilt from the whole archive, so a new filter replaces the old one instead of
    // narrowing it. The filter is a case-sensitive prefix: "assets/" keeps "assets/a.png". If a
    // name occurs twice, the later entry wins.
    _data->fileList.clear();

    char name[257];
    unz_file_info64 info;
    int err = unzGoToFirstFile(_data->zipFile);
    while (err == UNZ_OK) {
        unz64_file_pos pos;
        if (unzGetCurrentFileInfo64(_data->zipFile, &info, name, sizeof(name) - 1, nullptr, 0,
                                    nullptr, 0) == UNZ_OK &&
            unzGetFilePos64(_data->zipFile, &pos) == UNZ_OK) {
            name[sizeof(name) - 1] = '\0';
            std::string entryName(name);
            if (filter.empty() || entryName.compare(0, filter.size(), filter) == 0)
                _data->fileList[entryName] = ZipEntryInfo{pos, info.uncompressed_size};
        }
        err = unzGoToNextFile(_data->zipFile);
    }
    return true;
}

unsigned char* ZipFile::getFileData(const std::string& fileName, ssize_t* size)
{
    if (size != nullptr)
        *size = 0;
    if (_data->zipFile == nullptr || fileName.empty())
        return nullptr;
    auto it = _data->fileList.find(fileName);
    if (it == _data->fileList.end())
        return nullptr;
    // The saved position spares a search through the directory. It also changes minizip's current
    // entry.
    if (unzGoToFilePos64(_data->zipFile, &it->second.pos) != UNZ_OK)
        return nullptr;
    return ZipUtils::readCurrentZipEntry(_data->zipFile, size);
}

namespace {

// The caller's buffer that readCurrentZipEntry fills: it grows with what the entry delivers, so
// a directory that lies about a size cannot make us allocate it up front.
struct GrowingBuffer {
    unsigned char* bytes = nullptr;
    size_t capacity = 0;
    size_t filled = 0;
    size_t declared = 0;
};

bool appendToGrowingBuffer(void* context, const unsigned char* bytes, size_t count)
{
    GrowingBuffer* buffer = static_cast<GrowingBuffer*>(context);
    // `filled` never passes `declared`, so the subtraction cannot wrap.
    if (count > buffer->declared - buffer->filled)
        return false;
    if (buffer->filled + count > buffer->capacity) {
        // Capacity doubles but is capped at the declared size: for 3,000,000 bytes it goes
        // 1,048,576, 2,097,152, 3,000,000. The loop ends because the check above keeps the need
        // within that cap.
        size_t grown = std::max<size_t>(buffer->capacity, 1);
        while (grown < buffer->filled + count)
            grown = std::min(buffer->declared, grown * 2);
        unsigned char* bigger = static_cast<unsigned char*>(realloc(buffer->bytes, grown));
        if (bigger == nullptr)
            return false;
        buffer->bytes = bigger;
        buffer->capacity = grown;
    }
    memcpy(buffer->bytes + buffer->filled, bytes, count);
    buffer->filled += count;
    return true;
}

bool unpackFail(std::string* failure, const std::string& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

} // namespace

// Works on minizip's current entry. The sink receives blocks before the length and checksum are
// known to match, so on false the caller must discard whatever it has already kept.
bool ZipUtils::unpackCurrentZipEntry(void* zip, ZipEntrySink sink, void* context, std::string* failure)
{
    char nameBuffer[257];
    unz_file_info64 info;
    if (zip == nullptr
        || unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof(nameBuffer) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return unpackFail(failure, "the entry's record does not read");
    nameBuffer[sizeof(nameBuffer) - 1] = '\0';
    const std::string name = "entry '" + std::string(nameBuffer) + "'";
    // Anything but stored or deflated data would come out still compressed.
    if (info.flag & 1)
        return unpackFail(failure, name + " is encrypted");
    const bool deflated = info.compression_method == Z_DEFLATED;
    if (info.compression_method != 0 && !deflated)
        return unpackFail(failure, name + " uses compression method " + std::to_string(info.compression_method) + " ("
                                       + zipMethodName(info.compression_method)
                                       + "); only stored (0) and deflate (8) are read");
    const uint64_t declared = info.uncompressed_size;
    if (!deflated && info.compressed_size != declared)
        return unpackFail(failure, name + " is stored in " + std::to_string(info.compressed_size)
                                       + " bytes but declares " + std::to_string(declared));
    // Read as it lies in the archive: the inflating below holds it to its declared size.
    if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK)
        return unpackFail(failure, name + " does not open");
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        unzCloseCurrentFile(zip);
        return unpackFail(failure, name + ": no memory to inflate it");
    }

    unsigned char in[kUnpackBlockSize];
    unsigned char out[kUnpackBlockSize];
    uint64_t produced = 0;
    // Minizip does not verify the checksum of an entry opened raw, so it is computed here over the
    // delivered bytes.
    uLong crc = crc32(0, nullptr, 0);
    bool ended = !deflated;  // stored data ends with its bytes
    std::string reason;
    // Hands `count` bytes on, unless they would pass the declared size; false, with `reason`
    // saying why, when they are not kept.
    auto deliver = [&](const unsigned char* bytes, size_t count) {
        // `produced` stays within `declared`, so this form cannot overflow as adding `count`
        // could.
        if (count > declared - produced) {
            reason = name + " unpacks to more than its declared " + std::to_string(declared) + " bytes";
            return false;
        }
        crc = crc32(crc, bytes, uInt(count));
        produced += count;
        if (count > 0 && !sink(context, bytes, count)) {
            reason = name + ": the unpacked bytes could not be kept";
            return false;
        }
        return true;
    };
    while (reason.empty() && !(deflated && ended)) {
        const int got = unzReadCurrentFile(zip, in, sizeof(in));
        if (got < 0) {
            reason = name + " does not read";
            break;
        }
        // The entry's bytes are used up. For deflated data `ended` is still false here, which is
        // reported as a cut stream below.
        if (got == 0)
            break;
        if (!deflated) {
            deliver(in, size_t(got));
            continue;
        }
        stream.next_in = in;
        stream.avail_in = uInt(got);
        // One input block can expand to many output blocks, so it is drained until `inflate`
        // leaves output space unused. When the last output filled the block exactly, the extra
        // call may return Z_BUF_ERROR, which just means more input is needed.
        do {
            stream.next_out = out;
            stream.avail_out = sizeof(out);
            const int err = inflate(&stream, Z_NO_FLUSH);
            if (err == Z_STREAM_END) {
                // The loop condition calls `deliver` before it looks at this flag, so the output
                // of the final call is still handed on.
                ended = true;
            } else if (err != Z_OK && err != Z_BUF_ERROR) {
                reason = name + " does not inflate (" + (stream.msg ? stream.msg : "zlib error") + ")";
                break;
            }
        } while (deliver(out, sizeof(out) - stream.avail_out) && !ended && stream.avail_out == 0);
    }
    if (deflated)
        inflateEnd(&stream);
    // Closed whatever happened, so that minizip is free for the next entry. The result is looked
    // at last, since the checks in between keep the first and more telling reason.
    const int closed = unzCloseCurrentFile(zip);
    if (reason.empty() && !ended)
        reason = name + ": its compressed data ends before its stream does";
    if (reason.empty() && produced != declared)
        reason = name + " unpacks to " + std::to_string(produced) + " bytes, not its declared "
                 + std::to_string(declared);
    if (reason.empty() && crc != info.crc)
        reason = name + " fails its checksum";
    if (reason.empty() && closed != UNZ_OK)
        reason = name + " does not close";
    return reason.empty() || unpackFail(failure, reason);
}

unsigned char* ZipUtils::readCurrentZipEntry(void* zip, ssize_t* size)
{
    if (size != nullptr)
        *size = 0;
    char name[257];
    unz_file_info64 info;
    if (zip == nullptr ||
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    name[sizeof(name) - 1] = '\0';
    // Half the signed maximum leaves room for the doubling in `appendToGrowingBuffer`.
    if (info.uncompressed_size > getMaxInflatedSize() ||
        info.uncompressed_size > uint64_t(std::numeric_limits<ssize_t>::max() / 2)) {
        RKLOGERROR("ZipFile: entry '%s' of %llu bytes exceeds the limit of %zu bytes; refused", name,
                   static_cast<unsigned long long>(info.uncompressed_size), getMaxInflatedSize());
        return nullptr;
    }
    GrowingBuffer buffer;
    buffer.declared = size_t(info.uncompressed_size);
    // Starts at 1 MiB at most, whatever the directory declares. The minimum of one byte gives an
    // empty entry a real buffer, so null always means failure.
    buffer.capacity = std::max<size_t>(1, std::min<size_t>(buffer.declared, 1 << 20));
    buffer.bytes = static_cast<unsigned char*>(malloc(buffer.capacity));
    if (buffer.bytes == nullptr)
        return nullptr;
    std::string failure;
    if (!unpackCurrentZipEntry(zip, appendToGrowingBuffer, &buffer, &failure)) {
        RKLOGERROR("ZipFile: %s; refused", failure.c_str());
        // `appendToGrowingBuffer` stores each new address, so this is the current block even after
        // growth.
        free(buffer.bytes);
        return nullptr;
    }
    if (size != nullptr)
        *size = ssize_t(buffer.filled);
    return buffer.bytes;
}

std::string ZipFile::currentFilename()
{
    char name[1025];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(_data->zipFile, &info, name, sizeof(name) - 1, nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return std::string();
    name[sizeof(name) - 1] = '\0';
    return std::string(name);
}

std::string ZipFile::getFirstFilename()
{
    // Restarts the walk. An empty result means there is no entry or its record does not read.
    if (_data->zipFile == nullptr || unzGoToFirstFile(_data->zipFile) != UNZ_OK)
        return std::string();
    return currentFilename();
}

std::string ZipFile::getNextFilename()
{
    // Continues from minizip's current entry, so after `getFileData` it goes on from the entry
    // just read. The walk covers the whole archive, whatever filter is set.
    if (_data->zipFile == nullptr || unzGoToNextFile(_data->zipFile) != UNZ_OK)
        return std::string();
    return currentFilename();
}

} // namespace rook
