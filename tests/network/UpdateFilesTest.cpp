// The unpacking of update archives on real files: archives made by the test that claim, or
// would unpack to, far more than they hold are refused, genuine ones unpack whole, and the
// bounds on what an archive may declare can be set.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "rook/foundation/ZipLayout.h"
#include "rook/network/UpdateFiles.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipBuilder.h"

using rook::ZipLayout;
using rook::extension::extractZipArchive;
using rook::extension::removeTree;
using namespace rooktest;

namespace {

// Puts the default bounds back, whatever a test set.
struct DefaultBounds {
    ~DefaultBounds()
    {
        ZipLayout::setMaxUnpackedSize(uint64_t(1) << 30);
        ZipLayout::setMaxUnpackRatio(256);
    }
};

// `size` bytes that do not compress.
std::string noise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    return bytes;
}

// Unpacks `archive` into a new directory below dir; the failure, or "" when it unpacked.
std::string unpack(const TempDir& dir, const std::string& archive, const std::string& root,
                   std::vector<std::string>* written = nullptr)
{
    dir.write("archive.zip", archive);
    ::mkdir((dir.path() + root).c_str(), 0777);
    std::string failure;
    const bool unpacked = extractZipArchive(dir.path() + "archive.zip", dir.path() + root, &failure, written);
    EXPECT_EQ(unpacked, failure.empty()) << failure;
    return unpacked ? std::string() : failure;
}

} // namespace

TEST(UpdateFiles, ArchivesThatUnpackToFarMoreThanTheyHoldAreRefused)
{
    TempDir dir;
    int index = 0;
    for (const HostileZip& zip : hostileZips()) {
        SCOPED_TRACE(zip.what);
        const std::string root = "out" + std::to_string(index++) + "/";
        std::vector<std::string> written;
        const std::string failure = unpack(dir, zip.bytes, root, &written);
        EXPECT_NE(failure.find(zip.refusal), std::string::npos) << failure;
        EXPECT_TRUE(written.empty());
        const std::set<std::string> left = listFilesBelow(dir.path() + root);
        if (zip.refusedUpFront)
            EXPECT_TRUE(left.empty());
        else  // the entry that failed as it unpacked, never beyond its declared size
            EXPECT_LE(left.size(), 1u);
        for (const std::string& file : left)
            EXPECT_LE(fileSize(dir.path() + root + file), 100000);
    }
}

TEST(UpdateFiles, GenuineArchivesUnpackWhole)
{
    TempDir dir;
    // Stored and deflated entries, a directory, and 2 MiB from some 10 KiB: a ratio of about
    // 200 to one, within the bound of 256.
    ZipBuilder built;
    built.add({"stored.txt", "stored as it is", false});
    built.add({"wide/deflated.txt", "deflated"});
    built.add({"empty/", "", false});
    built.add({"zeros.bin", std::string(2 << 20, '\0')});
    const std::string random = noise(8192, 1);
    built.add({"noise.bin", random, false});
    std::vector<std::string> written;
    ASSERT_EQ(unpack(dir, built.bytes(), "built/", &written), "");
    EXPECT_EQ(written, (std::vector<std::string>{"stored.txt", "wide/deflated.txt", "zeros.bin", "noise.bin"}));
    EXPECT_EQ(readWholeFile(dir.path() + "built/stored.txt"), "stored as it is");
    EXPECT_EQ(readWholeFile(dir.path() + "built/wide/deflated.txt"), "deflated");
    EXPECT_EQ(readWholeFile(dir.path() + "built/zeros.bin"), std::string(2 << 20, '\0'));
    EXPECT_EQ(readWholeFile(dir.path() + "built/noise.bin"), random);
    struct stat info;
    EXPECT_TRUE(::stat((dir.path() + "built/empty").c_str(), &info) == 0 && S_ISDIR(info.st_mode));

    // What minizip's writer makes, with an entry whose local header has zip64 fields and a
    // comment after the directory.
    const std::string path = dir.path() + "written.zip";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : {std::make_pair(std::string("a/b.txt"), 1), std::make_pair(std::string("c.txt"), 0)}) {
        zipOpenNewFileInZip64(zf, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, entry.second);
        const std::string content(5000, entry.first[0]);
        zipWriteInFileInZip(zf, content.data(), unsigned(content.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, "a comment after the directory");
    ASSERT_EQ(unpack(dir, readWholeFile(path), "written/"), "");
    EXPECT_EQ(readWholeFile(dir.path() + "written/a/b.txt"), std::string(5000, 'a'));
    EXPECT_EQ(readWholeFile(dir.path() + "written/c.txt"), std::string(5000, 'c'));
}

// Minizip's writer counts an archive of more than 65,535 entries as 65,535 in its end record,
// without zip64 records; every entry is unpacked all the same, the last one too (it was left
// out, and the extraction succeeded without it).
TEST(UpdateFiles, ArchivesOfMoreEntriesThanTheirEndRecordCountsUnpackWhole)
{
    TempDir dir;
    // One empty file over and over, so that the archive is quick to unpack, then two others.
    std::vector<ZipEntry> entries(65534, ZipEntry{"padding", ""});
    entries.push_back({"penultimate.txt", "the entry before the last"});
    entries.push_back({"last.txt", "the last entry"});
    const std::string archive = makeZip(entries);
    ASSERT_EQ(endRecordEntryCount(archive), 65535);
    std::vector<std::string> written;
    ASSERT_EQ(unpack(dir, archive, "out/", &written), "");
    // Every entry walked, each name reported once.
    EXPECT_EQ(written, (std::vector<std::string>{"padding", "penultimate.txt", "last.txt"}));
    EXPECT_EQ(readWholeFile(dir.path() + "out/penultimate.txt"), "the entry before the last");
    EXPECT_EQ(readWholeFile(dir.path() + "out/last.txt"), "the last entry");
    EXPECT_EQ(listFilesBelow(dir.path() + "out/"), (std::set<std::string>{"padding", "penultimate.txt", "last.txt"}));
}

// A name of `length` bytes: parts of 200 bytes (`fill`) and a last one of the rest, joined by
// "/", with `end` (the name's last bytes) at its end.
std::string longName(size_t length, char fill, const std::string& end)
{
    std::string name;
    while (name.size() + end.size() < length) {
        const size_t room = length - end.size() - name.size();
        if (room > 201) {
            name += std::string(200, fill) + "/";
        } else {
            name += std::string(room, fill);
        }
    }
    return name + end;
}

// Every entry is written under the plain form of its whole name and reported by that name,
// once; a name that cannot be written whole is refused, not cut. Before, names were read into a
// buffer of 512 bytes and reported raw: "./x.txt" was reported as it stands (and never matched
// the file the install found), two names alike in their first 511 bytes overwrote each other,
// a long directory entry became a file, and a name was cut at a NUL byte.
TEST(UpdateFiles, EntriesAreWrittenUnderTheirWholeNameInItsPlainFormOrRefused)
{
    TempDir dir;
    const std::string root = "out/";
    const size_t rootLength = dir.path().size() + root.size();
    const std::string alike = longName(520, 'p', "");  // the first 511 bytes and more alike
    const std::string longDirectory = longName(600, 'q', "/");
    const std::string atNameMax = std::string(NAME_MAX, 'n') + "/f.txt";
    const std::string overNameMax = std::string(NAME_MAX + 1, 'n') + "/f.txt";
    const std::string atPathMax = longName(PATH_MAX - 1 - rootLength, 'm', ".txt");
    const std::string overPathMax = longName(PATH_MAX - rootLength, 'm', ".txt");
    const struct {
        const char* what;
        std::vector<ZipBuilder::Entry> entries;
        std::vector<std::string> written;                  // when it unpacks
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> directories;
        std::string refusal;                               // when it is refused, in the reason
    } cases[] = {
        {"names with \".\" and empty parts",
         {{"./x.txt", "x"}, {"a//b.txt", "b"}, {"./", ""}, {"c/./d.txt", "d"}, {"e//", ""}},
         {"x.txt", "a/b.txt", "c/d.txt"},
         {{"x.txt", "x"}, {"a/b.txt", "b"}, {"c/d.txt", "d"}},
         {"e"},
         ""},
        {"one file under two names", {{"x.txt", "first"}, {"./x.txt", "second"}}, {"x.txt"}, {{"x.txt", "second"}}, {}, ""},
        {"two names alike in their first 511 bytes",
         {{alike + "-a", "a"}, {alike + "-b", "b"}},
         {alike + "-a", alike + "-b"},
         {{alike + "-a", "a"}, {alike + "-b", "b"}},
         {},
         ""},
        {"a directory named in 600 bytes", {{longDirectory, ""}}, {}, {}, {longDirectory.substr(0, 599)}, ""},
        {"a part of NAME_MAX bytes", {{atNameMax, "f"}}, {atNameMax}, {{atNameMax, "f"}}, {}, ""},
        {"a part of NAME_MAX + 1 bytes", {{overNameMax, "f"}}, {}, {}, {}, "has a part longer than any name"},
        {"a path one byte short of PATH_MAX", {{atPathMax, "m"}}, {atPathMax}, {{atPathMax, "m"}}, {}, ""},
        {"a path of PATH_MAX bytes", {{overPathMax, "m"}}, {}, {}, {}, "is longer than any path"},
        {"a NUL byte", {{std::string("cut\0off.txt", 11), "z"}}, {}, {}, {}, "holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(dir.path() + root);
        ZipBuilder zip;
        for (const ZipBuilder::Entry& entry : c.entries)
            zip.add(entry);
        std::vector<std::string> written;
        const std::string failure = unpack(dir, zip.bytes(), root, &written);
        if (!c.refusal.empty()) {
            EXPECT_NE(failure.find(c.refusal), std::string::npos) << failure;
            EXPECT_TRUE(listFilesBelow(dir.path() + root).empty());
            continue;
        }
        ASSERT_EQ(failure, "");
        EXPECT_EQ(written, c.written);
        std::set<std::string> expected;
        for (const auto& file : c.files) {
            expected.insert(file.first);
            EXPECT_EQ(readWholeFile(dir.path() + root + file.first), file.second);
        }
        EXPECT_EQ(listFilesBelow(dir.path() + root), expected);
        for (const std::string& directory : c.directories) {
            struct stat info;
            EXPECT_TRUE(::lstat((dir.path() + root + directory).c_str(), &info) == 0 && S_ISDIR(info.st_mode));
        }
    }
}

TEST(UpdateFiles, TheBoundsOnWhatAnArchiveDeclaresCanBeSet)
{
    DefaultBounds restore;
    EXPECT_EQ(ZipLayout::getMaxUnpackedSize(), uint64_t(1) << 30);
    EXPECT_EQ(ZipLayout::getMaxUnpackRatio(), 256u);
    TempDir dir;
    ZipBuilder incompressible;
    incompressible.add({"a.bin", noise(1 << 20, 2), false});
    incompressible.add({"b.bin", noise(1 << 20, 3), false});
    ZipBuilder zeros;
    zeros.add({"zeros.bin", std::string(4 << 20, '\0')});

    EXPECT_EQ(unpack(dir, incompressible.bytes(), "total-default/"), "");
    ZipLayout::setMaxUnpackedSize(2 << 20);
    EXPECT_EQ(unpack(dir, incompressible.bytes(), "total-at-limit/"), "");
    ZipLayout::setMaxUnpackedSize((2 << 20) - 1);
    EXPECT_NE(unpack(dir, incompressible.bytes(), "total-below/").find("more than the limit of 2097151"),
              std::string::npos);
    EXPECT_TRUE(listFilesBelow(dir.path() + "total-below/").empty());
    ZipLayout::setMaxUnpackedSize(uint64_t(1) << 30);

    EXPECT_NE(unpack(dir, zeros.bytes(), "ratio-default/").find("more than 256 times"), std::string::npos);
    ZipLayout::setMaxUnpackRatio(2000);
    EXPECT_EQ(unpack(dir, zeros.bytes(), "ratio-raised/"), "");
    ZipLayout::setMaxUnpackRatio(0);  // no bound by ratio
    EXPECT_EQ(unpack(dir, zeros.bytes(), "ratio-off/"), "");
    // Small archives are not held to the ratio.
    ZipLayout::setMaxUnpackRatio(1);
    ZipBuilder small;
    small.add({"zeros.bin", std::string(1 << 20, '\0')});
    EXPECT_EQ(unpack(dir, small.bytes(), "small/"), "");
}
