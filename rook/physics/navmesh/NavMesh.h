// The navigation world of one scene: a pre-built tiled navigation mesh (file below) with the
// off-mesh connections of a geometry settings text, the Detour objects that answer path and
// crowd questions (the mesh, a query object of 2048 nodes, a crowd of at most 128 agents, a
// tile cache that carves temporary obstacles into the mesh), the agents and obstacles
// registered with it (fixed slot lists, reused lowest first, each occupied slot retained),
// stepped once per frame, and a debug picture.
//
// Navigation mesh file (little-endian): magic 0x54534554, version 1, tile count, the mesh
// parameters (origin, tile width and height, maximum tiles and polygons per tile), the tile
// cache parameters (origin, cell size and height, width, height, walkable height, radius and
// climb, maximum simplification error, maximum tiles and obstacles), then per tile: tile
// reference, data size and that many bytes of a compressed tile layer. Reading stops at the
// first record with a zero reference or size, or one reaching past the end.
//
// Geometry settings text: rows "c sx sy sz ex ey ez radius bidirectional area flags" give the
// off-mesh connections (at most 256); other rows are ignored.
//
// A scene holds one navigation mesh (Scene::setNavMesh), updates it after its physics worlds
// and has it queue its debug picture while its debug camera renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Ref.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;

namespace rook {

class FastLZCompressor;
class LinearAllocator;
class MeshProcess;
class NavMeshAgent;
class NavMeshDebugDraw;
class NavMeshObstacle;
class Renderer;
struct NavGeometryData;

class NavMesh : public Ref {
public:
    static constexpr int kMaxAgents = 128;
    static constexpr int kMaxSearchNodes = 2048;
    static constexpr int kScratchBytes = 32000;
    static constexpr int32_t kFileMagic = 0x54534554;
    static constexpr int32_t kFileVersion = 1;

    // Loaded, or null when either file is missing, empty or damaged.
    static NavMesh* create(const std::string& navFilePath, const std::string& geomFilePath);

    // An empty navigation mesh: nothing loaded, no agent or obstacle slots.
    NavMesh();
    ~NavMesh() override;

    // Steps agents, obstacles, the crowd and the tile cache.
    void update(float dt);
    // When enabled, rebuilds the debug picture and queues it.
    void debugDraw(Renderer* renderer);
    void setDebugDrawEnable(bool enable) { _debugDrawEnabled = enable; }
    bool isDebugDrawEnabled() const { return _debugDrawEnabled; }

    // A full list (or an empty mesh) refuses silently; removing what is not there does nothing.
    void addNavMeshAgent(NavMeshAgent* agent);
    void removeNavMeshAgent(NavMeshAgent* agent);
    void addNavMeshObstacle(NavMeshObstacle* obstacle);
    void removeNavMeshObstacle(NavMeshObstacle* obstacle);

    const std::vector<NavMeshAgent*>& getAgents() const { return _agentList; }
    const std::vector<NavMeshObstacle*>& getObstacles() const { return _obstacleList; }
    const NavGeometryData* getGeometry() const { return _geometry; }
    NavMeshDebugDraw* getDebugDrawer() const { return _debugDraw; }
    dtNavMesh* getDetourNavMesh() const { return _navMesh; }
    dtNavMeshQuery* getNavMeshQuery() const { return _navMeshQuery; }
    dtCrowd* getCrowd() const { return _crowd; }
    dtTileCache* getTileCache() const { return _tileCache; }
    const LinearAllocator* getAllocator() const { return _allocator; }
    const std::string& getNavFilePath() const { return _navFilePath; }
    const std::string& getGeomFilePath() const { return _geomFilePath; }

private:
    bool loadGeomFile();
    bool loadNavMeshFile();
    void drawObstacles();
    void drawAgents();
    void drawOffMeshConnections();

    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _navMeshQuery = nullptr;
    dtCrowd* _crowd = nullptr;
    dtTileCache* _tileCache = nullptr;
    LinearAllocator* _allocator = nullptr;
    FastLZCompressor* _compressor = nullptr;
    MeshProcess* _meshProcess = nullptr;
    NavGeometryData* _geometry = nullptr;
    std::vector<NavMeshAgent*> _agentList;
    std::vector<NavMeshObstacle*> _obstacleList;
    NavMeshDebugDraw* _debugDraw = nullptr; // made with the mesh, so the heavy header stays out
    std::string _navFilePath;
    std::string _geomFilePath;
    bool _debugDrawEnabled = false;
};

} // namespace rook
