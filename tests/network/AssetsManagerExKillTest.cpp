// Hot-update installs that the process does not live through: the install, its journal's
// settling and an update waiting for its signature, killed (SIGKILL) at each step in turn,
// each followed by the next start in a process of its own; journals spoilt by hand.
//
// Sections:
//   the kill fixture (children, steps, trees)
//   installs killed at every step
//   spoilt journals and their settling killed at every step
//   an update killed while its signature is fetched
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "rook/network/AssetsManagerEx.h"
#include "rook/network/UpdateInstaller.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/network/AssetsManagerExFixture.h"
#include "tests/network/NetworkTestSupport.h"
#include "tests/network/UpdateTestSupport.h"
#include "tests/support/ManifestSigner.h"

using namespace rook;
using namespace rook::extension;
using namespace rooktest;

// ---------------------------------------------------------------------------------------
// The kill fixture.

namespace {

// Every file below dir with the digest of its bytes, a line each.
std::string digestsOf(const std::string& dir)
{
    std::string text;
    for (const auto& entry : treeOf(dir))
        text += entry.first + " " + md5Hex(entry.second) + "\n";
    return text;
}

// The install is killed (SIGKILL) at each of its steps in turn, each time from the same
// downloaded update, and the next start is checked. Nothing of the engine runs in this
// process: every update and every start runs in a child of its own.
class AssetsManagerExKillTest : public AssetsManagerExTest {
protected:
    // An update run in a child that kills itself at install step `killAt` (never when
    // negative), recording the steps' names in `steps`. 0 for UPDATE_DONE, 4 for
    // UPDATE_INCOMPLETE, 5 for any other end.
    int updateInChild(int killAt)
    {
        std::remove(steps.c_str());
        return inChild([&] {
            setUpEngine();
            recordInstallSteps(steps, killAt);
            RecordedManager recorded("project.manifest", storage);
            recorded.manager->update();
            if (!recorded.runUntilFinal())
                return 5;
            const Code last = recorded.events.back().code;
            return last == Code::UPDATE_DONE ? 0 : last == Code::UPDATE_INCOMPLETE ? 4 : 5;
        });
    }

    // The next start in a child: the manager's local manifest has `version` and every asset
    // of `expected` resolves to its bytes there; with `checkAfterStart`, a check then reaches
    // the server (whatever the start settled, the manager's directories are there). 0 when all
    // holds.
    int startInChild(const std::string& version, const std::map<std::string, std::string>& expected)
    {
        return inChild([&] {
            setUpEngine();
            RecordedManager recorded("project.manifest", storage);
            AssetsManagerEx* manager = recorded.manager;
            if (!manager->getLocalManifest()->isLoaded() || manager->getLocalManifest()->getVersion() != version) {
                std::fprintf(stderr, "start at %s: the local manifest is not\n", version.c_str());
                return 1;
            }
            int wrong = 0;
            for (const auto& asset : expected) {
                if (FileUtils::getInstance()->getStringFromFile(asset.first) != asset.second) {
                    std::fprintf(stderr, "start at %s: %s does not resolve to its bytes\n", version.c_str(),
                                 asset.first.c_str());
                    ++wrong;
                }
            }
            if (!checkAfterStart)
                return wrong;
            manager->checkUpdate();
            if (!recorded.runUntilFinal(true)
                || (recorded.events.back().code != Code::NEW_VERSION_AVAILABLE
                    && recorded.events.back().code != Code::ALREADY_LATEST)) {
                std::fprintf(stderr, "start at %s: the check fails: %s\n", version.c_str(),
                             describe(recorded.events).c_str());
                ++wrong;
            }
            return wrong;
        });
    }

    // What the scripts of a release read: its plain assets and what its archive holds.
    static std::map<std::string, std::string> readable(const Release& release,
                                                       const std::map<std::string, std::string>& unpacked)
    {
        std::map<std::string, std::string> files = unpacked;
        for (const auto& asset : release.assets)
            if (!asset.second.compressed)
                files[asset.first] = asset.second.content;
        return files;
    }

    // Publishes `next` over the installed `current` and kills the install at every step.
    // With `completes`, a start after a kill before the journal finds `current`, after it
    // `next`; otherwise (an install that cannot be completed) always `current`.
    void killAtEveryStep(const Release& current, const std::map<std::string, std::string>& currentFiles,
                         const Release& next, const std::map<std::string, std::string>& nextFiles, bool completes)
    {
        // Served alone: a file of the release before may stand where a folder of this one goes.
        std::filesystem::remove_all(serverRoot + "files");
        publishRelease(next, serverRoot, base);
        const Tree before = treeOf(storage);

        // The downloaded update, as the install finds it.
        ASSERT_EQ(updateInChild(0), SIGKILL) << "killed at its first step";
        TempDir staged;
        snapshot(staged.path());

        // The whole install, for its steps and its outcome.
        ASSERT_EQ(updateInChild(-1), completes ? 0 : 4 << 8);
        const std::vector<std::string> names = stepNames();
        const Tree after = treeOf(storage);
        if (!completes) {
            EXPECT_EQ(after, before) << describeTree(after);
        }
        const auto journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
        ASSERT_LT(journalStep, static_cast<long>(names.size()));
        ASSERT_GE(names.size(), 6u);

        for (size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE("killed after step " + std::to_string(k) + ": " + names[k]);
            restore(staged.path());
            ASSERT_EQ(updateInChild(static_cast<int>(k)), SIGKILL);
            const bool isNew = completes && static_cast<long>(k) >= journalStep;
            EXPECT_EQ(startInChild(isNew ? next.version : current.version, isNew ? nextFiles : currentFiles),
                      0);
            EXPECT_EQ(treeOf(storage), isNew ? after : before) << describeTree(treeOf(storage));
            expectNothingBesideLeft();
        }
        // Every case ended in the same state, which the next update starts from.
        restore(staged.path());
        ASSERT_EQ(updateInChild(-1), completes ? 0 : 4 << 8);
    }

    // The folders a kill may change (the writable folder, and where the storage's files lie
    // when elsewhere), copied below `to` and back.
    void snapshot(const std::string& to) const
    {
        for (size_t i = 0; i < kept.size(); ++i)
            copyTree(kept[i], to + std::to_string(i));
    }
    void restore(const std::string& from) const
    {
        lock(false);
        for (size_t i = 0; i < kept.size(); ++i)
            copyTree(from + std::to_string(i), kept[i]);
        lock(true);
    }
    std::vector<std::string> kept{writable};
    // Folders that take no new entry (immutable, which root cannot write either), made so
    // again after each restore.
    std::vector<std::string> locked;
    void lock(bool on) const
    {
        for (const std::string& folder : locked) {
            const std::string command = std::string("chattr ") + (on ? "+i '" : "-i '") + folder + "' 2>/dev/null";
            if (std::filesystem::exists(folder)) {
                EXPECT_EQ(std::system(command.c_str()), 0) << command;
            }
        }
    }
    void TearDown() override
    {
        lock(false);
        AssetsManagerExTest::TearDown();
    }

    // Three updates, each killed at every step of its install: the first over the packaged
    // version 1, the second replacing installed files and changing shapes (a file becomes a
    // folder, a folder a file), and one whose install fails half-way (its last file goes into a
    // folder that takes no new entry, once a new file and replaced ones moved, and a folder
    // where nosize.txt goes moved aside) and rolls back, however often it is killed while doing
    // so.
    void killThreeUpdatesAtEveryStep()
    {
        const Release v1 = version1();
        package(v1);
        Release v2 = version2(5000);
        v2.assets["shape"].content = "a file in version 2";
        v2.assets["tree/leaf.txt"].content = "a file of a folder in version 2";
        {
            SCOPED_TRACE("first update");
            ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v1, readable(v1, {}), v2, readable(v2, v2Unpacked), true));
        }
        Release v3 = version3(v2);
        v3.assets.erase("shape");
        v3.assets.erase("tree/leaf.txt");
        v3.assets["shape/inner.txt"].content = "a file of a folder in version 3";
        v3.assets["tree"].content = "a file in version 3";
        {
            SCOPED_TRACE("second update");
            ASSERT_NO_FATAL_FAILURE(
                killAtEveryStep(v2, readable(v2, v2Unpacked), v3, readable(v3, v3Unpacked), true));
        }
        Release v4 = v3;
        v4.version = "4.0";
        v4.assets["a.txt"].content = "a of version 4";
        v4.assets["nosize.txt"].content = "nosize of version 4";
        v4.assets["big.bin"].content = patterned(6000, 4);
        v4.assets["g.txt"].content = "g, new in version 4, moved before the move that fails";
        v4.assets["zz/late.txt"].content = "the last to move, into a folder that takes no new entry";
        std::filesystem::remove(storage + "nosize.txt");
        std::filesystem::create_directories(storage + "nosize.txt/sub");
        std::ofstream(storage + "nosize.txt/in-the-way") << "x";
        std::ofstream(storage + "nosize.txt/sub/deeper") << "y";
        std::filesystem::create_directories(storage + "zz");
        std::ofstream(storage + "zz/kept.txt") << "z";
        locked = {storage + "zz"};
        lock(true);
        std::map<std::string, std::string> v3Readable = readable(v3, v3Unpacked);
        v3Readable.erase("nosize.txt");
        {
            SCOPED_TRACE("blocked update");
            ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v3, v3Readable, v4, {}, false));
        }
        lock(false);
        locked.clear();
    }

    // No journal, backup or staged manifest is left beside the storage directory.
    void expectNothingBesideLeft() { EXPECT_EQ(installLeftovers(storage), std::vector<std::string>()); }

    // The names of the install's steps that the last update in a child went through.
    std::vector<std::string> stepNames() const { return linesOf(steps); }

    const std::map<std::string, std::string> v2Unpacked = {{"sub/d.txt", "d from the archive"}, {"e.txt", "e"}};
    const std::map<std::string, std::string> v3Unpacked = {{"sub/d.txt", "d of version 3"}, {"e.txt", "e"}};

    const std::string steps = work + "steps.txt";
    bool checkAfterStart = false;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Installs killed at every step.

TEST_F(AssetsManagerExKillTest, AnInstallKilledAtAnyStepLeavesTheOldOrTheNewVersionForTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    ASSERT_NO_FATAL_FAILURE(killThreeUpdatesAtEveryStep());
}

// The same with a storage directory of another name: the manager settles its journal before it
// makes its directories, and the next update of the same run works.
TEST_F(AssetsManagerExKillTest, AnInstallIntoAnotherStorageDirectoryKilledAtAnyStepIsSettledByTheManager)
{
    storage = writable + "patches/";
    temp = writable + "patches_temp/";
    checkAfterStart = true;
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v1 = version1();
    package(v1);
    const Release v2 = version2(5000);
    ASSERT_NO_FATAL_FAILURE(killAtEveryStep(v1, readable(v1, {}), v2, readable(v2, v2Unpacked), true));
}

// A storage that is a link to another file system, with the update's temporary folder, journal
// and backup beside the link: every move between them is a copy into the destination's folder,
// made durable, renamed into place and only then its source removed (moving aside the files it
// replaces as well, and back when the install rolls back). Killed at each of these steps in
// turn, the next start finds one whole version, and no copy is left anywhere. Before, every such
// move failed (EXDEV) and the update ended UPDATE_INCOMPLETE.
TEST_F(AssetsManagerExKillTest, AnInstallAcrossFileSystemsKilledAtAnyStepLeavesOneWholeVersion)
{
    TestStorage store(TestStorage::LINK_TO_ANOTHER_FILE_SYSTEM, dir.path() + "across/", "upgrade");
    if (!store.skipped().empty())
        GTEST_SKIP() << store.skipped();
    storage = store.plainPath();
    temp = store.parent() + "upgrade_temp/";
    kept = {writable, store.parent(), store.files()};
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    ASSERT_NO_FATAL_FAILURE(killThreeUpdatesAtEveryStep());
    const std::vector<std::string> names = stepNames();
    EXPECT_NE(std::find_if(names.begin(), names.end(),
                           [](const std::string& step) { return step.rfind("copied ", 0) == 0; }),
              names.end())
        << "no move copied";
    for (const std::string& folder : {store.files(), temp}) {
        for (const std::string& file : listFilesBelow(folder))
            EXPECT_EQ(file.find(".rook-update-copy"), std::string::npos) << folder << file;
    }
}

// An install under a storage path spelled with "." parts ("upgrade/.") killed half-way: the
// next start, which spells the path plainly, completes it, and nothing of the install is left
// inside the storage or beside it. Before, the "." stayed in the path, so that the temporary
// folder, the journal and the backup lay inside the storage ("upgrade/._temp/",
// "upgrade/..journal"), where the plainly spelled start did not look: it ran version 1's
// manifest over files of version 2.
TEST_F(AssetsManagerExKillTest, AnInstallCutShortUnderADottedPathIsSettledWhenThePathIsSpelledPlainly)
{
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
    const Release v1 = version1();
    package(v1);
    const Release v2 = version2(5000);
    publishRelease(v2, serverRoot, base);
    const std::string plain = storage;
    storage = plain + ".";
    ASSERT_EQ(updateInChild(0), SIGKILL) << "killed at its first step";
    TempDir staged;
    snapshot(staged.path());
    ASSERT_EQ(updateInChild(-1), 0);
    const std::vector<std::string> names = stepNames();
    const long journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
    ASSERT_LT(journalStep + 4, static_cast<long>(names.size()));
    restore(staged.path());
    ASSERT_EQ(updateInChild(static_cast<int>(journalStep) + 3), SIGKILL);

    storage = plain;
    EXPECT_EQ(startInChild("2.0", readable(v2, v2Unpacked)), 0);
    EXPECT_EQ(listFilesBelow(storage), version2Installed());
    expectNothingBesideLeft();
}

// ---------------------------------------------------------------------------------------
// Spoilt journals and their settling killed at every step.

namespace {

// The journal's body as JSON, and the journal written back with `body` (its digest made again
// when `redigest`, else the old one kept).
rapidjson::Document journalBody(const std::string& journal)
{
    const std::string text = readWholeFile(journal);
    rapidjson::Document body;
    body.Parse(text.substr(text.find('\n') + 1).c_str());
    return body;
}

void rewriteJournal(const std::string& journal, const rapidjson::Document& body, bool redigest)
{
    const std::string text = readWholeFile(journal);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    body.Accept(writer);
    const std::string json(buffer.GetString(), buffer.GetSize());
    const std::string header = redigest ? "rook-update-journal 3 " + md5Hex(json) : text.substr(0, text.find('\n'));
    FILE* file = std::fopen(journal.c_str(), "wb");
    std::fprintf(file, "%s\n%s", header.c_str(), json.c_str());
    std::fclose(file);
}

// Version 2 installed and version 3 published (or, for a first install, version 2 published
// over the packaged version 1); its install killed (SIGKILL) before its journal and half-way
// through its moves.
class AssetsManagerExJournalTest : public AssetsManagerExKillTest {
protected:
    void prepare(bool firstInstall = false)
    {
        ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python));
        checkAfterStart = true;
        package(v1);
        publishRelease(v2, serverRoot, base);
        if (!firstInstall) {
            ASSERT_EQ(updateInChild(-1), 0);
            publishRelease(v3, serverRoot, base);
        }
        ASSERT_EQ(updateInChild(0), SIGKILL);
        copyTree(writable, beforeJournal);
        ASSERT_EQ(updateInChild(-1), 0);
        const std::vector<std::string> names = stepNames();
        const long journalStep = std::find(names.begin(), names.end(), "wrote the journal") - names.begin();
        ASSERT_LT(journalStep + 6, static_cast<long>(names.size()));
        copyTree(beforeJournal, writable);
        ASSERT_EQ(updateInChild(static_cast<int>(journalStep) + 3), SIGKILL);
        copyTree(writable, cut);
    }

    // The destination of a move of the journal that is done (its source gone) or still to do.
    std::string journalMoveTo(bool done)
    {
        const rapidjson::Document body = journalBody(journal);
        for (const auto& move : body["moves"].GetArray())
            if (move.HasMember("from") && std::filesystem::exists(temp + move["from"].GetString()) != done)
                return move["to"].GetString();
        ADD_FAILURE() << "no move " << (done ? "done" : "to do");
        return "";
    }

    // The move to `to` changed by `edit`, the journal's digest made again.
    void editMoveTo(const std::string& to, const std::function<void(rapidjson::Value&, rapidjson::Document&)>& edit)
    {
        rapidjson::Document body = journalBody(journal);
        for (auto& move : body["moves"].GetArray())
            if (move["to"].GetString() == to)
                edit(move, body);
        rewriteJournal(journal, body, true);
    }

    // A text of the first move (or of the move to `to`) replaced.
    void changeMove(const char* key, const std::string& value, std::string to = "")
    {
        if (to.empty())
            to = journalBody(journal)["moves"][0]["to"].GetString();
        editMoveTo(to, [&](rapidjson::Value& move, rapidjson::Document& body) {
            move[key].SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), body.GetAllocator());
        });
    }

    // The journal with only the first half of its moves (so without the manifest's), the
    // count made to match when `recount`.
    void halveMoves(bool redigest, bool recount)
    {
        rapidjson::Document body = journalBody(journal);
        rapidjson::Value& moves = body["moves"];
        const rapidjson::SizeType half = moves.Size() / 2;
        while (moves.Size() > half)
            moves.PopBack();
        if (recount)
            body["count"].SetUint64(half);
        rewriteJournal(journal, body, redigest);
    }

    void replaceByLink(const std::string& path)
    {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(outside, path);
    }

    // A directory in the journal's place.
    void journalToDirectory()
    {
        std::filesystem::remove(journal);
        dir.write("writable/upgrade.journal/inside", "not a journal");
    }

    struct Spoil {
        const char* what;
        const std::string* from;  // the state spoilt
        std::function<void()> spoil;
        int version;  // what the next start runs: 1, the packaged version, or 2
    };

    // Each spoilt state in turn: the next start runs exactly that version (version 2 as it was
    // installed before), touches nothing outside the update, and the next update installs
    // `next` whole.
    void expectEachToLeaveOneVersion(const std::vector<Spoil>& spoils, const std::string& next)
    {
        for (const Spoil& c : spoils) {
            SCOPED_TRACE(c.what);
            copyTree(*c.from, writable);
            dir.write("outside.txt", "not part of any update");
            c.spoil();
            const std::string version = c.version == 1 ? "1.0" : "2.0";
            EXPECT_EQ(startInChild(version, files.at(version)), 0);
            EXPECT_EQ(digestsOf(storage), c.version == 1 ? std::string() : digestsOf(beforeJournal + "upgrade/"));
            expectNothingBesideLeft();
            EXPECT_EQ(readWholeFile(outside), "not part of any update");
            EXPECT_FALSE(std::filesystem::exists(escaped));
            EXPECT_EQ(updateInChild(-1), 0);
            EXPECT_EQ(startInChild(next, files.at(next)), 0);
            expectNothingBesideLeft();
        }
    }

    // A start in a child that only settles the journal, killed at its step `killAt` (never when
    // negative); the steps' names go to `steps`.
    int settleInChild(int killAt)
    {
        std::remove(steps.c_str());
        return inChild([&] {
            recordInstallSteps(steps, killAt);
            UpdateInstaller::recover(storage);
            return 0;
        });
    }

    const Release v1 = version1();
    const Release v2 = version2(5000);
    const Release v3 = version3(v2);
    const std::map<std::string, std::map<std::string, std::string>> files = {
        {"1.0", readable(v1, {})}, {"2.0", readable(v2, v2Unpacked)}, {"3.0", readable(v3, v3Unpacked)}};
    TempDir saved;
    const std::string beforeJournal = saved.path() + "before/";
    const std::string cut = saved.path() + "cut/";
    const std::string journal = writable + "upgrade.journal";
    const std::string outside = dir.path() + "outside.txt";
    const std::string escaped = dir.path() + "escaped.txt";
};

} // namespace

// Whatever the spoiling of the files or of the journal, the next start runs exactly one
// version: version 2 when the install can be rolled back, the packaged version 1 when the
// journal cannot be trusted or is lost; and the next update installs version 3.
TEST_F(AssetsManagerExJournalTest, SpoiltJournalsLeaveOneVersionAndTheNextUpdateRepairs)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    auto wrongSize = [](rapidjson::Value& move, rapidjson::Document&) {
        move["size"].SetInt64(move["size"].GetInt64() + 1);
    };
    expectEachToLeaveOneVersion(
        {
            {"cut", &cut, [&] { std::filesystem::resize_file(journal, std::filesystem::file_size(journal) / 2); }, 1},
            {"garbled", &cut,
             [&] {
                 std::string text = readWholeFile(journal);
                 text[text.size() / 2] ^= 0x20;
                 dir.write("writable/upgrade.journal", text);
             },
             1},
            {"a directory where the journal goes", &beforeJournal, [&] { journalToDirectory(); }, 2},
            {"a destination escaping", &cut, [&] { changeMove("to", "../../escaped.txt"); }, 1},
            {"an absolute source", &cut, [&] { changeMove("from", outside); }, 1},
            {"a lost source", &cut, [&] { std::filesystem::remove(temp + journalMoveTo(false)); }, 2},
            {"a lost destination", &cut, [&] { std::filesystem::remove(storage + journalMoveTo(true)); }, 2},
            {"a lost staged manifest", &cut, [&] { std::filesystem::remove(writable + "upgrade.manifest.new"); }, 2},
            {"half the moves", &cut, [&] { halveMoves(false, false); }, 1},
            {"half the moves, digest made again", &cut, [&] { halveMoves(true, false); }, 1},
            {"half the moves, count and digest made again", &cut, [&] { halveMoves(true, true); }, 1},
            {"the same destination twice", &cut,
             [&] { changeMove("to", journalMoveTo(true), journalMoveTo(false)); }, 1},
            {"a digest that matches with a wrong size", &cut, [&] { editMoveTo(journalMoveTo(true), wrongSize); }, 2},
            {"a link in the storage directory where a move went", &cut,
             [&] { replaceByLink(storage + journalMoveTo(true)); }, 1},
            {"a link in the temporary directory for a move to do", &cut,
             [&] { replaceByLink(temp + journalMoveTo(false)); }, 1},
            // Half of version 3 is in the storage directory: without the journal nothing
            // tells which half.
            {"the journal lost", &cut, [&] { std::filesystem::remove(journal); }, 1},
            {"the journal lost, a directory in its place", &cut, [&] { journalToDirectory(); }, 1},
        },
        "3.0");
}

// The first install, cut short half-way, leaves files of version 2 in a storage directory that
// has no manifest yet: whatever happens to its journal, the next start runs the packaged
// version 1 with none of them, and the next update installs version 2.
TEST_F(AssetsManagerExJournalTest, AFirstInstallCutShortNeverLeavesItsFilesToThePackagedVersion)
{
    ASSERT_NO_FATAL_FAILURE(prepare(true));
    auto wrongSize = [](rapidjson::Value& move, rapidjson::Document&) {
        move["size"].SetInt64(move["size"].GetInt64() + 1);
    };
    auto wrongDigest = [](rapidjson::Value& move, rapidjson::Document& body) {
        move["md5"].SetString(std::string(32, '0').c_str(), 32, body.GetAllocator());
    };
    expectEachToLeaveOneVersion(
        {
            {"the journal lost", &cut, [&] { std::filesystem::remove(journal); }, 1},
            {"a directory in the journal's place", &cut, [&] { journalToDirectory(); }, 1},
            {"half the moves, count and digest made again", &cut, [&] { halveMoves(true, true); }, 1},
            // Rolled back: the file that moved goes too, whatever the journal says of it.
            {"a moved file's size misrecorded", &cut, [&] { editMoveTo(journalMoveTo(true), wrongSize); }, 1},
            {"a moved file's digest misrecorded", &cut, [&] { editMoveTo(journalMoveTo(true), wrongDigest); }, 1},
        },
        "2.0");
}

// A start that settles a journal is killed at each of its steps in turn; the start after it
// settles it the same way, and the next update goes through.
TEST_F(AssetsManagerExJournalTest, SettlingKilledAtAnyStepEndsTheSameAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string version;
    } cases[] = {
        {"completed", [] {}, "3.0"},
        {"rolled back for a lost source", [&] { std::filesystem::remove(temp + journalMoveTo(false)); }, "2.0"},
        {"removed for a lost journal", [&] { std::filesystem::remove(journal); }, "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copyTree(cut, writable);
        c.spoil();
        const std::string spoilt = saved.path() + "spoilt/";
        copyTree(writable, spoilt);
        ASSERT_EQ(settleInChild(-1), 0);
        const std::vector<std::string> names = stepNames();
        ASSERT_GE(names.size(), 3u);
        for (size_t k = 0; k < names.size(); ++k) {
            SCOPED_TRACE("killed after step " + std::to_string(k) + ": " + names[k]);
            copyTree(spoilt, writable);
            ASSERT_EQ(settleInChild(static_cast<int>(k)), SIGKILL);
            EXPECT_EQ(startInChild(c.version, files.at(c.version)), 0);
            expectNothingBesideLeft();
        }
        EXPECT_EQ(updateInChild(-1), c.version == "3.0" ? 5 << 8 : 0) << "already the latest, or installed";
        EXPECT_EQ(startInChild("3.0", files.at("3.0")), 0);
    }
}

// ---------------------------------------------------------------------------------------
// An update killed while its signature is fetched.

// The manifest has arrived and its signature is being fetched when the update is killed
// (SIGKILL): the record of the run on disk is then the downloaded manifest itself, without any
// download state. The next start fetches and installs the whole update.
TEST_F(AssetsManagerExKillTest, AnUpdateKilledWhileItsSignatureIsFetchedInstallsWholeAtTheNextStart)
{
    const std::string hold = work + "hold";
    dir.write("work/hold", "the signature waits while this is here");
    ASSERT_NO_FATAL_FAILURE(startServer(ServerKind::Python, 0, {"--hold", ".sig:" + hold}));
    std::string publicKey;
    ASSERT_TRUE(ManifestSigner::run("new-key " + work + "key.pem", &publicKey));
    package(version1());
    const Release v2 = version2(5000);
    publishRelease(v2, serverRoot, base);
    ASSERT_TRUE(signRelease(work + "key.pem", serverRoot));

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setUpEngine();
        auto* manager = new AssetsManagerEx("project.manifest", storage);
        manager->setManifestPublicKey(publicKey);
        manager->update();
        pumpEngineUntil([] { return false; }, 60000);
        ::_exit(0);
    }
    const std::string record = temp + "project.manifest.temp";
    ASSERT_TRUE(pumpEngineUntil([&] { return readWholeFile(record) == readWholeFile(serverRoot + "project.manifest"); },
                                30000));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed while the signature waits";
    ASSERT_EQ(readWholeFile(record), readWholeFile(serverRoot + "project.manifest"));
    std::remove(hold.c_str());

    setUpEngine();
    RecordedManager recorded("project.manifest", storage, publicKey);
    ASSERT_TRUE(recorded.update());
    SCOPED_TRACE(describe(recorded.events));
    EXPECT_EQ(recorded.events.back().code, Code::UPDATE_DONE);
    expectVersion2Installed(v2);
}
