/*
 * Keeps a cylinder in Detour's tile cache matched to a node's world position. On joining a cache,
 * Reach::of() measures the space its tiles span; place() then reads the node, has Reach::bound()
 * trim oversized cylinders and adds the result. A placed cylinder is not moved: syncToObstacle()
 * removes it and places a new one when the node or the size has changed. The _placed fields
 * remember what was last asked for and serve both that comparison and syncToNode().
 */
#include "rook/physics/navmesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>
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
    // An obstacle that already holds a reference is not registered again.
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

// Joins the boxes of all loaded layers. With no layer loaded both corners stay at the cache's
// origin, leaving a box without volume.
NavMeshObstacle::Reach NavMeshObstacle::Reach::of(const dtTileCache& tileCache)
{
    const dtTileCacheParams& params = *tileCache.getParams();
    Reach reach;
    std::copy(params.orig, params.orig + 3, reach.bmin);
    std::copy(params.orig, params.orig + 3, reach.bmax);
    bool first = true;
    for (int i = 0; i < tileCache.getTileCount(); ++i) {
        // The count covers every tile slot, and a free slot has no header.
        const dtTileCacheLayerHeader* header = tileCache.getTile(i)->header;
        if (!header)
            continue;
        // A layer's cells stand up to 255 cell heights over its foot, whatever its box says.
        const float top[3] = {header->bmax[0], header->bmin[1] + 255 * params.ch, header->bmax[2]};
        for (int k = 0; k < 3; ++k) {
            reach.bmin[k] = first ? header->bmin[k] : std::min(reach.bmin[k], header->bmin[k]);
            reach.bmax[k] = first ? top[k] : std::max(reach.bmax[k], top[k]);
        }
        first = false;
    }
    reach.tileWidth = static_cast<float>(std::max(params.width, params.height)) * params.cs;
    reach.cellSize = params.cs;
    reach.cellHeight = params.ch;
    return reach;
}

// Replaces an oversized cylinder by a smaller one that serves the same tiles; a radius or height
// up to span is left as it is. The box diagonal is doubled for span, so a box 100 by 100 gives
// 282.8 unless the tile term is larger.
void NavMeshObstacle::Reach::bound(float pos[3], float& radius, float& height) const
{
    // In double: a cylinder standing far out is taken in by the difference of two large numbers.
    const double span = std::max(2 * std::hypot(double(bmax[0]) - bmin[0], double(bmax[2]) - bmin[2]),
                                 double(kSpanTiles) * tileWidth);
    if (radius > span) {
        const auto farthestCorner = [this](double x, double z) {
            return std::hypot(std::max(std::fabs(x - bmin[0]), std::fabs(x - bmax[0])),
                              std::max(std::fabs(z - bmin[2]), std::fabs(z - bmax[2])));
        };
        // Distance from the axis to the box along x, 0 when the axis stands within its range.
        const double nearX = std::max({double(bmin[0]) - pos[0], 0.0, double(pos[0]) - bmax[0]});
        const double nearZ = std::max({double(bmin[2]) - pos[2], 0.0, double(pos[2]) - bmax[2]});
        const double centreX = (double(bmin[0]) + bmax[0]) / 2;
        const double centreZ = (double(bmin[2]) + bmax[2]) / 2;
        const double out = std::hypot(pos[0] - centreX, pos[2] - centreZ);
        double r = radius;
        // The cylinder misses the box by more than a cell, so it shrinks to radius 0.
        if (r + cellSize < std::hypot(nearX, nearZ)) {
            r = 0;
        } else if (out > span) {
            // Drawn in along the line to the centre, its rim kept where it is on the far side.
            const double x = centreX + (pos[0] - centreX) * (span / out);
            const double z = centreZ + (pos[2] - centreZ) * (span / out);
            // With the box from 0 to 100 in x and z and span 282.8, a radius of 1000 at x 1050, z
            // 50 is 1000 from the centre. It moves to x 332.8 with radius 282.8, and its rim still
            // crosses z 50 at x 50.
            r -= out - span;
            pos[0] = static_cast<float>(x);
            pos[2] = static_cast<float>(z);
        }
        // A radius one cell past the farthest corner already covers the whole box, so anything
        // larger adds nothing.
        radius = static_cast<float>(std::min(r, farthestCorner(pos[0], pos[2]) + cellSize));
    }
    if (height > span) {
        // Cuts the cylinder to one cell below and above the box. With the box from 0 to 51 and
        // cells of 0.2, a foot at -1000 and height 2000 become -0.2 and 51.4. A cylinder wholly
        // above or below gets height 0.
        const double foot = std::max(double(pos[1]), double(bmin[1]) - cellHeight);
        const double top = std::min(double(pos[1]) + height, double(bmax[1]) + cellHeight);
        pos[1] = static_cast<float>(foot);
        height = static_cast<float>(std::max(top - foot, 0.0));
    }
}

void NavMeshObstacle::addToTileCache(dtTileCache* tileCache)
{
    _tileCache = tileCache;
    if (!tileCache)
        return;
    // Measured once on joining and needed by place(), so the tiles should be in the cache by now.
    _reach = Reach::of(*tileCache);
    place();
}

void NavMeshObstacle::place()
{
    const Vec3 p = navWorldPosition(_owner);
    // The untrimmed values are kept. Were the bounded ones stored, syncToObstacle() would find a
    // trimmed cylinder different at each step and place it again without end.
    _placedAt[0] = p.x;
    _placedAt[1] = p.y;
    _placedAt[2] = p.z;
    _placedRadius = _radius;
    _placedHeight = _height;
    float position[3] = {p.x, p.y, p.z};
    float radius = _radius;
    float height = _height;
    _reach.bound(position, radius, height);
    dtObstacleRef ref = 0;
    if (dtStatusSucceed(_tileCache->addObstacle(position, radius, height, &ref)))
        _obstacleId = ref;
}

void NavMeshObstacle::removeFromTileCache(dtTileCache* tileCache)
{
    if (tileCache && _obstacleId != kNoObstacle)
        tileCache->removeObstacle(_obstacleId);
    forgetTileCache();
}

// Makes no call into the cache, so it also suits one that is being destroyed.
void NavMeshObstacle::forgetTileCache()
{
    _tileCache = nullptr;
    _obstacleId = kNoObstacle;
}

void NavMeshObstacle::syncToObstacle()
{
    // Detour compares the salt inside the reference, so one whose slot has since been reused
    // yields null.
    if (!_tileCache || !_tileCache->getObstacleByRef(_obstacleId))
        return;
    const Vec3 p = navWorldPosition(_owner);
    // An exact comparison: a still node costs nothing, while the smallest move queues a removal
    // and an addition, and the tiles touched are rebuilt as the cache updates.
    if (p.x == _placedAt[0] && p.y == _placedAt[1] && p.z == _placedAt[2] && _radius == _placedRadius &&
        _height == _placedHeight)
        return;
    _tileCache->removeObstacle(_obstacleId);
    place();
}

void NavMeshObstacle::syncToNode()
{
    if (!_tileCache || !_owner || !_tileCache->getObstacleByRef(_obstacleId))
        return;
    // The recorded world position, not the trimmed one, converted to the parent's space. With both
    // sync flags set the node receives what it gave; with this direction alone it is held where
    // the obstacle was placed.
    Vec3 p(_placedAt[0], _placedAt[1], _placedAt[2]);
    if (const Node* parent = _owner->getParent())
        parent->getWorldToNodeTransform().transformPoint(&p);
    _owner->setPosition3D(p);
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
