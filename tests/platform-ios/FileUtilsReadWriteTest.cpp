/*
 * Runs the read, write, zip, rename, remove, size and listing calls against real files in
 * temporary trees and compares return values, output parameters and bytes on disk. Free helpers
 * read files back without the class under test, build zip archives and patch numbers in their
 * headers. Relative names resolve in the bundle tree unless a test sets its own search path, while
 * writes, renames and removals work on absolute paths in the writable tree. The fixture resets the
 * shared instance around each test, so search paths and the popup flag may be changed without
 * being restored.
 */
#include "tests/platform-ios/FileUtilsFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <zip.h>

using rook::FileReadStatus;
using rooktest::FileUtilsTest;
using rooktest::capturedLog;

namespace {

// Reads through the standard stream, so a write is checked independently of the library's own
// reader. A file that cannot be opened gives "", the same as an empty file.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a zip archive with stored (uncompressed) members.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members, int level = 0)
{
    // Create mode starts a new archive. The ASSERT macros leave only this helper, so a calling
    // test carries on after a failure here.
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& m : members) {
        zip_fileinfo info{};
        // Level 0 selects method 0, which puts the member's bytes in the archive verbatim; the
        // checksum test needs that to find and alter them. Any other level selects deflate.
        ASSERT_EQ(zipOpenNewFileInZip(zf, m.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                      level ? Z_DEFLATED : 0, level),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, m.second.data(), static_cast<unsigned>(m.second.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory, without which a reader cannot find the members.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Zip headers store integers little-endian. Each byte goes through uint8_t so that values from
// 0x80 up are not sign-extended, and the top one is widened to unsigned before the shift so that
// it cannot reach a sign bit. Bytes 0A 00 00 00 give 10.
uint32_t le32(const std::string& s, size_t at)
{
    return uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8) | (uint8_t(s[at + 2]) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}

// The inverse of le32: 20 is stored as 14 00 00 00. It overwrites in place, so the string keeps
// its length and later offsets stay valid.
void putLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST_F(FileUtilsTest, ReadStatuses)
{
    bundle.write("empty.txt", "");
    bundle.write("dir/inside.txt", "x");
    // The explicit length keeps the embedded zero byte; built from the literal alone, the string
    // would stop at "he". The returned full path lets the Data read below use an absolute name
    // while the others use relative ones.
    std::string text = bundle.write("hello.txt", std::string("he\0llo", 6));

    // Starts with text, so that being empty after reading empty.txt has to come from a call and
    // not from the initial state.
    std::string s = "keep";
    rook::ResizableBufferAdapter<std::string> adapter(&s);
    EXPECT_EQ(fu->readFileContents("", &adapter), FileReadStatus::NotFound);
    EXPECT_EQ(fu->readFileContents("missing.txt", &adapter), FileReadStatus::NotFound);
    EXPECT_EQ(fu->readFileContents("dir", &adapter), FileReadStatus::NotRegularFile);
    EXPECT_EQ(fu->readFileContents("empty.txt", &adapter), FileReadStatus::Ok);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(fu->readFileContents("hello.txt", &adapter), FileReadStatus::Ok);
    EXPECT_EQ(s, std::string("he\0llo", 6));

    rook::Data data = fu->getDataFromFile(text);
    ASSERT_EQ(data.getSize(), 6);
    EXPECT_EQ(memcmp(data.getBytes(), "he\0llo", 6), 0);
    EXPECT_EQ(fu->getStringFromFile("hello.txt").size(), 6u);

    // The earlier miss on the same name may have logged the same line, so the log is emptied
    // before this check.
    capturedLog().clear();
    EXPECT_EQ(fu->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(logged("No file found at missing.txt"));
    EXPECT_TRUE(fu->getDataFromFile("missing.txt").isNull());

    // A value no call here should produce: the 0 below proves that a failed read sets the size.
    ssize_t size = 99;
    EXPECT_EQ(fu->readFileBytes("missing.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    // Text mode must still deliver all six bytes, with the zero at index 2. The caller owns the
    // buffer and releases it with free().
    unsigned char* bytes = fu->readFileBytes("hello.txt", "r", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(bytes[2], 0);
    free(bytes);
}

TEST_F(FileUtilsTest, WritesReportWhatReachedTheDisk)
{
    std::string dir = writable.path();
    EXPECT_TRUE(fu->writeStringToFile("abc", dir + "a.txt"));
    EXPECT_EQ(slurp(dir + "a.txt"), "abc");
    EXPECT_TRUE(fu->writeStringToFile("x", dir + "a.txt")); // truncates
    EXPECT_EQ(slurp(dir + "a.txt"), "x");

    // A Data without bytes is a valid thing to write: the call succeeds and leaves a file of
    // length 0.
    rook::Data empty;
    EXPECT_TRUE(fu->writeDataToFile(empty, dir + "empty.bin"));
    struct stat st;
    ASSERT_EQ(stat((dir + "empty.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    rook::Data data;
    const unsigned char raw[] = {1, 2, 0, 3};
    data.copy(raw, 4);
    // Writing does not create missing parent folders.
    EXPECT_FALSE(fu->writeDataToFile(data, dir + "no/such/dir/f.bin"));

    // A full disk: every write to /dev/full fails with ENOSPC once it is flushed.
    EXPECT_FALSE(fu->writeDataToFile(data, "/dev/full"));
    // Four bytes can wait in a stream buffer until it is flushed, while 100000 are likely to
    // overflow one, so errors that come late and errors that come early both have to be reported.
    EXPECT_FALSE(fu->writeStringToFile(std::string(100000, 'z'), "/dev/full"));
}

TEST_F(FileUtilsTest, ZipMembers)
{
    std::string zip = writable.path() + "a.zip";
    // More than 65535, so a length kept in 16 bits would show up as 4464.
    std::string big(70000, 'q');
    makeZip(zip, {{"dir/Member.txt", "member text"}, {"big.bin", big}}, 6);

    ssize_t size = -1;
    unsigned char* bytes = fu->readZipMember(zip, "dir/Member.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)), "member text");
    free(bytes);
    bytes = fu->readZipMember(zip, "big.bin", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 70000);
    free(bytes);

    // Set to -1 again, so the 0 must come from the failed call. Member names are matched by case:
    // the archive holds "dir/Member.txt".
    size = -1;
    EXPECT_EQ(fu->readZipMember(zip, "dir/member.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fu->readZipMember("", "x", &size), nullptr);
    EXPECT_EQ(fu->readZipMember(writable.path() + "none.zip", "x", &size), nullptr);
}

TEST_F(FileUtilsTest, ShortZipMemberIsNotReturned)
{
    std::string zip = writable.path() + "short.zip";
    makeZip(zip, {{"m.txt", "0123456789"}});
    std::string bytes = slurp(zip);
    // Claim ten more bytes than the stored member holds, in the local and central headers.
    size_t local = bytes.find("PK\x03\x04");
    // These are the signatures of the local file header and the central directory record. The
    // archive has one member, so the first match of each belongs to it.
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size lies 24 bytes into the central record and 22 into the local header.
    // Finding 10 here confirms the offset before it is overwritten. The compressed size stays 10,
    // so the member promises 20 bytes and can deliver only 10.
    ASSERT_EQ(le32(bytes, central + 24), 10u);
    putLe32(bytes, local + 22, 20);
    putLe32(bytes, central + 24, 20);
    // The temporary stream is closed at the end of the statement, so the patched archive is on
    // disk before it is read.
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;

    ssize_t size = -1;
    EXPECT_EQ(fu->readZipMember(zip, "m.txt", &size), nullptr);
    EXPECT_EQ(size, 0);

    // A member whose bytes were changed fails its checksum and is not returned either.
    std::string crcZip = writable.path() + "crc.zip";
    makeZip(crcZip, {{"m.txt", "0123456789"}});
    bytes = slurp(crcZip);
    size_t at = bytes.find("0123456789");
    ASSERT_NE(at, std::string::npos);
    // Replacing one character keeps every length right, which leaves the stored CRC-32 as the only
    // thing that disagrees.
    bytes[at] = 'X';
    std::ofstream(crcZip, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(fu->readZipMember(crcZip, "m.txt", &size), nullptr);
}

TEST_F(FileUtilsTest, RemoveRenameAndSize)
{
    std::string d = writable.path() + "d/";
    writable.write("d/a", "12345");
    EXPECT_EQ(fu->getFileSize(d + "a"), 5);
    EXPECT_TRUE(fu->renameFile(d, "a", "b"));
    EXPECT_FALSE(fu->isFileExist(d + "a"));
    EXPECT_EQ(fu->getFileSize(d + "b"), 5);
    // Without a trailing "/" the parts are joined as they are.
    writable.write("dx", "1");
    // "d" and "x" join to "dx", which becomes "dy" beside the folder, not a file inside it.
    EXPECT_TRUE(fu->renameFile(writable.path() + "d", "x", "y"));
    EXPECT_TRUE(fu->isFileExist(writable.path() + "dy"));
    EXPECT_TRUE(fu->renameFile(d + "b", d + "c"));
    EXPECT_TRUE(fu->removeFile(d + "c"));
    // The file is already gone, so a second removal reports failure.
    EXPECT_FALSE(fu->removeFile(d + "c"));

    fu->setPopupNotify(false);
    // A relative name that cannot be resolved gives 0, the same as an empty file, while an
    // absolute path that cannot be examined gives -1.
    EXPECT_EQ(fu->getFileSize("relative-missing"), 0);
    EXPECT_EQ(fu->getFileSize(d + "absolute-missing"), -1);
    bundle.write("sized.bin", "123");
    EXPECT_EQ(fu->getFileSize("sized.bin"), 3);
}

TEST_F(FileUtilsTest, CreateAndRemoveDirectories)
{
    std::string root = writable.path() + "a/b/c";
    EXPECT_TRUE(fu->createDirectory(root));
    EXPECT_TRUE(fu->isDirectoryExist(root));
    EXPECT_TRUE(fu->createDirectory(root)); // already there
    // Files at two depths and in sibling folders make the removal below descend instead of
    // deleting one empty folder.
    writable.write("a/b/c/f.txt", "f");
    writable.write("a/b/g/h.txt", "h");

    EXPECT_FALSE(fu->removeDirectory(""));
    EXPECT_TRUE(fu->removeDirectory(writable.path() + "a"));
    EXPECT_FALSE(fu->isDirectoryExist(writable.path() + "a"));

    // A plain file is removed too.
    std::string file = writable.write("plain.txt", "p");
    EXPECT_TRUE(fu->removeDirectory(file));
    EXPECT_FALSE(fu->isFileExist(file));

    // Creation under a file fails.
    EXPECT_FALSE(fu->createDirectory(writable.write("blocker", "x") + "/sub"));
}

namespace {

// The base class's own directory operations, which the platform class replaces.
class PlainFileUtils : public rook::FileUtils {
public:
    std::string getWritablePath() const override { return "/tmp/"; }
    // Anything stat() can reach counts as existing, folders included.
    bool isFileExistAt(const std::string& path) const override
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }
    // The test constructs this object directly instead of calling getInstance(), so it runs init()
    // itself before any other call.
    bool initialise() { return init(); }
};

} // namespace

TEST_F(FileUtilsTest, BaseDirectoryOperations)
{
    PlainFileUtils plain;
    ASSERT_TRUE(plain.initialise());
    // Creates "a" beforehand, so the walk has to pass an existing level before making "b" and "c".
    writable.write("a/keep", "");
    std::string abc = writable.path() + "a/b/c";
    EXPECT_TRUE(plain.createDirectory(abc));
    EXPECT_TRUE(plain.isDirectoryExist(abc));
    // A level that cannot be created stops the walk.
    std::string blocked = writable.write("a/file", "x") + "/b/c";
    EXPECT_FALSE(plain.createDirectory(blocked));
    EXPECT_TRUE(plain.removeDirectory(writable.path() + "a"));
    EXPECT_FALSE(plain.isDirectoryExist(writable.path() + "a"));
}

TEST_F(FileUtilsTest, ListingFlatAndRecursive)
{
    std::string r = writable.path() + "r/";
    writable.write("r/d/f", "f");
    writable.write("r/d/g/h", "h");
    writable.write("r/d/g/i/j", "j");
    fu->setSearchPaths({r});

    // A flat listing includes the "." and ".." entries and marks folders with a final "/". It is
    // sorted because directory order is not fixed.
    auto flat = fu->listFiles("d");
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (std::vector<std::string>{r + "d/../", r + "d/./", r + "d/f", r + "d/g/"}));

    std::vector<std::string> all;
    fu->listFilesRecursively("d", &all);
    // The recursive listing leaves out "." and "..": f, g/, g/h, g/i/ and g/i/j make five.
    ASSERT_EQ(all.size(), 5u);
    auto g = std::find(all.begin(), all.end(), r + "d/g/");
    ASSERT_NE(g, all.end());
    // Each directory comes before its contents.
    auto h = std::find(all.begin(), all.end(), r + "d/g/h");
    auto i = std::find(all.begin(), all.end(), r + "d/g/i/");
    auto j = std::find(all.begin(), all.end(), r + "d/g/i/j");
    EXPECT_LT(g, h);
    EXPECT_LT(g, i);
    EXPECT_LT(i, j);
    EXPECT_NE(std::find(all.begin(), all.end(), r + "d/f"), all.end());

    EXPECT_TRUE(fu->listFiles("nowhere").empty());
}

// A link inside the listed tree is listed as itself, without "/", and never entered, whatever it
// points to: its own folder, the folder above, the listed folder, a folder beside or outside,
// a file. The listed folder itself may be a link (the game's path): it is followed.
TEST_F(FileUtilsTest, RecursiveListingNeverFollowsALinkToAFolder)
{
    rooktest::TempDir outside;
    outside.write("x.txt", "x");
    struct Case {
        const char* name;
        std::string target;   // of the link sub/link; "" for no link
        bool listThroughLink; // list through a link to the folder instead of the folder
    };
    // Relative link targets are resolved from the folder holding the link, tree/sub: "." is sub,
    // ".." is tree and "../other" is its sibling.
    const std::string root = writable.path() + "tree";
    const Case cases[] = {
        {"link to its own folder", ".", false},
        {"link to the folder above", "..", false},
        {"link to the listed folder, absolute", root, false},
        {"link to a folder beside", "../other", false},
        {"link to a folder outside", outside.path(), false},
        {"link to a file", "../a.txt", false},
        {"the listed folder is a link", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the tree. remove_all deletes links themselves without following them,
        // so the outside folder survives.
        std::filesystem::remove_all(root);
        writable.write("tree/a.txt", "a");
        writable.write("tree/sub/b.txt", "b");
        writable.write("tree/other/c.txt", "c");
        if (!c.target.empty())
            std::filesystem::create_symlink(c.target, root + "/sub/link");
        std::string listed = root;
        if (c.listThroughLink) {
            listed = writable.path() + "tree-link";
            std::filesystem::remove(listed);
            std::filesystem::create_directory_symlink(root, listed);
        }
        // Entries carry the path that was asked for, so listing through tree-link gives names
        // under tree-link. They are written in sorted order, and "sub/link" sorts after
        // "sub/b.txt", so appending it keeps that order.
        std::vector<std::string> expected = {listed + "/a.txt", listed + "/other/", listed + "/other/c.txt",
                                             listed + "/sub/", listed + "/sub/b.txt"};
        if (!c.target.empty())
            expected.push_back(listed + "/sub/link");
        std::vector<std::string> all;
        fu->listFilesRecursively(listed, &all);
        std::sort(all.begin(), all.end());
        // A followed link lists the tree again at each level, until the system refuses a path
        // through too many links: the sizes say so without printing it all.
        EXPECT_EQ(all.size(), expected.size());
        if (all.size() == expected.size()) {
            EXPECT_EQ(all, expected);
        }
    }
}
