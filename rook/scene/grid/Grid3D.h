// A continuous grid: neighbouring cells share their corner vertices, so moving a vertex bends
// the picture around it (waves, ripples, lenses, page curls).
#pragma once

#include "rook/foundation/math/Vec3.h"
#include "rook/scene/grid/GridBase.h"

namespace rook {

class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, const Rect& rect);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    Grid3D() = default;

    // Grid point (pos.x, pos.y), 0 <= x <= columns, 0 <= y <= rows. Outside the grid the base
    // and drawn vertices read as zero and a write is ignored.
    Vec3 baseVertexAt(const Vec2& pos) const;
    Vec3 vertexAt(const Vec2& pos) const;
    void setVertexAt(const Vec2& pos, const Vec3& vertex);

    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool needDepthTest) { _needDepthTestForBlit = needDepthTest; }

    void beforeBlit() override;
    void afterBlit() override;
    void blit() override;
    void reuse() override { reuseMesh(); }
    void calculateVertexPoints() override;

protected:
    bool fitsIndexRange(int columns, int rows) const override;
    // Index of grid point pos, or -1 outside the grid.
    long pointIndex(const Vec2& pos) const;

    bool _needDepthTestForBlit = false;
    bool _oldDepthTestValue = false;
    bool _oldDepthWriteValue = false;
};

} // namespace rook
