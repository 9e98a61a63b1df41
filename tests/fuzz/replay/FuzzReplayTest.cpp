// Replays every fuzz entry point over its committed seed corpus and a bounded number of
// seeded random mutations of it. Deterministic: a failure reproduces on every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/Bytes.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using rooktest::Bytes;

namespace {

constexpr int kMutationsPerTarget = 1000;
constexpr size_t kMaxMutatedSize = 1 << 16;

fs::path corpusDir(const std::string& name)
{
    return fs::path(rooktest::sourcePath("tests/fuzz/corpus")) / name;
}

std::vector<Bytes> loadCorpus(const std::string& name)
{
    std::vector<Bytes> seeds;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpusDir(name), ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        seeds.push_back(rooktest::readFile(file.string()));
    return seeds;
}

// One to four random edits: bit flips, interesting byte values, inserted or removed runs,
// truncation, and splices with another seed.
Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937& rng)
{
    auto pick = [&rng](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    Bytes b = seeds[pick(seeds.size())];
    static const uint8_t interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x10, 0x20, 0x40};
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 7) {
        case 0:
            if (!b.empty())
                b[pick(b.size())] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1:
            if (!b.empty())
                b[pick(b.size())] = interesting[pick(sizeof(interesting))];
            break;
        case 2:
            if (!b.empty())
                b[pick(b.size())] = uint8_t(rng());
            break;
        case 3: {  // a 32-bit field set to an extreme value
            if (b.size() >= 4) {
                size_t at = pick(b.size() - 3);
                uint32_t v = (rng() & 1) ? 0xFFFFFFFFu : uint32_t(rng() % 64);
                for (int k = 0; k < 4; ++k)
                    b[at + size_t(k)] = uint8_t(v >> (8 * k));
            }
            break;
        }
        case 4:
            b.resize(pick(b.size() + 1));
            break;
        case 5: {
            size_t at = pick(b.size() + 1);
            Bytes run(1 + pick(32), uint8_t(rng()));
            b.insert(b.begin() + ssize_t(at), run.begin(), run.end());
            break;
        }
        case 6: {
            const Bytes& other = seeds[pick(seeds.size())];
            if (!other.empty()) {
                size_t from = pick(other.size());
                size_t at = pick(b.size() + 1);
                b.resize(at);
                b.insert(b.end(), other.begin() + ssize_t(from), other.end());
            }
            break;
        }
        }
    }
    if (b.size() > kMaxMutatedSize)
        b.resize(kMaxMutatedSize);
    return b;
}

} // namespace

// Test names and messages show the target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* os)
{
    *os << target.name;
}

namespace {

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

} // namespace

TEST_P(FuzzReplay, CorpusAndMutations)
{
    const FuzzTarget& target = GetParam();
    std::vector<Bytes> seeds = loadCorpus(target.name);
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << corpusDir(target.name);
    for (const Bytes& seed : seeds)
        EXPECT_EQ(0, target.entry(seed.data(), seed.size()));
    // Empty input and a lone byte are always worth one call.
    const uint8_t one = 0;
    target.entry(&one, 0);
    target.entry(&one, 1);

    std::mt19937 rng(std::hash<std::string>()(target.name) & 0xFFFFFFFF);
    for (int i = 0; i < kMutationsPerTarget; ++i) {
        Bytes input = mutate(seeds, rng);
        // Copy into an exactly sized heap block so that reads past the end are caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(input.size(), 1)]);
        std::copy(input.begin(), input.end(), exact.get());
        EXPECT_EQ(0, target.entry(exact.get(), input.size())) << "mutation " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// Each entry point once over its seeds: what FuzzCorpus.EntryPointsLeaveNothingInTheTemporaryFolder
// runs in a process of its own.
TEST(FuzzCorpus, DISABLED_EachEntryPointOverItsSeeds)
{
    for (const FuzzTarget& target : fuzzTargets()) {
        for (const Bytes& seed : loadCorpus(target.name))
            EXPECT_EQ(0, target.entry(seed.data(), seed.size())) << target.name;
    }
}

// A run of the entry points leaves nothing in the temporary folder once its process has ended
// (scripts/fuzz.sh runs for hours, the suite on every build). The SoundEffectFile entry left a
// folder rook-audio-fuzz-* there on every run.
TEST(FuzzCorpus, EntryPointsLeaveNothingInTheTemporaryFolder)
{
    const rooktest::TempDir dir;
    const std::string temporary = dir.path() + "tmp";
    fs::create_directory(temporary);
    const std::string command = "TMPDIR=" + temporary + " /proc/" + std::to_string(::getpid())
                                + "/exe --gtest_also_run_disabled_tests"
                                  " --gtest_filter=FuzzCorpus.DISABLED_EachEntryPointOverItsSeeds > "
                                + dir.path() + "seeds.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        const Bytes log = rooktest::readFile(dir.path() + "seeds.log");
        FAIL() << command << "\n" << std::string(log.begin(), log.end());
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

// scripts/fuzz.sh lists the entry points by the folders of the corpus: each folder names an
// entry point of the table and each entry point has its folder.
TEST(FuzzCorpus, FoldersAreTheEntryPoints)
{
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(corpusDir("")))
        if (entry.is_directory())
            folders.push_back(entry.path().filename().string());
    std::vector<std::string> names;
    for (const FuzzTarget& target : fuzzTargets())
        names.push_back(target.name);
    std::sort(folders.begin(), folders.end());
    std::sort(names.begin(), names.end());
    std::vector<std::string> foldersOnly, entriesOnly;
    std::set_difference(folders.begin(), folders.end(), names.begin(), names.end(), std::back_inserter(foldersOnly));
    std::set_difference(names.begin(), names.end(), folders.begin(), folders.end(), std::back_inserter(entriesOnly));
    EXPECT_EQ(std::vector<std::string>{}, foldersOnly) << "folders of tests/fuzz/corpus that name no entry point";
    EXPECT_EQ(std::vector<std::string>{}, entriesOnly) << "entry points without a folder in tests/fuzz/corpus";
}
