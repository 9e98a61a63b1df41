// The bases of the actions that animate the grid of a NodeGrid, and the two instant actions
// that manage that grid.
//
//   GridAction         – installs a fresh grid of its own size on the NodeGrid it starts on
//                        (or continues on the grid there when that grid is marked for reuse)
//   Grid3DAction       – works on a continuous grid (Grid3D): vertices
//   TiledGrid3DAction  – works on a grid of separate tiles (TiledGrid3D): tile corners
//   StopGrid           – switches the node's grid off
//   ReuseGrid          – lets the next grid actions continue from the deformed grid
//
// The grid stays on the node, active, after the action ends: its last frame stays visible until
// StopGrid or the next grid action. A target that is not a NodeGrid is left alone.
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class GridBase;
class Grid3D;
class NodeGrid;
class TiledGrid3D;
struct TileQuad;

class GridAction : public ActionInterval {
public:
    const Size& getGridSize() const { return _gridSize; }

    GridAction* clone() const override { return nullptr; }
    // This action played from its end back to its start.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;

    // The grid this action animates (null in the base).
    virtual GridBase* getGrid() { return nullptr; }

    // Refuses grid sizes that are not whole, non-negative numbers of columns and rows.
    bool initWithDuration(float duration, const Size& gridSize);

public:
    GridAction() = default;

protected:
    // Whether grid is of the kind this action works on.
    virtual bool acceptsGrid(const GridBase* grid) const;
    // The grid on the target node (null without a NodeGrid target).
    GridBase* targetGrid() const;

    Size _gridSize;
    NodeGrid* _gridNodeTarget = nullptr; // not retained: the action manager keeps it alive
};

class Grid3DAction : public GridAction {
public:
    // A Grid3D of the action's size over the NodeGrid's grid rect.
    GridBase* getGrid() override;
    Rect getGridRect() const;
    // The grid point (x, y) of the grid on the target; outside the grid, or without one, the
    // base reads as zero and a write is ignored.
    Vec3 baseVertexAt(const Vec2& position) const;
    Vec3 vertexAt(const Vec2& position) const;
    void setVertexAt(const Vec2& position, const Vec3& vertex);

protected:
    bool acceptsGrid(const GridBase* grid) const override;
    Grid3D* grid3D() const;
};

class TiledGrid3DAction : public GridAction {
public:
    // A TiledGrid3D of the action's size over the NodeGrid's grid rect.
    GridBase* getGrid() override;
    TileQuad baseTileAt(const Vec2& position) const;
    TileQuad tileAt(const Vec2& position) const;
    void setTileAt(const Vec2& position, const TileQuad& coords);

protected:
    bool acceptsGrid(const GridBase* grid) const override;
    TiledGrid3D* tiledGrid() const;
    // The step of the grid on the target ((0, 0) without one).
    Vec2 gridStep() const;
};

// The effects that swing a number of times with an amplitude, which a rate scales.
template <class Base>
class GridWaveEffect : public Base {
public:
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) { _amplitudeRate = amplitudeRate; }

protected:
    bool initWaves(float duration, const Size& gridSize, unsigned int waves, float amplitude)
    {
        if (!GridAction::initWithDuration(duration, gridSize))
            return false;
        _waves = waves;
        _amplitude = amplitude;
        _amplitudeRate = 1.f;
        return true;
    }
    // The angle the waves have run through at time: waves full turns over the duration.
    float wavePhase(float time) const { return time * 3.1415927f * static_cast<float>(_waves) * 2.f; }
    // The amplitude, scaled by the rate, times value.
    float swing(float value) const { return _amplitudeRate * (_amplitude * value); }

    unsigned int _waves = 0;
    float _amplitude = 0.f;
    float _amplitudeRate = 1.f;
};

class StopGrid : public ActionInstant {
public:
    static StopGrid* create();

    StopGrid* clone() const override;
    StopGrid* reverse() const override;
    void startWithTarget(Node* target) override;

public:
    StopGrid() = default;

protected:
    NodeGrid* _gridNodeTarget = nullptr; // not retained
};

class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);

    ReuseGrid* clone() const override;
    ReuseGrid* reverse() const override;
    void startWithTarget(Node* target) override;

    bool initWithTimes(int times);

public:
    ReuseGrid() = default;

protected:
    NodeGrid* _gridNodeTarget = nullptr; // not retained
    int _times = 0;
};

} // namespace rook
