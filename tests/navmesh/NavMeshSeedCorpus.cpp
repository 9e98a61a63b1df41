// Writes the navigation seeds of the fuzz corpus (tests/fuzz/corpus/NavMeshFile, FastLZBlock,
// NavGeometryText) from the tests' own level builder and compressor. Run by hand when the
// seeds need renewing:
//   build/tests/navmesh/test_navmesh --gtest_also_run_disabled_tests --gtest_filter='*WriteSeedCorpus*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/navmesh/NavMeshFiles.h"
#include "third_party/fastlz/FastLZ.h"

namespace fs = std::filesystem;

namespace {

void put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path dir = fs::path(std::getenv("ROOK_SOURCE_DIR")) / "tests" / "fuzz" / "corpus" / target;
    fs::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << name;
}

std::string packed(const std::string& in, int level)
{
    std::vector<unsigned char> out(fastlz::maxCompressedSize(in.size()));
    const long n = fastlz::compressLevel(level, reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                                         out.data(), out.size());
    return std::string(out.begin(), out.begin() + (n < 0 ? 0 : n));
}

// The level with another walkable radius (the crowd's largest agent radius).
std::string withRadius(float radius)
{
    std::string bytes = rooktest::buildNavMeshFile();
    std::memcpy(&bytes[72], &radius, sizeof radius);
    return bytes;
}

} // namespace

TEST(NavMeshSeedCorpus, DISABLED_WriteSeedCorpus)
{
    put("NavMeshFile", "floor.bin", rooktest::buildNavMeshFile());
    rooktest::NavLevel small;
    small.size = 12;
    small.wall = true;
    small.maxObstacles = 4;
    put("NavMeshFile", "small-wall.bin", rooktest::buildNavMeshFile(small));
    // Radii that ended the process (0) and hung the first update (1e-9) once.
    put("NavMeshFile", "walkable-radius-zero.bin", withRadius(0));
    put("NavMeshFile", "walkable-radius-1e-9.bin", withRadius(1e-9f));

    std::string text;
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>("abcabcabd"[i % 9] + i / 100);
    put("FastLZBlock", "text-level1.lz", packed(text, 1));
    put("FastLZBlock", "text-level2.lz", packed(text, 2));
    put("FastLZBlock", "run-level2.lz", packed(std::string(3000, 'z'), 2));
    put("FastLZBlock", "short.lz", packed("ab", 1));

    put("NavGeometryText", "connections.gset",
        "s 0.3 0.2\nv 0 0 0\nc 1 0 1  5 0 5 0.6 1 2 3\n  c 2 0 2 2 0 8 0.6 0\r\nf 1 2 3\n");
}
