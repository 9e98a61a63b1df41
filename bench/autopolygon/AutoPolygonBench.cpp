// The triangulator on star-shaped outlines of growing size (ear clipping then Delaunay flips),
// and the whole automatic-mesh pipeline (decode, trace, simplify, grow, triangulate) on a
// 256 x 256 image of a disc with a notch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "rook/platform-ios/Image.h"
#include "rook/scene/AutoPolygon.h"
#include "third_party/polytri/CDT.h"

using namespace rook;

namespace {

std::vector<polytri::Point> starOutline(int n)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> radius(50, 100);
    std::vector<polytri::Point> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = radius(rng);
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

void BM_Triangulate(benchmark::State& state)
{
    const std::vector<polytri::Point> outline = starOutline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        polytri::CDT cdt(outline);
        benchmark::DoNotOptimize(cdt.triangulate());
        benchmark::DoNotOptimize(cdt.getTriangles().data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Triangulate)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

std::string discImage()
{
    const int size = 256;
    std::vector<unsigned char> pixels(size * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool notch = x > 128 && std::abs(y - 128) < 20;
            if (std::hypot(x + 0.5 - 128, y + 0.5 - 128) <= 110 && !notch) {
                unsigned char* p = &pixels[(y * size + x) * 4];
                p[0] = 200;
                p[3] = 255;
            }
        }
    }
    const std::string path = (std::filesystem::temp_directory_path() / "rook-autopolygon-bench.png").string();
    auto* image = new Image();
    image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), size, size, 8, false);
    image->saveToFile(path, false);
    image->release();
    return path;
}

void BM_GeneratePolygon(benchmark::State& state)
{
    const std::string path = discImage();
    int vertices = 0;
    for (auto _ : state) {
        PolygonInfo info = AutoPolygon::generatePolygon(path);
        benchmark::DoNotOptimize(info.triangles.verts);
        vertices = info.getVertCount();
    }
    state.counters["vertices"] = vertices;
    std::remove(path.c_str());
}
BENCHMARK(BM_GeneratePolygon)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
