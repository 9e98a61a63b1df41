// Where the entries of a zip archive lie and what they declare, read from the archive's own
// bytes and checked before anything of it is unpacked: the defence against archives that
// unpack to far more than they hold (zip bombs).
//
// Reading follows the end record (or its zip64 form), the central directory and every
// entry's local header, as minizip finds them. An archive is refused when
//   - these records do not read, or an entry's record (its local header and its compressed
//     data) reaches past the start of the central directory or overlaps another entry's: one
//     compressed stream shared by several entries would otherwise unpack again for each;
//   - the sizes its entries declare add up to more than getMaxUnpackedSize() (1 GiB unless
//     set), or to more than getMaxUnpackRatio() (256 unless set) times the archive's own
//     size, unless they stay within 1 MiB.
// `agreesWith` then holds minizip to the same reading: the same entries, in the same order, with
// the same sizes, their data where the check found it. The unpacking itself stops each entry
// at its declared size (ZipUtils::unpackCurrentZipEntry), so what comes out of a checked
// archive is bounded by its declared total.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rook {

class ZipLayout {
public:
    struct Entry {
        std::string name;
        uint64_t headerOffset = 0;  // of its local header, in the archive
        uint64_t dataOffset = 0;    // of its compressed data
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        uint32_t crc = 0;
        uint16_t method = 0;
        uint16_t flags = 0;
    };

    // Reads `count` bytes at `offset` of the archive into `into`; false unless all were read.
    using ReadAt = std::function<bool(uint64_t offset, void* into, size_t count)>;

    // Reads and checks the layout of the archive of `size` bytes (above); false, with `failure`
    // (when given) saying why, when it is refused.
    bool read(const ReadAt& readAt, uint64_t size, std::string* failure);
    bool readBuffer(const void* bytes, uint64_t size, std::string* failure);
    // Of the open file `descriptor` (read with pread: its position does not move).
    bool readFile(int descriptor, std::string* failure);

    // True when minizip, open over the same bytes (`zip` is its unzFile), walks exactly these
    // entries: names, sizes, checksums, methods and flags alike, and the data of every entry it
    // could unpack (stored or deflated, not encrypted) where the layout has it. Leaves minizip
    // at its first entry.
    bool agreesWith(void* zip, std::string* failure) const;

    const std::vector<Entry>& entries() const { return _entries; }
    uint64_t archiveSize() const { return _archiveSize; }
    // The sum of the entries' declared sizes (saturated at the largest 64-bit value).
    uint64_t declaredTotal() const { return _declaredTotal; }

    // The bounds on the declared total, process-wide (any thread may unpack). A ratio of 0
    // bounds nothing.
    static void setMaxUnpackedSize(uint64_t bytes);
    static uint64_t getMaxUnpackedSize();
    static void setMaxUnpackRatio(uint64_t ratio);
    static uint64_t getMaxUnpackRatio();
    // Declared totals up to this many bytes are not held to the ratio.
    static constexpr uint64_t kRatioFloor = uint64_t(1) << 20;

private:
    bool readRecords(const ReadAt& readAt, std::string* failure);
    bool checkBounds(std::string* failure) const;

    std::vector<Entry> _entries;
    uint64_t _archiveSize = 0;
    uint64_t _directoryOffset = 0;  // where the central directory starts, in the archive
    uint64_t _declaredTotal = 0;
};

} // namespace rook
