// Loads 200 generated 256 x 256 PNG files into textures, once synchronously (addImage on the
// engine thread) and once through the texture cache's loader thread (addImageAsync, then engine
// frames until every callback ran). Prints the wall time of both and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ios/GLContext.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/TextureCache.h"

using namespace rook;

namespace {

constexpr int kFiles = 200;
constexpr int kSide = 256;
// Filled by writeFiles before the benchmarks run, read by both of them, and walked once more at
// the end of main to remove the files.
std::vector<std::string> g_files;

// Stops with false at the first step that fails. A path enters g_files only after its file was
// saved, so true means that g_files holds exactly kFiles paths, which the wait in BM_AsyncLoad
// relies on.
bool writeFiles()
{
    char pattern[] = "/tmp/rook-texbench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return false;
    std::vector<unsigned char> px(static_cast<size_t>(kSide) * kSide * 4);
    for (int f = 0; f < kFiles; ++f) {
        // i is a byte offset, four bytes to a pixel. One row is 1024 bytes, so i >> 10 is the row,
        // while i >> 4 changes every four pixels and wraps at 256. At i = 5120 (row 5, column 0)
        // the second byte is 320 - 256 = 64 and the third is 5. The first byte is the file's
        // number, at most 199, so no two files have the same pixels.
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<unsigned char>(f);
            px[i + 1] = static_cast<unsigned char>(i >> 4);
            px[i + 2] = static_cast<unsigned char>(i >> 10);
            px[i + 3] = 255;
        }
        auto* image = new Image();
        image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), kSide, kSide, 8, false);
        const std::string path = std::string(dir) + "/tex" + std::to_string(f) + ".png";
        const bool saved = image->saveToFile(path, false);
        // Released before the result is looked at, so that the image is given up on the failing
        // path too.
        image->release();
        if (!saved) return false;
        g_files.push_back(path);
    }
    return true;
}

void BM_SyncLoad(benchmark::State& st)
{
    for (auto _ : st) {
        // A new cache for each iteration, so that no iteration finds textures that an earlier one
        // loaded.
        auto* cache = new TextureCache();
        for (const std::string& file : g_files) benchmark::DoNotOptimize(cache->addImage(file));
        cache->release();
    }
}

void BM_AsyncLoad(benchmark::State& st)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (auto _ : st) {
        auto* cache = new TextureCache();
        // The callbacks hold a reference to this local, so the iteration must not end before the
        // last of them ran; the loop below ensures that by counting to kFiles.
        int done = 0;
        for (const std::string& file : g_files) cache->addImageAsync(file, [&done](Texture2D*) { ++done; });
        while (done < kFiles) {
            // The frames are driven by hand, as no director loop runs here: the scheduler gets one
            // step of a sixtieth of a second and the autorelease pool is emptied after it. The
            // step is only the time reported to the scheduler; the loop does not sleep for it.
            scheduler->update(1.0f / 60);
            AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            // Offers the processor to the loader thread between frames; skipped once the last
            // callback has run.
            if (done < kFiles) std::this_thread::yield();
        }
        cache->waitForQuit();
        cache->release();
    }
}

// Real time is what must be compared: processor time of the main thread would leave out the work
// done on the loader thread. The iteration count is fixed, so both sides load the same number of
// files.
BENCHMARK(BM_SyncLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_AsyncLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints as the console reporter does and also keeps each benchmark's time per iteration, so that
// main can set the two side by side.
class WallReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by the bare function name, without the suffixes for iterations and real time that
        // the printed name carries; main looks the entries up by that name.
        for (const Run& run : runs) wall[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> wall;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    auto context = ios::GLContext::createHeadless(64, 64);
    // The context is tested first, so no files are written when there is none. It stays in a local
    // of main because the textures of both benchmarks need it.
    if (!context || !writeFiles()) {
        std::fprintf(stderr, "bench_texturecache: no GL context or no files\n");
        return 1;
    }
    Configuration::getInstance()->gatherGPUInfo();
    RenderState::initialize();
    GL::invalidateStateCache();
    WallReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave one benchmark out, and then there is no ratio to
    // print. With 300 ms synchronous and 150 ms asynchronous the ratio is 0.50; below 1 the loader
    // thread wins.
    if (reporter.wall.count("BM_SyncLoad") && reporter.wall.count("BM_AsyncLoad")) {
        std::printf("Wall time for %d PNGs: synchronous %.1f ms, asynchronous %.1f ms, ratio %.2f\n", kFiles,
                    reporter.wall["BM_SyncLoad"], reporter.wall["BM_AsyncLoad"],
                    reporter.wall["BM_AsyncLoad"] / reporter.wall["BM_SyncLoad"]);
    }
    for (const std::string& file : g_files) std::remove(file.c_str());
    return 0;
}
