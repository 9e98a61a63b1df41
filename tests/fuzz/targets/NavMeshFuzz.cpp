// Fuzz entry points of navigation: a navigation mesh file loaded (its tiles decompressed and
// built) and, when it loads, stepped with an agent and an obstacle; FastLZ blocks decompressed
// into a bounded buffer, and the input compressed at both levels and read back whole; geometry
// settings texts parsed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/physics/navmesh/NavMeshObstacle.h"
#include "rook/physics/navmesh/NavMeshUtils.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"
#include "third_party/fastlz/FastLZ.h"

using namespace rook;

int fuzzNavMeshFile(const uint8_t* data, size_t size)
{
    // One directory serves the whole process, so each run rewrites the same two files and removes
    // them at the end.
    static FuzzDirectory directory("rookfuzz-navmesh");
    if (directory.path().empty())
        return 0;
    const std::string nav = directory.path() + "level.bin";
    const std::string geom = directory.path() + "level.gset";
    static const char kGeometry[] = "c 2 0 2  2 0 8 0.6 1 0 1\n";
    // The size less one keeps the literal's terminating zero out of the geometry file.
    if (!fuzzWriteFile(nav, data, size) || !fuzzWriteFile(geom, kGeometry, sizeof(kGeometry) - 1))
        return 0;
    if (NavMesh* navMesh = NavMesh::create(nav, geom)) {
        // This reference keeps the mesh alive through the updates whatever happens to the
        // autorelease pool; it is given back below, before the pool is cleared, so that no mesh
        // lasts into the next input.
        navMesh->retain();
        NavMeshAgent* agent = new NavMeshAgent();
        NavMeshObstacle* obstacle = new NavMeshObstacle();
        obstacle->initWith(1, 2);
        navMesh->addNavMeshAgent(agent);
        navMesh->addNavMeshObstacle(obstacle);
        agent->move(Vec3(5, 0, 5));
        for (int i = 0; i < 3; ++i)
            navMesh->update(1.0f / 60);
        agent->release();
        obstacle->release();
        navMesh->release();
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    std::remove(nav.c_str());
    std::remove(geom.c_str());
    return 0;
}

int fuzzFastLZBlock(const uint8_t* data, size_t size)
{
    // Ten input bytes get 104 bytes of room, and an empty input still gets 64. Blocks that expand
    // further have to stop at the capacity passed in; a negative result is accepted here.
    std::vector<unsigned char> out(size * 4 + 64);
    const long n = fastlz::decompress(data, size, out.data(), out.size());
    if (n > static_cast<long>(out.size()))
        abort();

    std::vector<unsigned char> packed(fastlz::maxCompressedSize(size));
    // The spare byte lets a round trip that yields too much show up as a wrong length, and keeps
    // the buffer non-empty for empty input.
    std::vector<unsigned char> back(size + 1);
    for (int level = 1; level <= 2; ++level) {
        const long p = fastlz::compressLevel(level, data, size, packed.data(), packed.size());
        if (p < 0)
            abort(); // the bound always suffices
        // Only the p bytes just packed are read, so what level 1 left in the shared buffer cannot
        // affect level 2.
        const long b = fastlz::decompress(packed.data(), static_cast<size_t>(p), back.data(), back.size());
        if (b != static_cast<long>(size) || (size && std::memcmp(back.data(), data, size) != 0))
            abort();
    }
    return 0;
}

int fuzzNavGeometryText(const uint8_t* data, size_t size)
{
    NavGeometryData geometry;
    geometry.parse(reinterpret_cast<const char*>(data), size);
    // The count must stay in range even for text that does not parse, so the result of parsing is
    // not consulted.
    if (geometry.connectionCount < 0 || geometry.connectionCount > NavGeometryData::kMaxConnections)
        abort();
    return 0;
}
