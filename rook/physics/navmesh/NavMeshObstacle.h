// A component that makes its node a temporary cylindrical obstacle in its scene's navigation
// mesh: the mesh's tile cache carves the cylinder out of the walkable surface so that agents
// path around it. It registers itself when its node enters a running scene with a navigation
// mesh; each frame it pushes its node's world position into the tile cache (an obstacle that
// moved or changed size is removed and added again) or pulls the tile cache's obstacle back
// into the node, as its sync flag says. The tile cache applies additions and removals over
// its next updates.
#pragma once

#include <cstdint>
#include <string>

#include "rook/scene/Component.h"

class dtTileCache;

namespace rook {

class NavMeshObstacle : public Component {
public:
    enum NavMeshObstacleSyncFlag {
        SyncNone = 0,
        SyncNodeToObstacle = 1,
        SyncObstacleToNode = 2,
        SyncBoth = SyncNodeToObstacle | SyncObstacleToNode,
    };
    static constexpr uint32_t kNoObstacle = 0xFFFFFFFFu;

    static NavMeshObstacle* create(float radius, float height);
    static const std::string& getNavMeshObstacleComponentName();

    NavMeshObstacle();
    ~NavMeshObstacle() override;

    bool initWith(float radius, float height);
    void onEnter() override;
    void onExit() override;

    float getRadius() const { return _radius; }
    float getHeight() const { return _height; }
    void setSyncFlag(int flag) { _syncFlag = flag; }
    int getSyncFlag() const { return _syncFlag; }

    // Node to tile cache: re-added when the node's world position or the sizes changed.
    void syncToObstacle();
    // Tile cache to node: position (in the parent's space) and sizes.
    void syncToNode();

    // What the navigation mesh calls.
    void addToTileCache(dtTileCache* tileCache);
    void removeFromTileCache(dtTileCache* tileCache);
    // Leaves a tile cache that is being destroyed, without calling it.
    void forgetTileCache();
    void syncBeforeStep(float dt);
    void syncAfterStep(float dt);
    uint32_t getId() const { return _obstacleId; }

private:
    float _radius = 0;
    float _height = 0;
    int _syncFlag = SyncBoth;
    uint32_t _obstacleId = kNoObstacle;
    dtTileCache* _tileCache = nullptr;
};

} // namespace rook
