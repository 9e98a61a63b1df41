#include "rook/physics/navmesh/NavMeshObstacle.h"

#include <new>

#include <DetourTileCache.h>

#include "rook/foundation/math/Mat4.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshUtils.h"
#include "rook/scene/Node.h"

namespace rook {

NavMeshObstacle* NavMeshObstacle::create(float radius, float height)
{
    auto* obstacle = new (std::nothrow) NavMeshObstacle();
    if (!obstacle)
        return nullptr;
    obstacle->initWith(radius, height);
    obstacle->autorelease();
    return obstacle;
}

const std::string& NavMeshObstacle::getNavMeshObstacleComponentName()
{
    static const std::string name = "___NavMeshObstacleComponent___";
    return name;
}

NavMeshObstacle::NavMeshObstacle() = default;

NavMeshObstacle::~NavMeshObstacle() = default;

bool NavMeshObstacle::initWith(float radius, float height)
{
    _radius = radius;
    _height = height;
    setName(getNavMeshObstacleComponentName());
    return true;
}

void NavMeshObstacle::onEnter()
{
    if (_obstacleId != kNoObstacle)
        return;
    Component::onEnter();
    if (NavMesh* navMesh = navMeshOfNode(_owner))
        navMesh->addNavMeshObstacle(this);
}

void NavMeshObstacle::onExit()
{
    if (_obstacleId == kNoObstacle)
        return;
    Component::onExit();
    if (NavMesh* navMesh = navMeshOfNode(_owner))
        navMesh->removeNavMeshObstacle(this);
}

void NavMeshObstacle::addToTileCache(dtTileCache* tileCache)
{
    _tileCache = tileCache;
    if (!tileCache)
        return;
    const Vec3 p = navWorldPosition(_owner);
    const float position[3] = {p.x, p.y, p.z};
    dtObstacleRef ref = 0;
    if (dtStatusSucceed(tileCache->addObstacle(position, _radius, _height, &ref)))
        _obstacleId = ref;
}

void NavMeshObstacle::removeFromTileCache(dtTileCache* tileCache)
{
    if (tileCache && _obstacleId != kNoObstacle)
        tileCache->removeObstacle(_obstacleId);
    forgetTileCache();
}

void NavMeshObstacle::forgetTileCache()
{
    _tileCache = nullptr;
    _obstacleId = kNoObstacle;
}

void NavMeshObstacle::syncToObstacle()
{
    if (!_tileCache)
        return;
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    if (!obstacle)
        return;
    const Vec3 p = navWorldPosition(_owner);
    const float* stored = obstacle->cylinder.pos;
    if (p.x == stored[0] && p.y == stored[1] && p.z == stored[2] && obstacle->cylinder.radius == _radius &&
        obstacle->cylinder.height == _height)
        return;
    _tileCache->removeObstacle(_obstacleId);
    const float position[3] = {p.x, p.y, p.z};
    dtObstacleRef ref = 0;
    if (dtStatusSucceed(_tileCache->addObstacle(position, _radius, _height, &ref)))
        _obstacleId = ref;
}

void NavMeshObstacle::syncToNode()
{
    if (!_tileCache || !_owner)
        return;
    const dtTileCacheObstacle* obstacle = _tileCache->getObstacleByRef(_obstacleId);
    if (!obstacle)
        return;
    Vec3 p(obstacle->cylinder.pos[0], obstacle->cylinder.pos[1], obstacle->cylinder.pos[2]);
    if (const Node* parent = _owner->getParent())
        parent->getWorldToNodeTransform().transformPoint(&p);
    _owner->setPosition3D(p);
    _radius = obstacle->cylinder.radius;
    _height = obstacle->cylinder.height;
}

void NavMeshObstacle::syncBeforeStep(float /*dt*/)
{
    if (_syncFlag & SyncNodeToObstacle)
        syncToObstacle();
}

void NavMeshObstacle::syncAfterStep(float /*dt*/)
{
    if (_syncFlag & SyncObstacleToNode)
        syncToNode();
}

} // namespace rook
