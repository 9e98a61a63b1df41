// Resolution costs: a cached name (one hash lookup under the lock), a miss through a
// start-up-sized search list, and property-list reading in both encodings.
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/FileUtilsApple.h"
#include "tests/support/TempDir.h"

#include "ios/Bundle.h"
#include "ios/PropertyList.h"

#include <benchmark/benchmark.h>

namespace {

// Fixture for the two resolve benchmarks. The files f0.png to f49.png exist only under res/ui of
// the bundle directory; nothing is written to the writable one, so the search paths under it hold
// no match.
struct Tree {
    rooktest::TempDir bundle;
    rooktest::TempDir writable;
    Tree()
    {
        ios::Bundle::setMainBundlePath(bundle.path());
        for (int i = 0; i < 50; ++i)
            bundle.write("res/ui/f" + std::to_string(i) + ".png", "x");
        auto* fu = rook::FileUtils::getInstance();
        fu->setPopupNotify(false);
        for (const char* dir : {"upgrade", "upgrade/res", "upgrade/src_64bit"})
            fu->addSearchPath(writable.path() + dir, true);
        fu->addSearchPath("res");
        fu->addSearchPath("src_64bit");
    }
};

// Built on the first call and shared from then on, so the search paths are added once however
// often the benchmarks are run.
Tree& tree()
{
    static Tree t;
    return t;
}

void BM_ResolveCached(benchmark::State& state)
{
    tree();
    auto* fu = rook::FileUtils::getInstance();
    // Resolved once before timing, through the "res" search path, so that the loop meets a name
    // already looked up.
    fu->fullPathForFilename("ui/f7.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename("ui/f7.png"));
}
BENCHMARK(BM_ResolveCached);

void BM_ResolveMiss(benchmark::State& state)
{
    tree();
    auto* fu = rook::FileUtils::getInstance();
    // Tree writes no file of this name, so no search path can supply it.
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename("ui/missing.png"));
}
BENCHMARK(BM_ResolveMiss);

// Builds {"frames": {"f0.png": {...}, ... "f499.png": {...}}}; each frame mixes strings, a
// boolean, an integer and a real, so a reader has to handle each of these kinds.
ios::PlistObject frameAtlas()
{
    rook::ValueMap frames;
    for (int i = 0; i < 500; ++i) {
        rook::ValueMap frame{{"frame", rook::Value("{{0,0},{32,32}}")}, {"rotated", rook::Value(false)},
            {"offset", rook::Value("{0,0}")}, {"index", rook::Value(i)}, {"scale", rook::Value(0.5)}};
        frames["f" + std::to_string(i) + ".png"] = rook::Value(frame);
    }
    ios::PlistObject root;
    rook::FileUtilsApple::convertValueToPlistObject(rook::Value(rook::ValueMap{{"frames", rook::Value(frames)}}), root);
    return root;
}

// Encoding happens before the loop, and the bytes stay in memory, so only parsing is timed and
// tree() is not needed.
void readEncoded(benchmark::State& state, bool binary)
{
    std::string bytes;
    if (binary)
        ios::PropertyList::writeBinary(frameAtlas(), bytes);
    else
        ios::PropertyList::writeXML(frameAtlas(), bytes);
    auto* fu = rook::FileUtils::getInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->getValueMapFromData(bytes.data(), static_cast<int>(bytes.size())));
    // The rate counts encoded bytes, whose number depends on the encoding; to compare XML with
    // binary for the same atlas, use the time per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_ReadXmlPlist(benchmark::State& state) { readEncoded(state, false); }
void BM_ReadBinaryPlist(benchmark::State& state) { readEncoded(state, true); }
BENCHMARK(BM_ReadXmlPlist);
BENCHMARK(BM_ReadBinaryPlist);

} // namespace

BENCHMARK_MAIN();
