// A zip archive written byte by byte from the format's description, for the archives that
// other writers will not make: headers that declare other sizes or checksums than their data
// holds, several directory records for the data of one entry, data that runs on into the next
// entry or into the central directory, and sizes in zip64 fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Bytes.h"

namespace rooktest {

class ZipBuilder {
public:
    struct Entry {
        std::string name;
        std::string content;  // what the entry unpacks to
        bool deflate = true;  // else stored
        // What both headers declare where it is not what the data holds (-1).
        int64_t uncompressedSize = -1;
        int64_t compressedSize = -1;
        int64_t crc = -1;
        // The sizes in zip64 extra fields of both headers, 0xFFFFFFFF in their own fields
        // (which minizip 1.1 does not read on 64-bit systems).
        bool zip64 = false;
    };

    // Writes the entry's local header and data, and lists it in the central directory; returns
    // its index.
    size_t add(const Entry& entry);
    // Lists the data of entry `index` once more, under `name` (minizip wants it as long as the
    // name in the local header).
    void listAgain(size_t index, const std::string& name);
    // Entry `index` declares `bytes` of compressed data, in both headers.
    void declareCompressed(size_t index, uint64_t bytes);

    // The bytes of entry `index`'s data, and of its whole record (local header, name, extra
    // field and data).
    size_t dataSize(size_t index) const;
    size_t recordSize(size_t index) const;

    // The archive: the records in order, the central directory, its end record.
    std::string bytes() const;

private:
    struct Record {
        Entry entry;
        std::string data;
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        uint32_t crc = 0;
    };
    struct Listing {
        size_t record;
        std::string name;
    };
    Bytes extraField(const Record& record) const;

    std::vector<Record> _records;
    std::vector<Listing> _listings;
};

// The entry count that the end record of `archive` holds; -1 when the archive has a zip64 end
// record (whose count then counts) or no end record.
int endRecordEntryCount(const std::string& archive);

// Archives that claim, or would unpack to, far more than they hold, and what refuses them.
struct HostileZip {
    const char* what;
    std::string bytes;
    std::string refusal;     // in the reason the unpacking gives
    bool refusedUpFront;     // before anything is written (else as its entry unpacks)
    const char* firstEntry;  // the name of the entry the archive starts with
};
std::vector<HostileZip> hostileZips();

} // namespace rooktest
