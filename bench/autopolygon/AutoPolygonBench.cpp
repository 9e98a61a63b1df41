// Triangulating automatic sprite meshes: AutoPolygon::triangulate (the constrained Delaunay
// triangulation and the mesh's vertices and indices) on star-shaped outlines of 256, 1,024 and
// 4,096 points, and how its time grows from the smallest to the largest (16 times the points:
// 16 for linear growth, 256 for quadratic). Then the whole pipeline (decode, trace, simplify,
// grow, triangulate) on a 256 x 256 image of a disc with a notch. bench/instructions.sh prints
// the instructions of each outline size.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/SideBySide.h"
#include "rook/platform-ios/Image.h"
#include "rook/scene/AutoPolygon.h"

using namespace rook;

namespace {

std::vector<Vec2> starOutline(int n)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> radius(50, 100);
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = radius(rng);
        points.emplace_back(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
    }
    return points;
}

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

} // namespace

int main()
{
    const std::string path = discImage();
    AutoPolygon polygon(path);
    std::printf("auto-polygon triangulation of star-shaped outlines\n");
    double first = 0, last = 0;
    for (int n : {256, 1024, 4096}) {
        const std::vector<Vec2> outline = starOutline(n);
        const int repeats = bench::underValgrind() ? 4096 / n : 4096 * 8 / n;
        double best = 0;
        int triangles = polygon.triangulate(outline).getTrianglesCount(); // warm-up
        for (int round = 0; round < (bench::underValgrind() ? 1 : 3); ++round) {
            const double seconds = bench::countedSeconds("triangulate-" + std::to_string(n) + " rook", repeats, [&] {
                for (int i = 0; i < repeats; ++i) {
                    PolygonInfo info = polygon.triangulate(outline);
                    triangles = info.getTrianglesCount();
                }
            });
            if (round == 0 || seconds < best)
                best = seconds;
        }
        const double each = best / repeats;
        if (n == 256)
            first = each;
        last = each;
        std::printf("  %5d points: %9.1f us, %d triangles\n", n, each * 1e6, triangles);
    }
    std::printf("  growth from 256 to 4096 points: %.1f times the time (linear: 16, quadratic: 256)\n",
                last / first);

    const int runs = bench::underValgrind() ? 4 : 200;
    int vertices = AutoPolygon::generatePolygon(path).getVertCount(); // warm-up
    const double seconds = bench::countedSeconds("generate-polygon rook", runs, [&] {
        for (int i = 0; i < runs; ++i)
            vertices = AutoPolygon::generatePolygon(path).getVertCount();
    });
    std::printf("whole pipeline on a 256 x 256 disc: %.3f ms, %d vertices\n", seconds * 1e3 / runs, vertices);
    std::remove(path.c_str());
    return 0;
}
