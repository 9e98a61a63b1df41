#include "rook/physics/navmesh/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <DebugDraw.h>
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourDebugDraw.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "rook/foundation/Data.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/physics/navmesh/NavMeshDebugDraw.h"
#include "rook/physics/navmesh/NavMeshObstacle.h"
#include "rook/physics/navmesh/NavMeshUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

constexpr size_t kHeaderSize = 92;

// The file header, read field by field (little-endian, as the machine).
struct FileHeader {
    int32_t magic;
    int32_t version;
    int32_t tileCount;
    dtNavMeshParams meshParams;
    dtTileCacheParams cacheParams;
};
static_assert(sizeof(dtNavMeshParams) == 28 && sizeof(dtTileCacheParams) == 52, "file records are packed");

template <typename T>
T readAt(const unsigned char* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Sizes in world units that a level can have: Detour turns them into cell counts.
bool worldSize(float v, float lo) { return std::isfinite(v) && v >= lo && v <= 1e4f; }

// The walkable radius becomes the crowd's largest agent radius. Its proximity grid has cells of
// three times it (0 fails Detour's assertion, and a tiny one makes every update walk millions of
// cells around each agent), and an agent's polygon is looked for in a box of twice it, tile by
// tile: a radius of thousands of tiles makes each look-up walk millions of them. A level's agent
// is at least as wide as a cell can be, and a few tiles at most.
bool usableRadius(float radius, const dtNavMeshParams& m)
{
    constexpr float kMaxTilesAcross = 8;
    return worldSize(radius, 1e-3f) && radius <= kMaxTilesAcross * std::min(m.tileWidth, m.tileHeight);
}

// Parameters Detour can be given safely: a failed initialisation with some of these out of
// range leaves objects that crash when freed, and tile building divides by cell counts made
// from the sizes; values beyond these make no sense for a level.
bool usableParams(const FileHeader& h)
{
    constexpr int kMaxTiles = 1 << 16;
    const dtNavMeshParams& m = h.meshParams;
    const dtTileCacheParams& c = h.cacheParams;
    auto bits = [](int n) {
        int b = 0;
        while ((1 << b) < n)
            ++b;
        return b;
    };
    return finite3(m.orig) && worldSize(m.tileWidth, 1e-3f) && worldSize(m.tileHeight, 1e-3f) && m.maxTiles > 0 &&
           m.maxTiles <= kMaxTiles && m.maxPolys > 0 && m.maxPolys <= (1 << 22) &&
           bits(m.maxTiles) + bits(m.maxPolys) <= 22 && finite3(c.orig) && worldSize(c.cs, 1e-3f) &&
           worldSize(c.ch, 1e-3f) && c.width > 0 && c.width < 256 && c.height > 0 && c.height < 256 &&
           worldSize(c.walkableHeight, 0) && worldSize(c.walkableClimb, 0) && usableRadius(c.walkableRadius, m) &&
           worldSize(c.maxSimplificationError, 0) && c.maxTiles > 0 && c.maxTiles <= kMaxTiles &&
           c.maxObstacles >= 0 && c.maxObstacles <= 65535;
}

// A compressed tile opens with its layer header, uncompressed; its grids follow, compressed:
// heights, areas and neighbour connections. Detour builds the tile from them as they stand (a
// layer of width 0, or a connection to a cell that cannot be walked, makes it divide by zero),
// so a tile is checked here first: header ranges, the grids' size, and every connection of a
// walkable cell leading to a walkable cell inside the layer.
bool usableLayer(const unsigned char* data, size_t size, const dtTileCacheParams& params,
                 FastLZCompressor& compressor)
{
    dtTileCacheLayerHeader h;
    const size_t headerSize = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtTileCacheLayerHeader))));
    if (size <= headerSize)
        return false;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION || h.tlayer < 0 || h.width == 0 ||
        h.height == 0 || h.minx > h.maxx || h.maxx >= h.width || h.miny > h.maxy || h.maxy >= h.height ||
        h.hmin > h.hmax || !finite3(h.bmin) || !finite3(h.bmax) || h.width > params.width + 2 * 127 ||
        h.height > params.height + 2 * 127)
        return false;
    const int w = h.width;
    const int cells = w * h.height;
    std::vector<unsigned char> grids(static_cast<size_t>(cells) * 3);
    int produced = 0;
    if (dtStatusFailed(compressor.decompress(data + headerSize, static_cast<int>(size - headerSize), grids.data(),
                                             static_cast<int>(grids.size()), &produced)) ||
        produced != cells * 3)
        return false;
    const unsigned char* areas = grids.data() + cells;
    const unsigned char* cons = grids.data() + 2 * cells;
    static const int dx[4] = {-1, 0, 1, 0};
    static const int dy[4] = {0, 1, 0, -1};
    for (int y = 0; y < h.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            if (areas[i] == DT_TILECACHE_NULL_AREA) {
                if (cons[i] & 0x0f)
                    return false;
                continue;
            }
            for (int d = 0; d < 4; ++d) {
                if (!(cons[i] & (1 << d)))
                    continue;
                const int nx = x + dx[d];
                const int ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h.height || areas[nx + ny * w] == DT_TILECACHE_NULL_AREA)
                    return false;
            }
        }
    }
    return true;
}

// The scene's use of its navigation mesh.
const Scene::NavMeshHooks kSceneHooks = {
    [](NavMesh* navMesh) -> Ref* { return navMesh; },
    [](NavMesh* navMesh, float dt) { navMesh->update(dt); },
    [](NavMesh* navMesh, Renderer* renderer) { navMesh->debugDraw(renderer); },
};
const bool kSceneHooksInstalled = (Scene::setNavMeshHooks(&kSceneHooks), true);

// Colours of the agents' target states (the crowd's move-request states), alpha given.
unsigned int targetStateColor(unsigned char state, int alpha)
{
    switch (state) {
    case DT_CROWDAGENT_TARGET_FAILED:
        return duRGBA(255, 32, 16, alpha);
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        return duRGBA(208, 192, 224, alpha);
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        return duRGBA(173, 109, 237, alpha);
    case DT_CROWDAGENT_TARGET_VELOCITY:
        return duRGBA(141, 237, 109, alpha);
    default:
        return duRGBA(220, 220, 220, alpha);
    }
}

unsigned int obstacleStateColor(unsigned char state)
{
    switch (state) {
    case DT_OBSTACLE_PROCESSING:
        return duRGBA(255, 255, 0, 128);
    case DT_OBSTACLE_PROCESSED:
        return duRGBA(255, 192, 0, 192);
    case DT_OBSTACLE_REMOVING:
        return duRGBA(220, 0, 0, 128);
    default:
        return duRGBA(0, 0, 0, 0);
    }
}

// Puts the item in the first free slot (retained) after attaching it; nothing when it is
// already listed (a second crowd agent or obstacle would be lost to it) or no slot is free.
template <typename T, typename Attach>
void addToSlot(std::vector<T*>& list, T* item, const Attach& attach)
{
    if (!item || std::find(list.begin(), list.end(), item) != list.end())
        return;
    const auto slot = std::find(list.begin(), list.end(), nullptr);
    if (slot == list.end())
        return;
    attach(item);
    item->retain();
    *slot = item;
}

template <typename T, typename Detach>
void removeFromSlot(std::vector<T*>& list, T* item, const Detach& detach)
{
    const auto slot = item ? std::find(list.begin(), list.end(), item) : list.end();
    if (slot == list.end())
        return;
    detach(item);
    *slot = nullptr;
    item->release();
}

} // namespace

NavMesh* NavMesh::create(const std::string& navFilePath, const std::string& geomFilePath)
{
    (void)kSceneHooksInstalled;
    auto* navMesh = new (std::nothrow) NavMesh();
    if (!navMesh)
        return nullptr;
    navMesh->_navFilePath = navFilePath;
    navMesh->_geomFilePath = geomFilePath;
    if (navMesh->loadGeomFile() && navMesh->loadNavMeshFile()) {
        navMesh->autorelease();
        return navMesh;
    }
    delete navMesh;
    return nullptr;
}

NavMesh::NavMesh() : _debugDraw(new NavMeshDebugDraw()) {}

NavMesh::~NavMesh()
{
    // The agents and obstacles may outlive the mesh: they forget the crowd and the tile cache
    // before those go, so that nothing of theirs points at freed memory.
    for (NavMeshAgent*& agent : _agentList) {
        if (agent) {
            agent->forgetCrowd();
            agent->release();
            agent = nullptr;
        }
    }
    _agentList.clear();
    for (NavMeshObstacle*& obstacle : _obstacleList) {
        if (obstacle) {
            obstacle->forgetTileCache();
            obstacle->release();
            obstacle = nullptr;
        }
    }
    _obstacleList.clear();

    dtFreeTileCache(_tileCache);
    dtFreeCrowd(_crowd);
    dtFreeNavMesh(_navMesh);
    dtFreeNavMeshQuery(_navMeshQuery);
    delete _allocator;
    delete _compressor;
    delete _meshProcess;
    delete _geometry;
    delete _debugDraw;
}

bool NavMesh::loadGeomFile()
{
    const Data data = FileUtils::getInstance()->getDataFromFile(_geomFilePath);
    if (data.isNull())
        return false;
    delete _geometry;
    _geometry = new NavGeometryData();
    _geometry->parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    return true;
}

bool NavMesh::loadNavMeshFile()
{
    const Data data = FileUtils::getInstance()->getDataFromFile(_navFilePath);
    if (data.isNull() || static_cast<size_t>(data.getSize()) < kHeaderSize)
        return false;
    const unsigned char* bytes = data.getBytes();
    const size_t size = static_cast<size_t>(data.getSize());
    FileHeader header;
    header.magic = readAt<int32_t>(bytes, 0);
    header.version = readAt<int32_t>(bytes, 4);
    header.tileCount = readAt<int32_t>(bytes, 8);
    header.meshParams = readAt<dtNavMeshParams>(bytes, 12);
    header.cacheParams = readAt<dtTileCacheParams>(bytes, 40);
    if (header.magic != kFileMagic || header.version != kFileVersion)
        return false;
    if (!usableParams(header))
        return false;

    _navMesh = dtAllocNavMesh();
    if (!_navMesh || dtStatusFailed(_navMesh->init(&header.meshParams)))
        return false;

    _tileCache = dtAllocTileCache();
    if (!_tileCache)
        return false;
    _allocator = new LinearAllocator(kScratchBytes);
    _compressor = new FastLZCompressor();
    _meshProcess = new MeshProcess(_geometry);
    if (dtStatusFailed(_tileCache->init(&header.cacheParams, _allocator, _compressor, _meshProcess)))
        return false;

    size_t offset = kHeaderSize;
    for (int i = 0; i < header.tileCount; ++i) {
        if (size - offset < 8)
            break;
        const uint32_t tileRef = readAt<uint32_t>(bytes, offset);
        const int32_t dataSize = readAt<int32_t>(bytes, offset + 4);
        if (tileRef == 0 || dataSize <= 0 || static_cast<size_t>(dataSize) > size - offset - 8)
            break;
        if (!usableLayer(bytes + offset + 8, static_cast<size_t>(dataSize), header.cacheParams, *_compressor)) {
            offset += 8 + static_cast<size_t>(dataSize);
            continue;
        }
        auto* tileData = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(dataSize), DT_ALLOC_PERM));
        if (!tileData)
            break;
        std::memcpy(tileData, bytes + offset + 8, static_cast<size_t>(dataSize));
        dtCompressedTileRef ref = 0;
        // A tile the cache refuses stays ours to free.
        if (dtStatusFailed(_tileCache->addTile(tileData, dataSize, DT_COMPRESSEDTILE_FREE_DATA, &ref)))
            dtFree(tileData);
        if (ref)
            _tileCache->buildNavMeshTile(ref, _navMesh);
        offset += 8 + static_cast<size_t>(dataSize);
    }

    _crowd = dtAllocCrowd();
    if (!_crowd || !_crowd->init(kMaxAgents, header.cacheParams.walkableRadius, _navMesh))
        return false;
    _navMeshQuery = dtAllocNavMeshQuery();
    if (!_navMeshQuery || dtStatusFailed(_navMeshQuery->init(_navMesh, kMaxSearchNodes)))
        return false;

    _agentList.assign(kMaxAgents, nullptr);
    _obstacleList.assign(static_cast<size_t>(header.cacheParams.maxObstacles), nullptr);
    return true;
}

void NavMesh::update(float dt)
{
    // Move callbacks run script code, which may remove agents (their nodes leave the scene) or
    // take this mesh from its scene: each agent, and the mesh, stay alive through their step.
    retain();
    for (NavMeshAgent* agent : _agentList) {
        if (agent) {
            agent->retain();
            agent->syncBeforeStep(dt);
            agent->release();
        }
    }
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle)
            obstacle->syncBeforeStep(dt);
    if (_crowd)
        _crowd->update(dt, nullptr);
    if (_tileCache)
        _tileCache->update(dt, _navMesh);
    for (NavMeshAgent* agent : _agentList)
        if (agent)
            agent->syncAfterStep(dt);
    for (NavMeshObstacle* obstacle : _obstacleList)
        if (obstacle)
            obstacle->syncAfterStep(dt);
    release();
}

void NavMesh::addNavMeshAgent(NavMeshAgent* agent)
{
    addToSlot(_agentList, agent, [this](NavMeshAgent* a) {
        a->addToCrowd(_crowd);
        a->setNavMeshQuery(_navMeshQuery);
    });
}

void NavMesh::removeNavMeshAgent(NavMeshAgent* agent)
{
    removeFromSlot(_agentList, agent, [this](NavMeshAgent* a) {
        a->removeFromCrowd(_crowd);
        a->setNavMeshQuery(nullptr);
    });
}

void NavMesh::addNavMeshObstacle(NavMeshObstacle* obstacle)
{
    addToSlot(_obstacleList, obstacle, [this](NavMeshObstacle* o) { o->addToTileCache(_tileCache); });
}

void NavMesh::removeNavMeshObstacle(NavMeshObstacle* obstacle)
{
    removeFromSlot(_obstacleList, obstacle, [this](NavMeshObstacle* o) { o->removeFromTileCache(_tileCache); });
}

void NavMesh::debugDraw(Renderer* renderer)
{
    if (!_debugDrawEnabled)
        return;
    _debugDraw->clear();
    drawObstacles();
    _debugDraw->depthMask(false);
    if (_navMesh && _navMeshQuery)
        duDebugDrawNavMeshWithClosedList(_debugDraw, *_navMesh, *_navMeshQuery,
                                         DU_DRAWNAVMESH_OFFMESHCONS | DU_DRAWNAVMESH_CLOSEDLIST);
    drawAgents();
    drawOffMeshConnections();
    _debugDraw->depthMask(true);
    _debugDraw->draw(renderer);
}

void NavMesh::drawObstacles()
{
    if (!_tileCache)
        return;
    for (NavMeshObstacle* obstacle : _obstacleList) {
        if (!obstacle)
            continue;
        const dtTileCacheObstacle* ob = _tileCache->getObstacleByRef(obstacle->getId());
        if (!ob || ob->state == DT_OBSTACLE_EMPTY)
            continue;
        float bmin[3];
        float bmax[3];
        _tileCache->getObstacleBounds(ob, bmin, bmax);
        const unsigned int color = obstacleStateColor(ob->state);
        duDebugDrawCylinder(_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], color);
        duDebugDrawCylinderWire(_debugDraw, bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], duDarkenCol(color),
                                2.0f);
    }
}

void NavMesh::drawAgents()
{
    if (!_crowd)
        return;
    for (NavMeshAgent* agent : _agentList) {
        if (!agent || agent->getId() < 0)
            continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getId());
        if (!ag)
            continue;
        const float* p = ag->npos;
        const float r = agent->getParam().radius;
        const float h = agent->getParam().height;
        duDebugDrawCircle(_debugDraw, p[0], p[1], p[2], r, duRGBA(0, 0, 0, 32), 2.0f);
        duDebugDrawCylinder(_debugDraw, p[0] - r, p[1] + r * 0.1f, p[2] - r, p[0] + r, p[1] + h, p[2] + r,
                            targetStateColor(ag->targetState, 128));
    }
    for (NavMeshAgent* agent : _agentList) {
        if (!agent || agent->getId() < 0)
            continue;
        const dtCrowdAgent* ag = _crowd->getAgent(agent->getId());
        if (!ag)
            continue;
        const float* p = ag->npos;
        const float r = ag->params.radius;
        const float h = ag->params.height;
        duDebugDrawCircle(_debugDraw, p[0], p[1] + h, p[2], r, targetStateColor(ag->targetState, 192), 2.0f);
        duDebugDrawArrow(_debugDraw, p[0], p[1] + h, p[2], p[0] + ag->vel[0], p[1] + h + ag->vel[1], p[2] + ag->vel[2],
                         0.0f, 0.4f, duRGBA(0, 0, 0, 160), 2.0f);
    }
}

void NavMesh::drawOffMeshConnections()
{
    if (!_geometry)
        return;
    const unsigned int tick = duRGBA(0, 0, 0, 64);
    _debugDraw->begin(DU_DRAW_LINES, 2.0f);
    for (int i = 0; i < _geometry->connectionCount; ++i) {
        const float* v = &_geometry->connectionVerts[i * 6];
        const float radius = _geometry->connectionRadii[i];
        _debugDraw->vertex(v[0], v[1], v[2], tick);
        _debugDraw->vertex(v[0], v[1] + 0.2f, v[2], tick);
        _debugDraw->vertex(v[3], v[4], v[5], tick);
        _debugDraw->vertex(v[3], v[4] + 0.2f, v[5], tick);
        duAppendCircle(_debugDraw, v[0], v[1] + 0.1f, v[2], radius, tick);
        duAppendCircle(_debugDraw, v[3], v[4] + 0.1f, v[5], radius, tick);
        duAppendArc(_debugDraw, v[0], v[1], v[2], v[3], v[4], v[5], 0.25f,
                    (_geometry->connectionDirs[i] & 1) ? 0.6f : 0.0f, 0.6f, duRGBA(192, 0, 128, 192));
    }
    _debugDraw->end();
}

} // namespace rook
