// The journaled install on real files: a disk that fills while the install writes, and journals
// that a start finds, or cannot read for now. The install killed at every step runs in
// AssetsManagerExKillTest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "rook/network/UpdateInstaller.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/LogCapture.h"

using rook::extension::UpdateInstaller;
using Recovery = UpdateInstaller::Recovery;
using namespace rooktest;

namespace {

// Files larger than `bytes` cannot be written while this lives, as on a full disk (the write
// fails part-way, with EFBIG instead of ENOSPC).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &_saved);
        signal(SIGXFSZ, _handler);
    }

private:
    rlimit _saved{};
    sighandler_t _handler = nullptr;
};

// Every file of the temporary directory but `left` (none when empty).
UpdateInstaller::Selection allBut(const std::string& left)
{
    return [left](const std::string& relative) { return relative != left; };
}

// A journal as the install writes it: a header with the digest of the body, then the body.
std::string journalText(const std::string& body)
{
    return "rook-update-journal 3 " + md5Hex(body) + "\n" + body;
}

class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("upgrade/a.txt", "a of version 1");
        dir.write("upgrade/project.manifest", "{\"version\": \"1\"}");
        dir.write("upgrade_temp/a.txt", "a of version 2");
        dir.write("upgrade_temp/res/b.txt", "b, new in version 2");
        dir.write("upgrade_temp/project.manifest.temp", "the record of the run");
    }

    // The install of version 2, cut short after its step `step` by an exception from its step
    // observer, which leaves the files as a killed process would.
    void installCutShortAfter(int step)
    {
        int steps = 0;
        UpdateInstaller::setStepObserver([&](const std::string& name) {
            if (++steps == step)
                throw std::runtime_error("cut short after: " + name);
        });
        UpdateInstaller installer(storage, temp);
        std::string failure;
        EXPECT_THROW(installer.install("project.manifest", "{\"version\": \"2\"}", allBut("project.manifest.temp"),
                                       &failure),
                     std::runtime_error);
        UpdateInstaller::setStepObserver(nullptr);
        ASSERT_TRUE(listFilesBelow(dir.path()).count("upgrade.journal"));
    }

    TempDir dir;
    const std::string storage = dir.path() + "upgrade/";
    const std::string temp = dir.path() + "upgrade_temp/";
};

} // namespace

TEST_F(UpdateInstallerTest, AFullDiskWhileWritingLeavesNothingBehind)
{
    const std::set<std::string> before = listFilesBelow(dir.path());
    struct Case {
        const char* what;
        std::string manifest;
        std::string failure;
    } cases[] = {
        // The manifest is the first thing written.
        {"manifest", std::string(4096, ' ') + "{\"version\": \"2\"}", "cannot write " + dir.path() + "upgrade.manifest.new"},
        // A manifest that fits; the journal of the moves does not.
        {"journal", "{}", "cannot write " + dir.path() + "upgrade.journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 40; ++i)
            dir.write("upgrade_temp/res/padding/file-with-a-long-name-" + std::to_string(i), "x");
        std::string failure;
        {
            FileSizeLimit full(64);
            UpdateInstaller installer(storage, temp);
            EXPECT_FALSE(installer.install("project.manifest", c.manifest, allBut("project.manifest.temp"), &failure));
        }
        EXPECT_EQ(failure, c.failure);
        // Nothing half-written, nothing moved: the update waits in T for another attempt.
        std::set<std::string> expected = before;
        for (int i = 0; i < 40; ++i)
            expected.insert("upgrade_temp/res/padding/file-with-a-long-name-" + std::to_string(i));
        EXPECT_EQ(listFilesBelow(dir.path()), expected);
        EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 1");
    }

    // With room again, the same install goes through.
    std::string failure;
    UpdateInstaller installer(storage, temp);
    ASSERT_TRUE(installer.install("project.manifest", "{\"version\": \"2\"}", allBut("project.manifest.temp"), &failure))
        << failure;
    EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
    EXPECT_EQ(readWholeFile(storage + "res/b.txt"), "b, new in version 2");
    EXPECT_EQ(readWholeFile(storage + "project.manifest"), "{\"version\": \"2\"}");
    EXPECT_EQ(listFilesBelow(dir.path()).count("upgrade_temp/project.manifest.temp"), 0u) << "T goes at the end";
}

TEST_F(UpdateInstallerTest, AJournalFoundAtStartIsSettled)
{
    const std::string a2 = "a of version 2";
    const std::string manifest2 = "{\"version\": \"2\"}";
    // As the install writes them; the form before had no "replaces".
    auto moveOf = [](const std::string& from, const std::string& to, const std::string& content, bool older) {
        return "{" + (from.empty() ? std::string("\"staged\":true") : "\"from\":\"" + from + "\"") +
               ",\"to\":\"" + to + "\",\"size\":" + std::to_string(content.size()) + ",\"md5\":\"" +
               md5Hex(content) + "\"" + (older ? "" : ",\"replaces\":true") + "}";
    };
    const std::string a = moveOf("a.txt", "a.txt", a2, false);
    const std::string moves = "[" + a + "," + moveOf("", "project.manifest", manifest2, false) + "]";
    const std::string olderBody = "{\"state\":\"install\",\"count\":2,\"moves\":[" +
                                  moveOf("a.txt", "a.txt", a2, true) + "," +
                                  moveOf("", "project.manifest", manifest2, true) + "]}";
    struct Case {
        const char* what;
        std::string journal;
        std::string a;           // upgrade/a.txt afterwards ("" for none)
        bool storageRemains;
    } cases[] = {
        // a.txt was moved aside, its new version not yet moved in: completed.
        {"install", journalText("{\"state\":\"install\",\"count\":2,\"moves\":" + moves + "}"), a2, true},
        // The same, but rolling back already: rolled back.
        {"rollback", journalText("{\"state\":\"rollback\",\"count\":2,\"moves\":" + moves + "}"),
         "a of version 1", true},
        // Nothing to decide by: the update goes, the packaged files are used.
        {"unreadable", "{\"state\": \"install\", \"moves\": [", "", false},
        {"of the older form, which cannot be checked",
         "{\"state\": \"install\", \"moves\": [{\"from\": \"upgrade_temp/a.txt\", \"to\": \"a.txt\"}]}", "", false},
        // Sealed, but of the form before, which cannot be rolled back whole.
        {"of the form before", "rook-update-journal 2 " + md5Hex(olderBody) + "\n" + olderBody, "", false},
        // Sealed, but no install is whole without the manifest's move.
        {"without the manifest's move", journalText("{\"state\":\"install\",\"count\":1,\"moves\":[" + a + "]}"),
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        const std::string s = fresh.path() + "upgrade/";
        fresh.write("upgrade/project.manifest", "{\"version\": \"1\"}");
        fresh.write("upgrade_backup/a.txt", "a of version 1");
        fresh.write("upgrade_temp/a.txt", a2);
        fresh.write("upgrade.manifest.new", manifest2);
        fresh.write("upgrade.journal", c.journal);

        EXPECT_EQ(UpdateInstaller::recover(s), Recovery::SETTLED);
        EXPECT_EQ(readWholeFile(s + "a.txt"), c.a);
        const bool completed = c.a == a2;
        if (c.storageRemains) {
            EXPECT_EQ(readWholeFile(s + "project.manifest"), completed ? manifest2 : "{\"version\": \"1\"}");
            EXPECT_EQ(listFilesBelow(s), (std::set<std::string>{"a.txt", "project.manifest"}));
        }
        std::set<std::string> left = listFilesBelow(fresh.path());
        for (auto it = left.begin(); it != left.end();)
            it = it->rfind("upgrade/", 0) == 0 ? left.erase(it) : std::next(it);
        // A rolled-back update waits in T for another attempt; everything else is gone.
        EXPECT_EQ(left, c.what == std::string("rollback") ? std::set<std::string>{"upgrade_temp/a.txt"}
                                                           : std::set<std::string>{});
        // Settled: another start changes nothing.
        const std::set<std::string> settled = listFilesBelow(fresh.path());
        UpdateInstaller::recover(s);
        EXPECT_EQ(listFilesBelow(fresh.path()), settled);
    }
}

// A journal that cannot be trusted, of a storage that is a link to a folder or a mount point:
// what the storage holds goes, the storage itself stays the game's link or mount point. Before,
// the link was removed, and the next manager made a folder of its own in its place.
TEST_F(UpdateInstallerTest, ADamagedJournalEmptiesAStorageThatIsALinkAndKeepsTheLink)
{
    TempDir fresh;
    const std::string s = fresh.path() + "upgrade/";
    fresh.write("real/a.txt", "a of version 1");
    fresh.write("real/res/b.txt", "b of version 1");
    ASSERT_EQ(::symlink("real", (fresh.path() + "upgrade").c_str()), 0);
    fresh.write("upgrade.journal", "not a journal");
    bool removed = false;
    EXPECT_EQ(UpdateInstaller::recover(s, &removed), Recovery::SETTLED);
    EXPECT_TRUE(removed);
    struct stat info;
    ASSERT_EQ(::lstat((fresh.path() + "upgrade").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(fresh.path() + "real"));
    EXPECT_FALSE(std::filesystem::exists(fresh.path() + "upgrade.journal"));
}

// An install to another file system cut short while it copied a file into the storage's folder,
// which cannot be completed (the file to move is no longer the one its journal names): the
// rollback puts back what the file replaced and takes the copy away, so that no
// ".rook-update-copying" is left in the storage.
TEST_F(UpdateInstallerTest, ACopyAcrossFileSystemsCutShortGoesWithTheRollback)
{
    const std::string a2 = "a of version 2", manifest2 = "{\"version\": \"2\"}";
    auto move = [](const std::string& from, const std::string& to, const std::string& content) {
        return "{" + (from.empty() ? std::string("\"staged\":true") : "\"from\":\"" + from + "\"") + ",\"to\":\"" + to
               + "\",\"size\":" + std::to_string(content.size()) + ",\"md5\":\"" + md5Hex(content)
               + "\",\"replaces\":true,\"across\":true}";
    };
    TempDir fresh;
    const std::string s = fresh.path() + "upgrade/";
    fresh.write("upgrade/project.manifest", "{\"version\": \"1\"}");
    fresh.write("upgrade/.rook-update-copying", a2.substr(0, 5));  // a.txt's copy, cut short
    fresh.write("upgrade_backup/a.txt", "a of version 1");
    fresh.write("upgrade_temp/a.txt", "no longer the file that was to move");
    fresh.write("upgrade.manifest.new", manifest2);
    fresh.write("upgrade.journal", journalText("{\"state\":\"install\",\"count\":2,\"moves\":[" + move("a.txt", "a.txt", a2)
                                                + "," + move("", "project.manifest", manifest2) + "]}"));
    EXPECT_EQ(UpdateInstaller::recover(s), Recovery::SETTLED);
    EXPECT_EQ(treeOf(s), (Tree{{"a.txt", "a of version 1"}, {"project.manifest", "{\"version\": \"1\"}"}}));
    EXPECT_EQ(installLeftovers(s), std::vector<std::string>());
}

// Journals that no install writes, sealed with a digest that matches: each is refused as
// damaged, so that the storage directory goes and the packaged files are used, whatever the
// start would have done with it. Before, a destination of 64 KB overflowed the stack as its
// parents were made and one of 256 KB ran the process out of memory, at every start; two
// destinations that a NUL byte cuts to one file both moved there, and the start reported the
// install completed; a destination "..\0x" left the journal unsettled at every start; a
// negative size matched a directory, which moved whole.
TEST_F(UpdateInstallerTest, JournalsThatNoInstallWritesAreDamaged)
{
    using Move = UpdateInstaller::Move;
    const std::string a2 = "a of version 2", b2 = "b, new in version 2", manifest2 = "{\"version\": \"2\"}";
    const Move a{false, "a.txt", "a.txt", int64_t(a2.size()), md5Hex(a2), true};
    const Move b{false, "res/b.txt", "res/b.txt", int64_t(b2.size()), md5Hex(b2), false};
    const Move manifest{true, "", "project.manifest", int64_t(manifest2.size()), md5Hex(manifest2), true};
    auto to = [](Move move, const std::string& destination) {
        move.to = destination;
        return move;
    };
    auto install = [](const std::vector<Move>& moves) { return UpdateInstaller::journalBody("install", moves); };
    // The journal of a, b and the manifest with `from` replaced by `by` in its body.
    auto edited = [&](const std::string& from, const std::string& by) {
        std::string body = install({a, b, manifest});
        body.replace(body.find(from), from.size(), by);
        return body;
    };
    std::string deep;  // 64 KB of parts
    while (deep.size() < 65536)
        deep += "x/";
    std::string deeper;  // 256 KB
    while (deeper.size() < 262144)
        deeper += "x/";
    // A path of `length` bytes, of parts no longer than a name may be.
    auto pathOf = [](size_t length) {
        std::string path;
        while (length - path.size() > 200)
            path += std::string(199, 'p') + "/";
        return path + std::string(length - path.size(), 'p');
    };
    Move directory = b;
    directory.from = directory.to = "res";
    directory.size = -1;
    Move upper = a;
    for (char& c : upper.md5)
        c = static_cast<char>(std::toupper(c));
    struct Case {
        const char* what;
        std::string body;
        const char* damage;
    } cases[] = {
        {"a destination of 64 KB", install({to(a, deep + "a.txt"), manifest}), "a destination is longer than any path"},
        {"a destination of 256 KB", install({to(a, deeper + "a.txt"), manifest}), "a destination is longer than any path"},
        {"a destination of PATH_MAX bytes", install({to(a, pathOf(PATH_MAX)), manifest}),
         "a destination is longer than any path"},
        {"a source of PATH_MAX bytes", install({[&] { Move m = a; m.from = pathOf(PATH_MAX); return m; }(), manifest}),
         "a source is longer than any path"},
        {"a part longer than NAME_MAX", install({to(a, "res/" + std::string(NAME_MAX + 1, 'n')), manifest}),
         "a destination has a part longer than any name"},
        {"two destinations that a NUL byte cuts to one",
         install({to(a, std::string("a.txt\0x", 7)), to(b, std::string("a.txt\0y", 7)), manifest}),
         "a destination holds a NUL byte"},
        {"a destination \"..\" cut by a NUL byte", install({to(a, std::string("..\0x", 4)), manifest}),
         "a destination holds a NUL byte"},
        {"a source cut by a NUL byte", install({[&] { Move m = a; m.from = std::string("a.txt\0x", 7); return m; }(), manifest}),
         "a source holds a NUL byte"},
        {"a directory's move, of size -1", install({directory, manifest}), "the move to res has a negative size"},
        {"two names of one place", install({a, to(b, "./a.txt"), manifest}), "a destination is not in its plain form"},
        {"an empty part", install({to(a, "res//a.txt"), manifest}), "a destination is not in its plain form"},
        {"a final slash", install({to(a, "a.txt/"), manifest}), "a destination is not in its plain form"},
        {"a file where another one's directory goes", install({to(a, "res"), b, manifest}),
         "a move goes to res and another below it"},
        {"a digest in capitals", install({upper, manifest}), "the move to a.txt has no MD5 digest"},
        {"a member no install writes", edited("\"replaces\":true}", "\"replaces\":true,\"mode\":493}"),
         "it is not written as an install writes it"},
        {"a member twice", edited("\"to\":\"a.txt\"", "\"to\":\"a.txt\",\"to\":\"a.txt\""),
         "it is not written as an install writes it"},
        {"a manifest's move marked as a file's", edited("\"from\":\"a.txt\"", "\"staged\":false,\"from\":\"a.txt\""),
         "it is not written as an install writes it"},
        {"a number in another form", edited("\"size\":14", "\"size\":1.4e1"), "a move is not whole"},
        {"a text in another form", edited("\"to\":\"a.txt\"", "\"to\":\"\\u0061.txt\""),
         "it is not written as an install writes it"},
        {"spaces", edited("\"count\":3", "\"count\": 3"), "it is not written as an install writes it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string journal = journalText(c.body);
        UpdateInstaller::Journal read;
        std::string damage;
        EXPECT_FALSE(UpdateInstaller::parseJournal(journal, &read, &damage));
        EXPECT_EQ(damage, c.damage);

        // Found by a start, beside an install cut short after its journal.
        TempDir fresh;
        fresh.write("upgrade/a.txt", "a of version 1");
        fresh.write("upgrade/project.manifest", "{\"version\": \"1\"}");
        fresh.write("upgrade_backup/kept", "");
        fresh.write("upgrade_temp/a.txt", a2);
        fresh.write("upgrade_temp/res/b.txt", b2);
        fresh.write("upgrade.manifest.new", manifest2);
        fresh.write("upgrade.journal", journal);
        fresh.write("outside.txt", "not part of any update");
        LogCapture log;
        EXPECT_EQ(UpdateInstaller::recover(fresh.path() + "upgrade/"), Recovery::SETTLED);
        EXPECT_TRUE(log.contains("is damaged (" + std::string(c.damage) + ")")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(listFilesBelow(fresh.path()), std::set<std::string>{"outside.txt"});
    }

    // Up to the limits, paths are taken: one byte short of PATH_MAX, a part of NAME_MAX bytes.
    for (const std::string& path : {pathOf(PATH_MAX - 1), "res/" + std::string(NAME_MAX, 'n')}) {
        SCOPED_TRACE(path.size());
        UpdateInstaller::Journal read;
        std::string damage;
        EXPECT_TRUE(UpdateInstaller::parseJournal(journalText(install({to(a, path), manifest})), &read, &damage))
            << damage;
        ASSERT_EQ(read.moves.size(), 2u);
        EXPECT_EQ(read.moves[0].to, path);
    }
}

// A journal that cannot be read for now (the data protection of a locked device refuses it, an
// I/O error, no descriptor or memory left) is no sign of damage: the start leaves everything as
// it is and installs nothing, and a later start that reads it completes the install.
TEST_F(UpdateInstallerTest, AJournalThatCannotBeReadForNowLeavesEverythingForALaterStart)
{
    ASSERT_NO_FATAL_FAILURE(installCutShortAfter(5));
    const std::string journal = dir.path() + "upgrade.journal";
    std::string failure;
    auto everything = [&] {
        std::map<std::string, std::string> files;
        for (const std::string& file : listFilesBelow(dir.path()))
            files[file] = readWholeFile(dir.path() + file);
        return files;
    };
    const std::map<std::string, std::string> cutShort = everything();
    ASSERT_EQ(readWholeFile(storage + "a.txt"), "a of version 2") << "half-way";

    auto failing = [](int error) {
        return [error](const std::string&) {
            errno = error;
            return -1;
        };
    };
    struct Case {
        const char* what;
        std::function<int(const std::string&)> open;
        const char* problem;
    } cases[] = {
        {"access refused", failing(EACCES), "it cannot be opened: Permission denied"},
        {"an I/O error", failing(EIO), "it cannot be opened: Input/output error"},
        {"no descriptor left", failing(EMFILE), "it cannot be opened: Too many open files"},
        {"no memory left", failing(ENOMEM), "it cannot be opened: Cannot allocate memory"},
        {"a read that fails", [](const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CLOEXEC); },
         "it cannot be read: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateInstaller::setJournalOpener(c.open);
        LogCapture log;
        EXPECT_EQ(UpdateInstaller::recover(storage), Recovery::UNSETTLED);
        EXPECT_EQ(everything(), cutShort);
        EXPECT_TRUE(log.contains("the journal " + journal + " cannot be read for now (" + c.problem + ")"));
        // Nor does an install run over it.
        UpdateInstaller another(storage, temp);
        EXPECT_FALSE(another.install("project.manifest", "{\"version\": \"3\"}", allBut(""), &failure));
        EXPECT_EQ(failure, "the install that " + journal + " records is not settled; no update is installed before it is");
        EXPECT_EQ(everything(), cutShort);
        UpdateInstaller::setJournalOpener(nullptr);
    }

    EXPECT_EQ(UpdateInstaller::recover(storage), Recovery::SETTLED);
    EXPECT_EQ(listFilesBelow(dir.path()),
              (std::set<std::string>{"upgrade/a.txt", "upgrade/res/b.txt", "upgrade/project.manifest"}));
    EXPECT_EQ(readWholeFile(storage + "res/b.txt"), "b, new in version 2");
    EXPECT_EQ(readWholeFile(storage + "project.manifest"), "{\"version\": \"2\"}");
}

// The application's directories may move between two starts (a new version of the application
// is given a new container): an install cut short completes in the new place.
TEST_F(UpdateInstallerTest, AnInstallCutShortCompletesAfterItsDirectoryMoved)
{
    ASSERT_NO_FATAL_FAILURE(installCutShortAfter(4));

    TempDir moved;
    const std::string there = moved.path() + "container";
    ASSERT_EQ(std::rename(dir.path().substr(0, dir.path().size() - 1).c_str(), there.c_str()), 0);
    UpdateInstaller::recover(there + "/upgrade/");
    EXPECT_EQ(readWholeFile(there + "/upgrade/a.txt"), "a of version 2");
    EXPECT_EQ(readWholeFile(there + "/upgrade/res/b.txt"), "b, new in version 2");
    EXPECT_EQ(readWholeFile(there + "/upgrade/project.manifest"), "{\"version\": \"2\"}");
    EXPECT_EQ(listFilesBelow(there), (std::set<std::string>{"upgrade/a.txt", "upgrade/res/b.txt",
                                                            "upgrade/project.manifest"}));
    // Back where it was, for the directory's own removal.
    ASSERT_EQ(std::rename(there.c_str(), dir.path().substr(0, dir.path().size() - 1).c_str()), 0);
}

// A file of the update under the manifest's own name gives way to the manifest, which goes to
// its place last: an install killed (SIGKILL) right after that last move is completed at the
// next start.
TEST_F(UpdateInstallerTest, AFileNamedAsTheManifestGivesWayToIt)
{
    dir.write("upgrade_temp/project.manifest", "a file of the update named as the manifest");
    const std::string manifest = "{\"version\": \"2\"}";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        UpdateInstaller::setStepObserver([&](const std::string& step) {
            if (step == "moved " + dir.path() + "upgrade.manifest.new")
                ::kill(::getpid(), SIGKILL);
        });
        UpdateInstaller installer(storage, temp);
        std::string failure;
        installer.install("project.manifest", manifest, allBut("project.manifest.temp"), &failure);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed after its last move";

    EXPECT_EQ(UpdateInstaller::recover(storage), Recovery::SETTLED);
    EXPECT_EQ(readWholeFile(storage + "project.manifest"), manifest);
    EXPECT_EQ(readWholeFile(storage + "a.txt"), "a of version 2");
    EXPECT_EQ(listFilesBelow(dir.path()),
              (std::set<std::string>{"upgrade/a.txt", "upgrade/res/b.txt", "upgrade/project.manifest"}));
}

// Something where the journal goes that the process cannot remove (a directory holding a
// directory it may not write to): it is set aside, and the install goes on; when it cannot be
// set aside either, the start says so and no install runs while it stands. Either way the
// installed update stays. Run without the rights that would remove anything.
TEST_F(UpdateInstallerTest, WhatCannotBeRemovedWhereTheJournalGoesIsSetAsideOrStopsInstalls)
{
    struct Case {
        const char* what;
        bool asideTaken;  // something that cannot be removed is already where it would be set aside
    } cases[] = {
        {"set aside", false},
        {"neither removed nor set aside", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir fresh;
        const std::string s = fresh.path() + "upgrade/", t = fresh.path() + "upgrade_temp/";
        fresh.write("upgrade/a.txt", "a of version 1");
        fresh.write("upgrade_temp/a.txt", "a of version 2");
        std::vector<std::string> locked = {fresh.path() + "upgrade.journal/locked"};
        if (c.asideTaken)
            locked.push_back(fresh.path() + "upgrade.journal.damaged/locked");
        for (const std::string& path : locked)
            fresh.write(path.substr(fresh.path().size()) + "/file", "x");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0) {
                // Root removes anything: the rest runs as nobody, who owns the tree.
                const std::string owned = "chown -R 65534:65534 " + fresh.path();
                if (std::system(owned.c_str()) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(2);
            }
            for (const std::string& path : locked)
                ::chmod(path.c_str(), 0555);
            LogCapture log;
            const bool settled = UpdateInstaller::recover(s) == Recovery::SETTLED;
            EXPECT_EQ(settled, !c.asideTaken);
            EXPECT_EQ(readWholeFile(s + "a.txt"), "a of version 1");
            struct stat info;
            EXPECT_EQ(::lstat((fresh.path() + "upgrade.journal").c_str(), &info) == 0, c.asideTaken);
            EXPECT_EQ(log.contains("can be neither removed nor renamed: no update is installed while it stands"),
                      c.asideTaken);
            // The log tells what was done with it, and only that.
            const std::string journal = fresh.path() + "upgrade.journal";
            EXPECT_TRUE(log.contains(journal + " is a directory, not a journal, and " +
                                     (c.asideTaken ? "can be neither removed nor renamed"
                                                   : "cannot be removed: set aside as " + journal + ".damaged")));
            EXPECT_FALSE(log.contains("it is removed"));
            std::string failure;
            UpdateInstaller installer(s, t);
            EXPECT_EQ(installer.install("project.manifest", "{\"version\": \"2\"}", allBut(""), &failure), !c.asideTaken);
            EXPECT_EQ(readWholeFile(s + "a.txt"), c.asideTaken ? "a of version 1" : "a of version 2");
            if (c.asideTaken) {
                EXPECT_EQ(failure, fresh.path() + "upgrade.journal cannot be removed; no update is installed while it stands");
            }
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks";
        for (const std::string& path : locked)
            ::chmod(path.c_str(), 0755);
    }
}

namespace {

// Everything below dir, not followed: files with their bytes, folders with a final "/", links
// with their targets.
std::map<std::string, std::string> shapeOf(const std::string& dir)
{
    std::map<std::string, std::string> shape;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string relative = it->path().lexically_relative(dir).string();
        if (it->is_symlink(error))
            shape[relative] = "-> " + std::filesystem::read_symlink(it->path(), error).string();
        else if (it->is_directory(error))
            shape[relative + "/"] = "";
        else
            shape[relative] = readWholeFile(it->path().string());
    }
    return shape;
}

} // namespace

// A file of the update where the storage has a folder, or a folder of the update (or a file's
// folder) where it has a file: what stands there moves aside whole, journaled, and the update's
// shape takes its place; a rollback puts it back whole, empty folders and all; a folder that
// holds a link where a file goes is refused before anything moves or is made. Before, each of
// these installs failed at every attempt ("a directory is in the way of ...", or "cannot move
// ... to ..." where a file stood on the way).
TEST_F(UpdateInstallerTest, ChangesOfShapeInstallAndRollBackWhole)
{
    using Shape = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        Shape before;   // below the storage, besides a.txt and the manifest
        Shape update;   // below T, besides a.txt
        Shape after;    // below the storage once installed
    } cases[] = {
        {"a file becomes a folder", {{"data", "a file"}}, {{"data/x.txt", "x"}, {"data/empty/", ""}},
         {{"data/", ""}, {"data/x.txt", "x"}, {"data/empty/", ""}}},
        {"a folder becomes a file",
         {{"data/", ""}, {"data/old.txt", "old"}, {"data/sub/", ""}, {"data/sub/deeper.txt", "deeper"}, {"data/void/", ""}},
         {{"data", "a file now"}}, {{"data", "a file now"}}},
        {"a file on the way two levels up", {{"top", "a file"}}, {{"top/mid/leaf.txt", "leaf"}},
         {{"top/", ""}, {"top/mid/", ""}, {"top/mid/leaf.txt", "leaf"}}},
        {"an empty folder where a file stands", {{"spot", "a file"}}, {{"spot/", ""}}, {{"spot/", ""}}},
        {"both, beside a folder made anew", {{"data", "a file"}, {"tree/", ""}, {"tree/leaf", "l"}},
         {{"data/x.txt", "x"}, {"tree", "a file now"}, {"fresh/empty/", ""}},
         {{"data/", ""}, {"data/x.txt", "x"}, {"tree", "a file now"}, {"fresh/", ""}, {"fresh/empty/", ""}}},
    };
    auto lay = [](const TempDir& root, const std::string& below, const Shape& shape) {
        for (const auto& entry : shape) {
            if (entry.first.back() == '/')
                std::filesystem::create_directories(root.path() + below + entry.first);
            else
                root.write(below + entry.first, entry.second);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool rolledBack : {false, true}) {
            SCOPED_TRACE(rolledBack ? "rolled back" : "installed");
            TempDir fresh;
            const std::string s = fresh.path() + "upgrade/", t = fresh.path() + "upgrade_temp/";
            fresh.write("upgrade/a.txt", "a of version 1");
            fresh.write("upgrade/project.manifest", "{\"version\": \"1\"}");
            lay(fresh, "upgrade/", c.before);
            fresh.write("upgrade_temp/a.txt", "a of version 2");
            lay(fresh, "upgrade_temp/", c.update);
            const Shape before = shapeOf(s);
            // The rollback: a folder in the way of the last file, once the shapes changed.
            if (rolledBack) {
                fresh.write("upgrade_temp/zz.txt", "the last to move");
                UpdateInstaller::setStepObserver([&](const std::string& step) {
                    if (step.rfind("moved aside " + s, 0) == 0)
                        std::filesystem::create_directories(s + "zz.txt/in-the-way");
                });
            }
            std::string failure;
            const bool installed = UpdateInstaller(s, t).install("project.manifest", "{\"version\": \"2\"}",
                                                                 allBut(""), &failure);
            UpdateInstaller::setStepObserver(nullptr);
            Shape expected = c.after;
            expected["a.txt"] = "a of version 2";
            expected["project.manifest"] = "{\"version\": \"2\"}";
            if (rolledBack) {
                EXPECT_FALSE(installed);
                EXPECT_EQ(failure, "a directory is in the way of " + s + "zz.txt");
                // Back as it was, but for the folder in the way, and the folders made where
                // nothing stood, which stay, empty.
                expected = before;
                expected["zz.txt/"] = "";
                expected["zz.txt/in-the-way/"] = "";
                for (const auto& made : c.after) {
                    if (made.first.rfind("fresh/", 0) == 0)
                        expected.insert(made);
                }
            } else {
                EXPECT_TRUE(installed) << failure;
                EXPECT_FALSE(std::filesystem::exists(t));
            }
            EXPECT_EQ(shapeOf(s), expected);
            EXPECT_EQ(installLeftovers(s), std::vector<std::string>());
        }
    }

    // A folder that holds a link where a file goes is no plain folder to move aside: nothing
    // moves, nothing is made.
    TempDir fresh;
    const std::string s = fresh.path() + "upgrade/", t = fresh.path() + "upgrade_temp/";
    fresh.write("upgrade/data/kept.txt", "kept");
    ASSERT_EQ(::symlink("kept.txt", (s + "data/link").c_str()), 0);
    fresh.write("upgrade_temp/data", "a file now");
    std::filesystem::create_directories(t + "fresh/empty");
    const Shape before = shapeOf(s);
    std::string failure;
    EXPECT_FALSE(UpdateInstaller(s, t).install("project.manifest", "{}", allBut(""), &failure));
    EXPECT_EQ(failure, s + "data/, where data goes, holds a link or what is neither file nor folder");
    EXPECT_EQ(shapeOf(s), before);
    EXPECT_EQ(installLeftovers(s), std::vector<std::string>());
}

// A journal with changes of shape is of form 4, read only as an install writes it; one without
// them stays of form 3, which the versions before read as they always did.
TEST_F(UpdateInstallerTest, JournalsWithChangesOfShapeAreOfTheirOwnForm)
{
    using Move = UpdateInstaller::Move;
    const std::string a2 = "a of version 2", manifest2 = "{\"version\": \"2\"}";
    const Move a{false, "a.txt", "a.txt", int64_t(a2.size()), md5Hex(a2), true};
    const Move x{false, "data/x.txt", "data/x.txt", int64_t(a2.size()), md5Hex(a2), false};
    const Move manifest{true, "", "project.manifest", int64_t(manifest2.size()), md5Hex(manifest2), true};
    Move aside;
    aside.aside = true;
    aside.to = "data";
    Move folder;
    folder.folder = true;
    folder.to = "data/empty";
    auto at = [](Move move, const std::string& to) {
        move.to = to;
        return move;
    };
    auto journalOf = [](int form, const std::string& body) {
        return "rook-update-journal " + std::to_string(form) + " " + md5Hex(body) + "\n" + body;
    };
    auto body = [](const std::vector<Move>& moves) { return UpdateInstaller::journalBody("install", moves); };
    const std::string shaped = body({aside, folder, a, x, manifest});
    struct Case {
        const char* what;
        std::string journal;
        const char* damage;  // null: read
    } cases[] = {
        {"changes of shape, form 4", journalOf(4, shaped), nullptr},
        {"moves of files alone, form 3", journalOf(3, body({a, manifest})), nullptr},
        {"changes of shape as form 3", journalOf(3, shaped), "it is not written as an install writes it"},
        {"moves of files alone as form 4", journalOf(4, body({a, manifest})), "it is not written as an install writes it"},
        {"a form to come", journalOf(5, shaped), "it is of another form"},
        {"a change of shape after a file's move", journalOf(4, body({a, aside, manifest})),
         "a change of shape follows a move of a file"},
        {"a folder made where a file goes", journalOf(4, body({at(folder, "a.txt"), a, manifest})),
         "a move goes to a.txt and a folder is made there"},
        {"a file where a folder made goes", journalOf(4, body({at(folder, "a.txt/deeper"), a, manifest})),
         "a move goes to a.txt and another below it"},
        {"a move aside from within another", journalOf(4, body({aside, at(aside, "data/inner"), manifest})),
         "a move goes to data and another below it"},
        {"the same folder twice", journalOf(4, body({folder, folder, manifest})), "two changes of shape go to data/empty"},
        {"a move aside without its kind",
         [&] {
             std::string b = shaped;
             b.replace(b.find(",\"tree\":false"), 13, "");
             return journalOf(4, b);
         }(),
         "a change of shape is not whole"},
        {"a move aside out of the storage", journalOf(4, body({at(aside, "../outside"), manifest})),
         "a destination leads out of its directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateInstaller::Journal read;
        std::string damage;
        EXPECT_EQ(UpdateInstaller::parseJournal(c.journal, &read, &damage), c.damage == nullptr) << damage;
        if (c.damage) {
            EXPECT_EQ(damage, c.damage);
        }
    }
    UpdateInstaller::Journal read;
    std::string damage;
    ASSERT_TRUE(UpdateInstaller::parseJournal(journalOf(4, shaped), &read, &damage));
    ASSERT_EQ(read.moves.size(), 5u);
    EXPECT_TRUE(read.moves[0].aside && !read.moves[0].tree && read.moves[0].to == "data");
    EXPECT_TRUE(read.moves[1].folder && read.moves[1].to == "data/empty");
}
