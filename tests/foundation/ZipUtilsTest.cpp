/*
 * Tests inflating of zlib, gzip and RKZ data, and reading of zip archives from memory and from
 * disk. Test data is packed by helpers or written with minizip, then unpacked and compared byte by
 * byte. Failure cases check the return value, the cleared outputs and often the log line as well.
 * Inflated buffers belong to the caller and are released with free. The size limit is state shared
 * by the whole process, so the test that lowers it must put it back.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "rook/foundation/ZipUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/Bytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

using rook::ZipFile;
using rook::ZipUtils;
using namespace rooktest;

namespace {

// Builds the same letters from 'a' to 'g' on every run, since the generator starts from a fixed
// value. Unsigned overflow in the multiplication wraps by definition, and the higher bits are used
// because the low ones of such a generator repeat quickly.
Bytes pattern(size_t n)
{
    Bytes b(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        b[i] = uint8_t((x >> 16) % 7 + 'a');  // compressible but not trivial
    }
    return b;
}

// The inflated buffers come from the C allocator, so the default delete would be the wrong way to
// release them. A unique_ptr holding null does not call the deleter, which covers failed calls.
struct Freer {
    void operator()(unsigned char* p) const { free(p); }
};
using CBuffer = std::unique_ptr<unsigned char, Freer>;

} // namespace

TEST(ZipUtils, GzipAndZlibInflateThroughTheSameEntryPoint)
{
    Bytes data = pattern(5000);
    for (const Bytes& packed : {zlibCompress(data), gzipCompress(data)}) {
        unsigned char* out = nullptr;
        ssize_t n = ZipUtils::inflateMemory(packed.data(), ssize_t(packed.size()), &out);
        // Ownership is taken before the ASSERT below, because a failing ASSERT returns from the
        // test at once and would leak the buffer.
        CBuffer owned(out);
        ASSERT_EQ(ssize_t(data.size()), n);
        EXPECT_EQ(0, memcmp(data.data(), out, data.size()));
    }
    Bytes gz = gzipCompress(data);
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz.data(), ssize_t(gz.size())));
    // One byte cannot hold the two-byte gzip signature, so the length has to be looked at before
    // the content.
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz.data(), 1));
}

TEST(ZipUtils, OutputLargerThanTheHintIsDeliveredWhole)
{
    Bytes data = pattern(600 * 1024);
    Bytes packed = zlibCompress(data);
    // All three hints are below the 600 KiB result, so the output buffer has to grow in each run.
    // A hint of 0 shows that growth does not depend on multiplying the hint itself, which would
    // stay at 0.
    for (ssize_t hint : {ssize_t(256 * 1024), ssize_t(1), ssize_t(0)}) {
        unsigned char* out = nullptr;
        ssize_t n = ZipUtils::inflateMemoryWithHint(packed.data(), ssize_t(packed.size()), &out, hint);
        CBuffer owned(out);
        ASSERT_EQ(ssize_t(data.size()), n) << "hint " << hint;
        EXPECT_EQ(0, memcmp(data.data(), out, data.size()));
    }
}

TEST(ZipUtils, TruncatedOrCorruptStreamsFailWithNullOutput)
{
    Bytes data = pattern(400 * 1024);
    Bytes packed = zlibCompress(data);
    Bytes cut(packed.begin(), packed.begin() + packed.size() / 2);
    // A non-null marker that is neither read nor freed. Finding null afterwards proves that the
    // failing call cleared the pointer rather than leaving it alone.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // A cut stream must end (with failure) instead of growing the buffer forever.
    EXPECT_EQ(0, ZipUtils::inflateMemoryWithHint(cut.data(), ssize_t(cut.size()), &out, 16));
    EXPECT_EQ(nullptr, out);

    Bytes garbage(100, 0x55);
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(0, ZipUtils::inflateMemory(garbage.data(), ssize_t(garbage.size()), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, ZipUtils::inflateMemory(nullptr, 10, &out));
}

TEST(ZipUtils, RKZPlainUnpacksAndChecksItsHeader)
{
    Bytes data = pattern(3000);
    // Version 2 is accepted for this signature, which makes version 3 in the table below the first
    // one past the accepted range.
    Bytes rkz = makeRKZ(data, "RKZ!", 0, 2);
    ASSERT_TRUE(ZipUtils::isRKZBuffer(rkz.data(), ssize_t(rkz.size())));
    unsigned char* out = nullptr;
    int n = ZipUtils::inflateRKZBuffer(rkz.data(), ssize_t(rkz.size()), &out);
    CBuffer owned(out);
    ASSERT_EQ(int(data.size()), n);
    EXPECT_EQ(0, memcmp(data.data(), out, data.size()));

    // Each row spoils one property of the header while the packed data stays the same. A declared
    // value of -1 marks the rows refused for another reason than their length.
    struct Case { const char* sig; uint16_t compression; uint16_t version; int64_t declared; const char* why; };
    // The real output is 3000 bytes, so 2999 and 3001 test the length check from both sides, one
    // byte off. The last row declares about 2 GiB, which must be refused as well.
    const Case rejected[] = {
        {"RKZ!", 0, 3, -1, "version 3"},
        {"RKZ!", 1, 0, -1, "compression type 1"},
        {"RKZp", 0, 1, -1, "scrambled version 1"},
        {"RKZ!", 0, 0, 2999, "declared length below the real output"},
        {"RKZ!", 0, 0, 3001, "declared length above the real output"},
        {"RKZ!", 0, 0, 0x7fffffff, "declared length no stream this short can fill"},
    };
    for (const Case& c : rejected) {
        Bytes bad = makeRKZ(data, c.sig, c.compression, c.version, c.declared);
        // Reset for each row, because the row before has left null here and would hide a call that
        // does not write the pointer.
        out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(-1, ZipUtils::inflateRKZBuffer(bad.data(), ssize_t(bad.size()), &out)) << c.why;
        EXPECT_EQ(nullptr, out) << c.why;
    }

    // The header takes 16 bytes: 12 bytes of fields, then the four-byte length at offsets 12 to
    // 15. A 15-byte buffer with the right signature is therefore one byte too short.
    Bytes head(rkz.begin(), rkz.begin() + 15);
    EXPECT_FALSE(ZipUtils::isRKZBuffer(head.data(), 15));
}

TEST(ZipUtils, RKZScrambledRoundTrip)
{
    Bytes data = pattern(20000);
    Bytes rkz = makeRKZ(data, "RKZp");
    // Scrambling is an exclusive-or with the key stream, so scrambling twice restores the
    // words: scramble the words from offset 12 here, as a packer would.
    const ssize_t words = ssize_t(rkz.size() - 12) / 4;
    // The words are copied out and back because a byte buffer read at an offset is not a valid
    // array of uint32_t. The count is rounded down, so up to three bytes at the end stay as they
    // are.
    std::vector<uint32_t> w(static_cast<size_t>(words));
    memcpy(w.data(), rkz.data() + 12, size_t(words) * 4);
    ZipUtils::decodeEncodedPvr(w.data(), words);
    memcpy(rkz.data() + 12, w.data(), size_t(words) * 4);
    // Makes sure the scrambling really changed something: the big-endian length at offset 12 must
    // no longer read as 20000. If it still did, the test could pass without any unscrambling.
    ASSERT_NE(data.size(), size_t((rkz[12] << 24) | (rkz[13] << 16) | (rkz[14] << 8) | rkz[15]));

    unsigned char* out = nullptr;
    int n = ZipUtils::inflateRKZBuffer(rkz.data(), ssize_t(rkz.size()), &out);
    CBuffer owned(out);
    ASSERT_EQ(int(data.size()), n);
    EXPECT_EQ(0, memcmp(data.data(), out, data.size()));
}

TEST(ZipUtils, ScramblingCoversTheFirst512WordsThenEvery64th)
{
    // An exclusive-or with zero gives the key word itself, so every word that the call touches
    // with a non-zero key word shows up as non-zero.
    std::vector<uint32_t> words(2000, 0);
    ZipUtils::decodeEncodedPvr(words.data(), ssize_t(words.size()));
    int changedHead = 0;
    for (int i = 0; i < 512; ++i)
        changedHead += words[size_t(i)] != 0;
    // A key word may happen to be zero and leave its word unchanged, so a few of the 512 are
    // allowed to stay zero.
    EXPECT_GT(changedHead, 500);
    for (size_t i = 512; i < words.size(); ++i) {
        // Past the head, indexes 512, 576, 640 and so on may change. Index 513 leaves a remainder
        // of 1 and must still be zero.
        if (i % 64 != 0) {
            EXPECT_EQ(0u, words[i]) << i;
        }
    }
    // Joining three of the sparse words lets one of them meet a zero key word without failing the
    // test.
    EXPECT_NE(0u, words[512] | words[576] | words[640]);
}

namespace {

// Writes the entries to a file in the given directory and returns the whole archive as bytes. Each
// call creates the file anew, so a second archive in the same directory replaces the first on
// disk.
Bytes buildZip(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string path = dir.path() + "test.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& e : entries) {
        zipOpenNewFileInZip(zf, e.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zf, e.second.data(), unsigned(e.second.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, without which the archive cannot be opened, so the
    // file may be read back only after this.
    zipClose(zf, nullptr);
    return readFile(path);
}

std::string entryText(ZipFile& zip, const std::string& name)
{
    // Starts at -1, so a failed read that leaves the size untouched gives "<null:-1>" and differs
    // from the expected "<null:0>".
    ssize_t size = -1;
    unsigned char* data = zip.getFileData(name, &size);
    if (data == nullptr)
        return "<null:" + std::to_string(size) + ">";
    // Built from pointer and size, not as a C string, so zero bytes inside an entry survive the
    // comparison.
    std::string text(reinterpret_cast<char*>(data), size_t(size));
    free(data);
    return text;
}

} // namespace

TEST(ZipFile, ListsFiltersAndReadsEntriesFromMemory)
{
    TempDir dir;
    std::string big(200000, 'x');
    Bytes archive = buildZip(dir, {{"src/main.lua", "print('hi')"}, {"res/a.png", "PNGDATA"},
                                   {"src/big.txt", big}});
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
    ASSERT_NE(nullptr, zip);

    EXPECT_EQ("src/main.lua", zip->getFirstFilename());
    EXPECT_EQ("res/a.png", zip->getNextFilename());
    EXPECT_EQ("src/big.txt", zip->getNextFilename());
    // An empty name marks the end of the listing, which the counting loop in the last test relies
    // on too.
    EXPECT_EQ("", zip->getNextFilename());

    EXPECT_EQ("PNGDATA", entryText(*zip, "res/a.png"));
    EXPECT_EQ(big, entryText(*zip, "src/big.txt"));

    // The filter is a name prefix. Entries outside it can no longer be read, though they are still
    // in the archive, and an empty filter brings them back.
    ASSERT_TRUE(zip->setFilter("src/"));
    EXPECT_EQ("print('hi')", entryText(*zip, "src/main.lua"));
    EXPECT_EQ("<null:0>", entryText(*zip, "res/a.png"));
    EXPECT_EQ("<null:0>", entryText(*zip, ""));
    ASSERT_TRUE(zip->setFilter(""));
    EXPECT_EQ("PNGDATA", entryText(*zip, "res/a.png"));
}

TEST(ZipFile, BadBuffersAndDamagedEntriesGiveNull)
{
    EXPECT_EQ(nullptr, ZipFile::createWithBuffer(nullptr, 10));
    Bytes junk(300, 0x42);
    EXPECT_EQ(nullptr, ZipFile::createWithBuffer(junk.data(), 0));
    EXPECT_EQ(nullptr, ZipFile::createWithBuffer(junk.data(), junk.size()));

    TempDir dir;
    std::string text(5000, 'q');
    Bytes archive = buildZip(dir, {{"a.txt", text}});
    // Damage the compressed bytes of the entry (they start after the 30-byte local header
    // and the 5-byte name): the read must fail instead of handing back wrong bytes.
    for (size_t i = 40; i < 50; ++i)
        archive[i] ^= 0xA5;
    std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
    // The directory at the end of the archive is undamaged, so opening succeeds. The damage first
    // shows when the entry is unpacked.
    ASSERT_NE(nullptr, zip);
    EXPECT_EQ("<null:0>", entryText(*zip, "a.txt"));
}

TEST(ZipUtils, EveryGzipMemberIsInflated)
{
    // What `cat a.gz b.gz c.gz` makes: the members' contents one after the other.
    Bytes a = pattern(3000), b(70000, 'b'), c = {'c'};
    Bytes joined = gzipCompress(a);
    for (const Bytes* member : {&b, &c}) {
        Bytes packed = gzipCompress(*member);
        joined.insert(joined.end(), packed.begin(), packed.end());
    }
    Bytes expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    unsigned char* out = nullptr;
    // The hint of 64 bytes is far below the 73001 bytes of output, so the buffer grows while the
    // inflater also passes from one member to the next.
    ssize_t n = ZipUtils::inflateMemoryWithHint(joined.data(), ssize_t(joined.size()), &out, 64);
    CBuffer owned(out);
    ASSERT_EQ(ssize_t(expected.size()), n);
    EXPECT_EQ(0, memcmp(expected.data(), out, expected.size()));

    // A second member cut short fails the whole read, and says so.
    Bytes cut = gzipCompress(a);
    Bytes second = gzipCompress(b);
    // The first member is complete and could be unpacked alone. Returning just its 3000 bytes
    // would look like success, so the read must fail as a whole.
    cut.insert(cut.end(), second.begin(), second.begin() + ssize_t(second.size() / 2));
    out = nullptr;
    LogCapture log;
    EXPECT_EQ(0, ZipUtils::inflateMemory(cut.data(), ssize_t(cut.size()), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("ZipUtils: the compressed data ends before its stream does; refused"));
}

TEST(ZipUtils, OutputBeyondTheSetLimitIsRefused)
{
    // The default is 256 MiB, or 268435456 bytes. This also shows that no earlier test in the
    // process left another limit behind.
    EXPECT_EQ(size_t(256) << 20, ZipUtils::getMaxInflatedSize());
    // A destructor restores the limit even when an ASSERT leaves the test early. Otherwise later
    // tests in this process would run with 64 KiB.
    struct Restore {
        ~Restore() { ZipUtils::setMaxInflatedSize(size_t(256) << 20); }
    } restore;
    const size_t limit = 64 * 1024;
    ZipUtils::setMaxInflatedSize(limit);

    // The limit is inclusive: 65536 bytes pass and 65537 do not. One byte of difference catches a
    // wrong comparison in either direction.
    Bytes exact(limit, 'x'), over(limit + 1, 'x');
    for (const Bytes& packed : {zlibCompress(exact), gzipCompress(exact)}) {
        unsigned char* out = nullptr;
        EXPECT_EQ(ssize_t(limit), ZipUtils::inflateMemoryWithHint(packed.data(), ssize_t(packed.size()), &out, 100));
        free(out);
    }
    for (const Bytes& packed : {zlibCompress(over), gzipCompress(over)}) {
        rooktest::LogCapture log;
        unsigned char* out = nullptr;
        EXPECT_EQ(0, ZipUtils::inflateMemoryWithHint(packed.data(), ssize_t(packed.size()), &out, 100));
        EXPECT_EQ(nullptr, out);
        EXPECT_TRUE(log.contains("limit")) << (log.lines().empty() ? "" : log.lines()[0]);
    }
    {
        rooktest::LogCapture log;
        Bytes rkz = makeRKZ(over);
        unsigned char* out = nullptr;
        // RKZ reports failure as -1, where the plain inflate calls report 0.
        EXPECT_EQ(-1, ZipUtils::inflateRKZBuffer(rkz.data(), ssize_t(rkz.size()), &out));
        EXPECT_TRUE(log.contains("limit"));
    }
    {
        TempDir dir;
        Bytes archive = buildZip(dir, {{"small", std::string(100, 's')}, {"big", std::string(limit + 1, 'b')}});
        std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
        ASSERT_NE(nullptr, zip);
        rooktest::LogCapture log;
        // The limit applies to each entry when it is read. An entry that is too large neither
        // stops the archive from opening nor blocks its smaller neighbour.
        EXPECT_EQ(std::string(100, 's'), entryText(*zip, "small"));
        EXPECT_EQ("<null:0>", entryText(*zip, "big"));
        EXPECT_TRUE(log.contains("'big'") && log.contains("limit"));
    }
}

namespace {

// An archive with one stored entry relabelled with another method and general-purpose flags,
// as other zip tools write bzip2, LZMA or encrypted entries: the declared size equals the
// stored size, as when the data did not shrink.
Bytes buildRelabelledZip(const TempDir& dir, const std::string& name, const std::string& bytes, uint16_t method,
                         uint16_t flags)
{
    std::string path = dir.path() + "raw.zip";
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // Method 0 and level 0 store the bytes unpacked, so changing the method number later leaves
    // data and sizes consistent.
    zipOpenNewFileInZip(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    zipWriteInFileInZip(zf, bytes.data(), unsigned(bytes.size()));
    zipCloseFileInZip(zf);
    zipClose(zf, nullptr);
    Bytes archive = readFile(path);
    // Flags and method sit at offsets 6 and 8 of the local header, 8 and 10 of the
    // directory record.
    for (size_t i = 0; i + 12 < archive.size(); ++i) {
        // Zero means that no record starts here. It cannot be mistaken for a real position, since
        // flags sit at least 6 bytes into a record.
        size_t at = 0;
        // "PK" followed by 3, 4 opens a local header, and by 1, 2 a directory record. Both copies
        // are changed so that they agree. The scan looks at every offset, so names and contents
        // must not contain these four bytes.
        if (archive[i] == 'P' && archive[i + 1] == 'K' && archive[i + 2] == 3 && archive[i + 3] == 4)
            at = i + 6;
        else if (archive[i] == 'P' && archive[i + 1] == 'K' && archive[i + 2] == 1 && archive[i + 3] == 2)
            at = i + 8;
        if (at != 0) {
            // Just the low flag byte is changed, which is enough for the flag values 0 and 1 used
            // here. The method is written low byte first: 12 becomes the bytes 12, 0.
            archive[at] = uint8_t(archive[at] | flags);
            archive[at + 2] = uint8_t(method);
            archive[at + 3] = uint8_t(method >> 8);
        }
    }
    // The changed bytes go back to disk because the test reads the same archive twice, once from
    // memory and once by its path.
    writeFile(path, archive);
    return archive;
}

} // namespace

TEST(ZipFile, OnlyStoredAndDeflatedEntriesAreRead)
{
    TempDir dir;
    const std::string text = "BZh91AY&SY not really bzip2";
    const struct {
        const char* name;
        uint16_t method;
        uint16_t flags;
        const char* logged;  // null: the entry reads back
    } cases[] = {
        {"stored.txt", 0, 0, nullptr},
        {"bzip2.txt", 12, 0, "method 12 (bzip2)"},
        {"lzma.txt", 14, 0, "method 14 (LZMA)"},
        {"odd.txt", 77, 0, "method 77"},
        {"secret.txt", 0, 1, "encrypted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes archive = buildRelabelledZip(dir, c.name, text, c.method, c.flags);
        std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
        ASSERT_NE(nullptr, zip);
        // Capturing starts after the archive is opened, so the lines checked below come from
        // reading the entry.
        rooktest::LogCapture log;
        ssize_t size = -1;
        unsigned char* fromFile =
            rook::FileUtils::getInstance()->readZipMember(dir.path() + "raw.zip", c.name, &size);
        CBuffer owned(fromFile);
        if (c.logged == nullptr) {
            EXPECT_EQ(text, entryText(*zip, c.name));
            ASSERT_NE(nullptr, fromFile);
            EXPECT_EQ(text, std::string(reinterpret_cast<char*>(fromFile), size_t(size)));
            EXPECT_TRUE(log.lines().empty());
        } else {
            // Never the undecoded bytes, and a word on why.
            EXPECT_EQ("<null:0>", entryText(*zip, c.name));
            EXPECT_EQ(nullptr, fromFile);
            EXPECT_EQ(0, size);
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines()[0]);
            EXPECT_TRUE(log.contains(c.name));
        }
    }
}

// The archives of script chunks and the members read from zip files go through the same checks
// as update archives: an archive whose entries share data or declare beyond the bounds does
// not open, and an entry that does not unpack to its declared size is not handed out.
TEST(ZipFile, ArchivesThatUnpackToFarMoreThanTheyHoldAreRefused)
{
    TempDir dir;
    for (const HostileZip& hostile : hostileZips()) {
        SCOPED_TRACE(hostile.what);
        LogCapture log;
        std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(hostile.bytes.data(), hostile.bytes.size()));
        // Some of these archives must fail to open at all. The others open, and their first entry
        // must then be refused by both the memory reader and the file reader.
        if (hostile.refusedUpFront) {
            EXPECT_EQ(nullptr, zip);
            EXPECT_TRUE(log.contains(hostile.refusal)) << (log.lines().empty() ? "" : log.lines()[0]);
            continue;
        }
        ASSERT_NE(nullptr, zip);
        EXPECT_EQ("<null:0>", entryText(*zip, hostile.firstEntry));
        EXPECT_TRUE(log.contains(hostile.refusal)) << (log.lines().empty() ? "" : log.lines()[0]);
        ssize_t size = -1;
        const std::string path = dir.write("hostile.zip", hostile.bytes);
        EXPECT_EQ(nullptr, rook::FileUtils::getInstance()->readZipMember(path, hostile.firstEntry, &size));
        EXPECT_EQ(0, size);
    }
}

// Archives of 65,535 entries (whose count fills the end record) and of 65,536 open with every
// entry, as minizip's writer makes them: it writes no zip64 records for the larger one either,
// but counts it as 65,535 entries in its end record, and readers walk on for as long as
// directory records follow.
TEST(ZipFile, ArchivesOfManyEntriesOpenWithEveryEntry)
{
    TempDir dir;
    // 65535 is the largest value of the 16-bit entry count, so the second archive has one entry
    // more than the field can express.
    for (const int count : {65535, 65536}) {
        SCOPED_TRACE(count);
        const std::string path = dir.path() + "many.zip";
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        for (int i = 0; i < count; ++i) {
            const std::string name = "e/" + std::to_string(i);
            zipOpenNewFileInZip64(zf, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
            // Each entry contains its own name, so landing on the wrong entry shows up as wrong
            // text.
            zipWriteInFileInZip(zf, name.data(), unsigned(name.size()));
            zipCloseFileInZip(zf);
        }
        zipClose(zf, nullptr);
        const Bytes archive = readFile(path);
        EXPECT_EQ(65535, endRecordEntryCount(std::string(archive.begin(), archive.end())));
        std::unique_ptr<ZipFile> zip(ZipFile::createWithBuffer(archive.data(), archive.size()));
        ASSERT_NE(nullptr, zip);
        int listed = 0;
        for (std::string name = zip->getFirstFilename(); !name.empty(); name = zip->getNextFilename())
            ++listed;
        EXPECT_EQ(count, listed);
        // This is the last entry of the smaller archive and the last but one of the larger, where
        // "e/65535" follows and is checked separately.
        EXPECT_EQ("e/65534", entryText(*zip, "e/65534"));
        const std::string last = "e/" + std::to_string(count - 1);
        EXPECT_EQ(last, entryText(*zip, last));
    }
}
