// A node of the terrain's quad tree over the chunks: boxes for culling against the camera and
// the drawing order.
#pragma once

#include "rook/3d/AABB.h"
#include "rook/foundation/math/Mat4.h"

namespace rook {

class Camera;
class Terrain;
class TerrainChunk;

class TerrainQuadNode {
public:
    TerrainQuadNode(int x, int y, int width, int height, Terrain* terrain);
    ~TerrainQuadNode();

    void updateWorldBoxes(const Mat4& worldTransform);
    void setNeedDraw(bool needDraw);
    void cullAgainstCamera(const Camera* camera);
    void drawVisible();
    bool needDraw() const { return _needDraw; }
    const AABB& getWorldBox() const { return _worldSpaceAABB; }
    bool isLeaf() const { return _isTerminal; }
    TerrainChunk* getChunk() const { return _chunk; }

private:
    TerrainQuadNode* _tl = nullptr;
    TerrainQuadNode* _tr = nullptr;
    TerrainQuadNode* _bl = nullptr;
    TerrainQuadNode* _br = nullptr;
    bool _isTerminal = false;
    TerrainChunk* _chunk = nullptr;
    TerrainQuadNode* _parent = nullptr;
    AABB _localAABB;
    AABB _worldSpaceAABB;
    bool _needDraw = true;
};

} // namespace rook
