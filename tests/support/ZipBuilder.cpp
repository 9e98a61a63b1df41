/*
 * Writes zip archives whose headers may contradict their data, and a set of such archives for
 * testing what refuses them. add() stores an entry's real data beside the sizes and checksum to
 * declare, and lists it once; listAgain() and declareCompressed() then change the listings or the
 * declared size without touching the data. bytes() lays all of it out: records, directory, end
 * record. Offsets follow the bytes really written, so a false size misleads only a reader that
 * believes it.
 */
#include "tests/support/ZipBuilder.h"

#include <zlib.h>

#include "tests/support/Bytes.h"

namespace rooktest {

namespace {

constexpr uint32_t kMax32 = 0xffffffffu;

void append(Bytes& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// With zip64 the 32-bit field holds only the marker that sends a reader to the extra field;
// otherwise the low 32 bits are kept.
uint32_t size32(uint64_t size, bool zip64)
{
    return zip64 ? kMax32 : uint32_t(size);
}

} // namespace

size_t ZipBuilder::add(const Entry& entry)
{
    // What the entry holds is settled first; the declared values then default to it wherever the
    // entry leaves -1.
    Record record;
    record.entry = entry;
    if (entry.deflate) {
        const Bytes packed = rawDeflate(Bytes(entry.content.begin(), entry.content.end()));
        record.data.assign(packed.begin(), packed.end());
    } else {
        record.data = entry.content;
    }
    record.uncompressedSize = entry.uncompressedSize >= 0 ? uint64_t(entry.uncompressedSize) : entry.content.size();
    record.compressedSize = entry.compressedSize >= 0 ? uint64_t(entry.compressedSize) : record.data.size();
    // Without an override this covers the whole content, even when a different uncompressed size
    // is declared.
    record.crc = entry.crc >= 0 ? uint32_t(entry.crc)
                                : uint32_t(crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                                                 uInt(entry.content.size())));
    _records.push_back(record);
    _listings.push_back({_records.size() - 1, entry.name});
    return _records.size() - 1;
}

// Adds a directory record only: it will carry the same offset, sizes and checksum as the entry's
// first listing. The index must be one that add() returned.
void ZipBuilder::listAgain(size_t index, const std::string& name)
{
    _listings.push_back({index, name});
}

void ZipBuilder::declareCompressed(size_t index, uint64_t bytes)
{
    _records[index].compressedSize = bytes;
}

size_t ZipBuilder::dataSize(size_t index) const
{
    return _records[index].data.size();
}

size_t ZipBuilder::recordSize(size_t index) const
{
    const Record& record = _records[index];
    // 30 is the fixed part of a local header. The real data is counted, not the declared
    // compressed size, so this stays the true distance to the next record.
    return 30 + record.entry.name.size() + extraField(record).size() + record.data.size();
}

// Used for both headers, and by recordSize(), so the three agree. The uncompressed size goes
// first, as the format orders it; the field takes 4 + 16 = 20 bytes.
Bytes ZipBuilder::extraField(const Record& record) const
{
    Bytes extra;
    if (record.entry.zip64) {
        putLE16(extra, 1);
        putLE16(extra, 16);
        putLE64(extra, record.uncompressedSize);
        putLE64(extra, record.compressedSize);
    }
    return extra;
}

std::string ZipBuilder::bytes() const
{
    Bytes out;
    // One offset per record, not per listing: listings of the same record look up the same one
    // below.
    std::vector<uint32_t> offsets;
    for (const Record& record : _records) {
        offsets.push_back(uint32_t(out.size()));
        const bool zip64 = record.entry.zip64;
        const Bytes extra = extraField(record);
        putLE32(out, 0x04034b50);
        putLE16(out, zip64 ? 45 : 20);  // version needed
        putLE16(out, 0);                // flags
        putLE16(out, record.entry.deflate ? 8 : 0);
        putLE16(out, 0);  // time
        putLE16(out, 0x21);  // date: 1980-01-01
        putLE32(out, record.crc);
        putLE32(out, size32(record.compressedSize, zip64));
        putLE32(out, size32(record.uncompressedSize, zip64));
        putLE16(out, uint16_t(record.entry.name.size()));
        putLE16(out, uint16_t(extra.size()));
        append(out, record.entry.name);
        out.insert(out.end(), extra.begin(), extra.end());
        append(out, record.data);
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    for (const Listing& listing : _listings) {
        const Record& record = _records[listing.record];
        const bool zip64 = record.entry.zip64;
        const Bytes extra = extraField(record);
        putLE32(out, 0x02014b50);
        putLE16(out, 20);  // made by: version 2.0 on MS-DOS
        putLE16(out, zip64 ? 45 : 20);
        putLE16(out, 0);
        putLE16(out, record.entry.deflate ? 8 : 0);
        putLE16(out, 0);
        putLE16(out, 0x21);
        putLE32(out, record.crc);
        putLE32(out, size32(record.compressedSize, zip64));
        putLE32(out, size32(record.uncompressedSize, zip64));
        // The listing's own name, which may differ from the one in the local header after
        // listAgain().
        putLE16(out, uint16_t(listing.name.size()));
        putLE16(out, uint16_t(extra.size()));
        putLE16(out, 0);  // comment
        putLE16(out, 0);  // disk
        putLE16(out, 0);  // internal attributes
        putLE32(out, 0);  // external attributes
        putLE32(out, offsets[listing.record]);
        append(out, listing.name);
        out.insert(out.end(), extra.begin(), extra.end());
    }
    const uint32_t directorySize = uint32_t(out.size() - directoryOffset);
    putLE32(out, 0x06054b50);
    putLE16(out, 0);
    putLE16(out, 0);
    // The count is of listings, so one record listed 16 times counts as 16.
    putLE16(out, uint16_t(_listings.size()));
    putLE16(out, uint16_t(_listings.size()));
    putLE32(out, directorySize);
    putLE32(out, directoryOffset);
    putLE16(out, 0);
    return std::string(out.begin(), out.end());
}

std::vector<HostileZip> hostileZips()
{
    std::vector<HostileZip> zips;
    // Sixteen directory records for one stream that inflates to 256 KiB.
    {
        ZipBuilder zip;
        const size_t kernel = zip.add({"bomb/00.bin", std::string(256 * 1024, '\0')});
        // The leading zero keeps each name at 11 characters, as long as the one in the local
        // header.
        for (int i = 1; i < 16; ++i)
            zip.listAgain(kernel, "bomb/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".bin");
        zips.push_back({"entries sharing one stream", zip.bytes(), "overlap", true, "bomb/00.bin"});
    }
    // The first entry's data runs on over the second entry (whose stream it could quote).
    {
        ZipBuilder zip;
        const size_t first = zip.add({"first.txt", std::string(3000, 'f')});
        const size_t second = zip.add({"second.txt", std::string(3000, 's')});
        // Reaches exactly to the end of the second record, where the directory starts, so the
        // entries overlap without touching the directory. The second entry must be added before
        // its size can be asked for.
        zip.declareCompressed(first, zip.dataSize(first) + zip.recordSize(second));
        zips.push_back({"an entry whose data covers the next one", zip.bytes(), "overlap", true, "first.txt"});
    }
    {
        ZipBuilder zip;
        const size_t only = zip.add({"only.txt", std::string(3000, 'o')});
        // With no entry after it, the 20 extra bytes fall in the directory itself.
        zip.declareCompressed(only, zip.dataSize(only) + 20);
        zips.push_back({"an entry whose data runs into the central directory", zip.bytes(), "central directory", true,
                        "only.txt"});
    }
    // Sizes that lie: the checksum is that of what the declared size would give.
    {
        std::string content;
        for (int i = 0; i < 100000; ++i)
            content += char('a' + (i * 7 + i / 13) % 26);
        ZipBuilder::Entry entry{"smaller.txt", content};
        entry.uncompressedSize = 1000;
        // Matches the first 1000 bytes, so a reader that stops there finds the checksum right and
        // only the size can give the entry away.
        entry.crc = int64_t(crc32(0, reinterpret_cast<const Bytef*>(content.data()), 1000));
        ZipBuilder zip;
        zip.add(entry);
        zips.push_back({"a declared size smaller than the data", zip.bytes(), "more than its declared 1000 bytes", false,
                        "smaller.txt"});
    }
    {
        ZipBuilder::Entry entry{"larger.txt", std::string(1000, 'l')};
        entry.uncompressedSize = 100000;
        ZipBuilder zip;
        zip.add(entry);
        zips.push_back({"a declared size larger than the data", zip.bytes(), "unpacks to 1000 bytes, not its declared 100000",
                        false, "larger.txt"});
    }
    {
        // Stored, so the two declared sizes, 1000 and 100000, contradict each other before any
        // data is read.
        ZipBuilder::Entry entry{"stored.txt", std::string(1000, 's'), false};
        entry.uncompressedSize = 100000;
        ZipBuilder zip;
        zip.add(entry);
        zips.push_back({"a stored entry declaring more than it holds", zip.bytes(), "is stored in 1000 bytes but declares 100000",
                        false, "stored.txt"});
    }
    // Totals beyond the default bound of 1 GiB: three entries of a byte that declare 1 GiB
    // each, and one that declares a TiB in its zip64 fields.
    {
        ZipBuilder zip;
        for (const char* name : {"huge1.bin", "huge2.bin", "huge3.bin"}) {
            ZipBuilder::Entry entry{name, "x"};
            // Each entry declares 1073741824 bytes, exactly the limit, so it takes the sum to pass
            // it.
            entry.uncompressedSize = int64_t(1) << 30;
            zip.add(entry);
        }
        zips.push_back({"a declared total of 3 GiB", zip.bytes(), "more than the limit of 1073741824", true, "huge1.bin"});
    }
    {
        ZipBuilder::Entry entry{"tera.bin", "x"};
        entry.uncompressedSize = int64_t(1) << 40;
        // Needed for this size: the low 32 bits of 1 << 40 are 0, which is what a plain field
        // would declare.
        entry.zip64 = true;
        ZipBuilder zip;
        zip.add(entry);
        zips.push_back({"a TiB declared in zip64 fields", zip.bytes(), "more than the limit of 1073741824", true, "tera.bin"});
    }
    // Genuine data, but 4 MiB of it from some 4 KiB: beyond 256 times the archive's size.
    {
        ZipBuilder zip;
        // 4 MiB stays far below the 1 GiB limit, so only the ratio can refuse it: 256 times some 4
        // KiB is about 1 MiB.
        zip.add({"zeros.bin", std::string(4 << 20, '\0')});
        zips.push_back({"a ratio of a thousand to one", zip.bytes(), "more than 256 times the archive's", true, "zeros.bin"});
    }
    return zips;
}

int endRecordEntryCount(const std::string& archive)
{
    // Searched from the back, since the end record comes last. It needs 22 bytes from here to be
    // complete. The zip64 signatures are looked for in the whole archive, so a match inside entry
    // data gives -1 too.
    const size_t end = archive.rfind("PK\x05\x06");
    if (end == std::string::npos || end + 22 > archive.size() || archive.rfind("PK\x06\x06") != std::string::npos
        || archive.rfind("PK\x06\x07") != std::string::npos)
        return -1;
    // Little-endian, through unsigned char so that bytes from 0x80 up do not turn negative: 10 00
    // gives 16.
    return static_cast<unsigned char>(archive[end + 10]) | (static_cast<unsigned char>(archive[end + 11]) << 8);
}

} // namespace rooktest
