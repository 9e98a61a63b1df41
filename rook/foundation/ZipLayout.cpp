/*
 * Reads a zip archive's directory on its own, following minizip's way of finding the records, and
 * checks the result before anything is unpacked. A buffer or file is wrapped in a read callback;
 * read() then collects the entries, rejects records that overlap or fall outside the archive, and
 * compares the declared sizes with two process-wide limits. agreesWith() afterwards walks an open
 * minizip handle and compares it with the collected entries, so it needs a read() that succeeded.
 */
#include "rook/foundation/ZipLayout.h"

#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "rook/foundation/ByteOrder.h"

namespace rook {

namespace {

// 1 GiB for all entries together.
constexpr uint64_t kDefaultMaxUnpackedSize = uint64_t(1) << 30;
constexpr uint64_t kDefaultMaxUnpackRatio = 256;

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
// Sizes of the fixed part of each record; names, extra fields and comments come after it.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
// The end records are looked for in this many bytes at the end of the archive, as minizip does.
constexpr uint64_t kEndSearchSpan = 0xffff;
// In a 32-bit size or offset this value says that the real one is in the zip64 extra field.
constexpr uint64_t kMax32 = 0xffffffffu;
constexpr uint64_t kOpenEndedCount = 0xffff;
constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// A static inside a function is set up on first use, so the limit is ready even for code that runs
// during static initialisation. It is atomic because it is shared by the whole process.
std::atomic<uint64_t>& maxUnpackedSize()
{
    static std::atomic<uint64_t> bytes{kDefaultMaxUnpackedSize};
    return bytes;
}

std::atomic<uint64_t>& maxUnpackRatio()
{
    static std::atomic<uint64_t> ratio{kDefaultMaxUnpackRatio};
    return ratio;
}

// The result is false in every case, so a caller can record the reason and return in one
// statement. failure may be null.
bool layoutFail(std::string* failure, const std::string& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

// a + b, false when it does not fit.
bool addTo(uint64_t a, uint64_t b, uint64_t* sum)
{
    // Compares against the room left instead of adding first, since the unsigned sum would wrap.
    if (a > kMax64 - b)
        return false;
    *sum = a + b;
    return true;
}

// The offset of the last `signature` that starts in the final kEndSearchSpan bytes, which is
// where minizip looks for the end records; 0 when there is none (minizip takes a record at
// offset 0 for none as well).
uint64_t lastSignature(const ZipLayout::ReadAt& readAt, uint64_t size, uint32_t signature)
{
    // Fewer than 4 bytes hold no signature, and the subtraction below would wrap.
    if (size < 4)
        return 0;
    const uint64_t start = size - std::min(size, kEndSearchSpan);
    std::vector<unsigned char> tail(size_t(size - start));
    // A failed read counts as no signature found.
    if (!readAt(start, tail.data(), tail.size()))
        return 0;
    // Tries the starts from the back, so the last match wins. A 22-byte tail begins at 18, the
    // last place where 4 bytes fit.
    for (size_t i = tail.size() - 4 + 1; i-- > 0;) {
        if (readLE32(tail.data() + i) == signature)
            return start + i;
    }
    return 0;
}

// Where minizip finds the zip64 end record through its locator: 0 when it does not.
uint64_t zip64EndOffset(const ZipLayout::ReadAt& readAt, uint64_t size)
{
    // The locator gives the offset of the zip64 end record. That offset is used as recorded, and
    // the signature there must match; otherwise the result is 0 and readRecords falls back to the
    // plain end record.
    const uint64_t locator = lastSignature(readAt, size, kZip64LocatorSignature);
    unsigned char record[kZip64LocatorSize];
    if (locator == 0 || !readAt(locator, record, sizeof record))
        return 0;
    // On the first disk, and one disk in all.
    if (readLE32(record + 4) != 0 || readLE32(record + 16) != 1)
        return 0;
    const uint64_t end = readLE64(record + 8);
    unsigned char signature[4];
    if (!readAt(end, signature, sizeof signature) || readLE32(signature) != kZip64EndSignature)
        return 0;
    return end;
}

} // namespace

// Takes effect at the next check. A limit of 0 does not lift the bound: it refuses any archive
// that declares unpacked bytes.
void ZipLayout::setMaxUnpackedSize(uint64_t bytes)
{
    maxUnpackedSize().store(bytes);
}

uint64_t ZipLayout::getMaxUnpackedSize()
{
    return maxUnpackedSize().load();
}

// A ratio of 0 turns the ratio check off; the total size limit still applies.
void ZipLayout::setMaxUnpackRatio(uint64_t ratio)
{
    maxUnpackRatio().store(ratio);
}

uint64_t ZipLayout::getMaxUnpackRatio()
{
    return maxUnpackRatio().load();
}

// The bytes are used during the call and must stay valid until it returns. A null pointer is read
// as an archive of size 0, which fails for want of an end record.
bool ZipLayout::readBuffer(const void* bytes, uint64_t size, std::string* failure)
{
    const unsigned char* base = static_cast<const unsigned char*>(bytes);
    return read(
        [base, size](uint64_t offset, void* into, size_t count) {
            // The offset is tested first so that size - offset cannot wrap.
            if (offset > size || count > size - offset)
                return false;
            std::memcpy(into, base + offset, count);
            return true;
        },
        bytes ? size : 0, failure);
}

bool ZipLayout::readFile(int descriptor, std::string* failure)
{
    struct stat info;
    // Only a regular file will do, since the size from fstat bounds every read below.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return layoutFail(failure, "the archive is not a file that reads");
    const uint64_t size = uint64_t(info.st_size);
    return read(
        [descriptor, size](uint64_t offset, void* into, size_t count) {
            if (offset > size || count > size - offset)
                return false;
            char* to = static_cast<char*>(into);
            while (count > 0) {
                // pread takes its own offset, so the descriptor's position does not move. It may
                // return fewer bytes than asked for, hence the loop; 0 means that the file ended
                // early, and the read fails.
                const ssize_t got = ::pread(descriptor, to, count, off_t(offset));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                to += got;
                count -= size_t(got);
                offset += uint64_t(got);
            }
            return true;
        },
        size, failure);
}

bool ZipLayout::read(const ReadAt& readAt, uint64_t size, std::string* failure)
{
    // Drops the results of an earlier read. After a failure _entries may still hold the entries
    // read up to that point, so they count only when the result is true.
    _entries.clear();
    _archiveSize = size;
    _directoryOffset = 0;
    _declaredTotal = 0;
    return readRecords(readAt, failure) && checkBounds(failure);
}

// Finds the end record, walks the central directory from it, and follows each entry to its local
// header. The first record that does not fit ends the read with a reason.
bool ZipLayout::readRecords(const ReadAt& readAt, std::string* failure)
{
    // The end record, in its zip64 form when minizip would take that one.
    uint64_t endOffset = zip64EndOffset(readAt, _archiveSize);
    uint64_t count = 0;
    uint64_t directorySize = 0;
    uint64_t directoryStart = 0;  // as the end record gives it, before any bytes in front
    if (endOffset != 0) {
        unsigned char end[kZip64EndSize];
        if (!readAt(endOffset, end, sizeof end))
            return layoutFail(failure, "the zip64 end of the central directory does not read");
        count = readLE64(end + 24);
        // The disk numbers must be 0, and the entry count for this disk must equal the count for
        // the whole archive.
        if (readLE32(end + 16) != 0 || readLE32(end + 20) != 0 || readLE64(end + 32) != count)
            return layoutFail(failure, "the archive spans several disks");
        directorySize = readLE64(end + 40);
        directoryStart = readLE64(end + 48);
    } else {
        endOffset = lastSignature(readAt, _archiveSize, kEndSignature);
        unsigned char end[kEndSize];
        if (endOffset == 0 || !readAt(endOffset, end, sizeof end))
            return layoutFail(failure, "no end of the central directory: not a zip archive");
        count = readLE16(end + 8);
        if (readLE16(end + 4) != 0 || readLE16(end + 6) != 0 || readLE16(end + 10) != count)
            return layoutFail(failure, "the archive spans several disks");
        directorySize = readLE32(end + 12);
        directoryStart = readLE32(end + 16);
    }
    uint64_t directoryEnd = 0;
    // This also guarantees that the subtraction for the shift cannot go below zero.
    if (!addTo(directoryStart, directorySize, &directoryEnd) || endOffset < directoryEnd)
        return layoutFail(failure, "the central directory does not end before its end record");
    // Bytes in front of the archive (a self-extracting stub) shift every offset it records.
    const uint64_t shift = endOffset - directoryEnd;
    // With a recorded start of 1000, a size of 200 and the end record at 1300, the shift is 100
    // and the directory really starts at 1100.
    _directoryOffset = directoryStart + shift;
    // With 65,535 entries counted, minizip walks on for as long as records follow.
    const bool openEnded = count == kOpenEndedCount;

    uint64_t at = _directoryOffset;
    for (uint64_t index = 0; index < count || openEnded; ++index) {
        unsigned char record[kCentralHeaderSize];
        const bool readable = readAt(at, record, sizeof record);
        // Reached past the count only in the open-ended case, where a missing record is the normal
        // end. Within the count, the next test makes it a failure.
        if (index >= count && (!readable || readLE32(record) != kCentralHeaderSignature))
            break;  // 65,535 entries counted, and no more records follow
        if (!readable || readLE32(record) != kCentralHeaderSignature)
            return layoutFail(failure, "the central directory record of entry " + std::to_string(index) + " does not read");
        Entry entry;
        entry.flags = readLE16(record + 8);
        entry.method = readLE16(record + 10);
        entry.crc = readLE32(record + 16);
        entry.compressedSize = readLE32(record + 20);
        entry.uncompressedSize = readLE32(record + 24);
        // Kept in locals because they are still needed to step to the next record after the entry
        // has been moved away.
        const uint16_t nameLength = readLE16(record + 28);
        const uint16_t extraLength = readLE16(record + 30);
        const uint16_t commentLength = readLE16(record + 32);
        uint64_t headerOffset = readLE32(record + 42);
        entry.name.resize(nameLength);
        if (!readAt(at + kCentralHeaderSize, &entry.name[0], nameLength))
            return layoutFail(failure, "the name of entry " + std::to_string(index) + " does not read");
        // The zip64 extra field, read field by field as minizip reads it.
        uint64_t extra = at + kCentralHeaderSize + nameLength;
        // seen counts whole blocks, header included, and decides when to stop; extra is the place
        // being read. In a zip64 block extra advances by 8 for each value taken, not by the
        // block's length.
        for (uint32_t seen = 0; seen < extraLength;) {
            unsigned char header[4];
            if (!readAt(extra, header, sizeof header))
                return layoutFail(failure, "the extra field of entry " + entry.name + " does not read");
            extra += 4;
            const uint16_t length = readLE16(header + 2);
            if (readLE16(header) == 1) {
                // The order matters: the block holds values only for the fields that are full, in
                // this sequence. If just the compressed size is 0xffffffff, the first 8 bytes
                // belong to it.
                for (uint64_t* field : {&entry.uncompressedSize, &entry.compressedSize, &headerOffset}) {
                    if (*field != kMax32)
                        continue;
                    unsigned char value[8];
                    if (!readAt(extra, value, sizeof value))
                        return layoutFail(failure, "the zip64 sizes of entry " + entry.name + " do not read");
                    *field = readLE64(value);
                    extra += 8;
                }
            } else {
                extra += length;
            }
            seen += 4u + length;
        }

        // Its local header, which gives where the data starts.
        unsigned char local[kLocalHeaderSize];
        // Recorded offsets do not count bytes in front of the archive, so the shift is added
        // before reading.
        if (!addTo(headerOffset, shift, &entry.headerOffset) || !readAt(entry.headerOffset, local, sizeof local)
            || readLE32(local) != kLocalHeaderSignature)
            return layoutFail(failure, "the local header of entry " + entry.name + " does not read");
        uint64_t dataEnd = 0;
        // Uses the name and extra lengths of the local header, which may differ from those in the
        // directory. A header at 0 with a 5-byte name and no extra field puts the data at 35; with
        // 100 compressed bytes it ends at 135, which must not pass the start of the directory.
        if (!addTo(entry.headerOffset, kLocalHeaderSize + uint64_t(readLE16(local + 26)) + readLE16(local + 28), &entry.dataOffset)
            || !addTo(entry.dataOffset, entry.compressedSize, &dataEnd) || dataEnd > _directoryOffset)
            return layoutFail(failure, "entry " + entry.name + " overlaps the central directory or lies beyond it");
        // Stops at the largest value instead of wrapping, so that huge declared sizes cannot add
        // up to a small total.
        _declaredTotal = entry.uncompressedSize > kMax64 - _declaredTotal ? kMax64 : _declaredTotal + entry.uncompressedSize;
        _entries.push_back(std::move(entry));
        at += kCentralHeaderSize + uint64_t(nameLength) + extraLength + commentLength;
    }

    // No two entries may share bytes: each record runs from its local header to the end of its
    // data.
    std::vector<const Entry*> byOffset;
    // Sorting pointers leaves _entries in directory order, which agreesWith depends on. They stay
    // valid because _entries no longer changes here.
    byOffset.reserve(_entries.size());
    for (const Entry& entry : _entries)
        byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Entry* a, const Entry* b) { return a->headerOffset < b->headerOffset; });
    // Comparing neighbours is enough once sorted by offset. If one record ends at 135, the next
    // may start at 135 but not at 134; gaps are allowed. Two directory records that point to one
    // local header fail here too.
    for (size_t i = 1; i < byOffset.size(); ++i) {
        const Entry& before = *byOffset[i - 1];
        if (byOffset[i]->headerOffset < before.dataOffset + before.compressedSize)
            return layoutFail(failure, "entries " + before.name + " and " + byOffset[i]->name + " overlap");
    }
    return true;
}

bool ZipLayout::checkBounds(std::string* failure) const
{
    // Each limit is loaded once, so the comparison and the message use the same number even if
    // another thread changes it.
    const uint64_t limit = getMaxUnpackedSize();
    if (_declaredTotal > limit)
        return layoutFail(failure, "the entries declare " + std::to_string(_declaredTotal)
                                       + " bytes in all, more than the limit of " + std::to_string(limit));
    const uint64_t ratio = getMaxUnpackRatio();
    // The division tests for overflow before multiplying; a product that would not fit counts as
    // no bound. At a ratio of 256, a 1 MiB archive may declare 256 MiB.
    const uint64_t allowed = ratio == 0 || _archiveSize > kMax64 / ratio ? kMax64 : _archiveSize * ratio;
    // Totals up to kRatioFloor pass whatever the ratio, so a tiny archive that compresses well is
    // not refused.
    if (_declaredTotal > kRatioFloor && _declaredTotal > allowed)
        return layoutFail(failure, "the entries declare " + std::to_string(_declaredTotal) + " bytes in all, more than "
                                       + std::to_string(ratio) + " times the archive's "
                                       + std::to_string(_archiveSize) + " bytes");
    return true;
}

namespace {

// Why minizip's current entry, the index-th it walks, reads otherwise than `entries` has it;
// empty when it reads the same.
std::string disagreement(void* zip, const std::vector<ZipLayout::Entry>& entries, size_t index)
{
    if (index >= entries.size())
        return "the archive holds more entries than its central directory lists";
    const ZipLayout::Entry& entry = entries[index];
    // One byte more than the expected name, for the terminator. The length is compared before the
    // bytes, so a longer name in the archive is a mismatch and memcmp stays within both buffers.
    std::vector<char> name(entry.name.size() + 1);
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_filename != entry.name.size() || std::memcmp(name.data(), entry.name.data(), entry.name.size()) != 0
        || info.compressed_size != entry.compressedSize || info.uncompressed_size != entry.uncompressedSize
        || info.crc != entry.crc || info.compression_method != entry.method || info.flag != entry.flags)
        return "entry " + entry.name + " reads differently from its directory record";
    // Where the data of an entry that can be unpacked starts.
    if ((entry.flags & 1) == 0 && (entry.method == 0 || entry.method == Z_DEFLATED)) {
        // Raw mode, so nothing is inflated: opening makes minizip check the local header and work
        // out where the data starts.
        if (unzOpenCurrentFile2(zip, nullptr, nullptr, 1) != UNZ_OK)
            return "the local header of entry " + entry.name + " does not match its directory record";
        const ZPOS64_T dataOffset = unzGetCurrentFileZStreamPos64(zip);
        // Closed before the comparison, so neither outcome leaves the entry open.
        unzCloseCurrentFile(zip);
        if (dataOffset != entry.dataOffset)
            return "the data of entry " + entry.name + " is not where its directory record puts it";
    }
    return std::string();
}

} // namespace

bool ZipLayout::agreesWith(void* zip, std::string* failure) const
{
    std::string reason;
    size_t index = 0;
    // Entries are matched by position, and the walk stops at the first difference.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK && reason.empty(); status = unzGoToNextFile(zip))
        reason = disagreement(zip, _entries, index++);
    // Catches a walk that ends early, whether minizip ran out of entries or hit an error.
    if (reason.empty() && index < _entries.size())
        reason = "minizip finds " + std::to_string(index) + " of the " + std::to_string(_entries.size())
                 + " entries the central directory lists";
    // Leaves the handle on the first entry, whatever the outcome, since the walk moved it.
    unzGoToFirstFile(zip);
    return reason.empty() || layoutFail(failure, reason);
}

} // namespace rook
