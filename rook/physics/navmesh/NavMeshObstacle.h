// A component that makes its node a temporary cylindrical obstacle in its scene's navigation
// mesh: the mesh's tile cache carves the cylinder out of the walkable surface so that agents
// path around it. It registers itself when its node enters a running scene with a navigation
// mesh; each frame it pushes its node's world position into the tile cache (an obstacle that
// moved or changed size is removed and added again) or pulls the tile cache's obstacle back
// into the node, as its sync flag says. The tile cache applies additions and removals over
// its next updates. The obstacle keeps the sizes it was given; what it hands the tile cache is
// bounded by the mesh's reach (see Reach).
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
    // Tile cache to node: the position (in the parent's space); the sizes stay as given.
    void syncToNode();

    // What of the world a tile cache's obstacles can carve: the box around its tile layers and
    // the sizes of its tiles and cells. The tile cache walks every tile column a cylinder's
    // radius spans, stored or not, and casts its cells to int, so a radius or height far beyond
    // the mesh never ended (2^31 was 9e16 columns at each addition) or carved nothing (3e38
    // overflowed). A cylinder wider or taller than the reach's span (twice the layers' diagonal,
    // at least kSpanTiles tiles) is handed as one that carves the same of the layers: nothing
    // when it reaches none of them, one wide to their farthest corner when it stands within the
    // span, and when it stands farther out, the widest cylinder inside it whose axis is within
    // the span (which leaves at most a sliver of its rim, under a tenth of the diagonal, uncarved);
    // its foot and top are cut to just under and over the layers.
    struct Reach {
        static constexpr float kSpanTiles = 128;

        float bmin[3] = {0, 0, 0};
        float bmax[3] = {0, 0, 0};
        float tileWidth = 0; // the longer side of a tile
        float cellSize = 0;
        float cellHeight = 0;

        static Reach of(const dtTileCache& tileCache);
        // The cylinder (foot position, radius, height) the tile cache takes for the given one.
        void bound(float pos[3], float& radius, float& height) const;
    };

    // What the navigation mesh calls.
    void addToTileCache(dtTileCache* tileCache);
    void removeFromTileCache(dtTileCache* tileCache);
    // Leaves a tile cache that is being destroyed, without calling it.
    void forgetTileCache();
    void syncBeforeStep(float dt);
    void syncAfterStep(float dt);
    uint32_t getId() const { return _obstacleId; }

private:
    // Hands the cylinder at the node's world position to the tile cache, bounded by the reach.
    void place();

    float _radius = 0;
    float _height = 0;
    int _syncFlag = SyncBoth;
    uint32_t _obstacleId = kNoObstacle;
    dtTileCache* _tileCache = nullptr;
    Reach _reach;
    // What the tile cache's obstacle was made from: the node's world position and the sizes.
    float _placedAt[3] = {0, 0, 0};
    float _placedRadius = 0;
    float _placedHeight = 0;
};

} // namespace rook
