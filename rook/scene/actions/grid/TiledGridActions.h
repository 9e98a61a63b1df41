// Effects on a grid of separate tiles: each moves, lifts, shrinks, hides or shuffles whole
// tiles of the picture.
//
//   ShakyTiles3D       – every tile jitters by up to the range
//   ShatteredTiles3D   – the tiles are scattered once and stay so
//   ShuffleTiles       – every tile slides to its place in a shuffled order
//   FadeOutTRTiles     – tiles shrink away from the bottom-left towards the top-right;
//                        FadeOutBLTiles the other way, FadeOutUpTiles and FadeOutDownTiles by
//                        rows, shrinking in height only
//   TurnOffTiles       – tiles vanish one by one in a shuffled order
//   WavesTiles3D       – tiles rise and fall in diagonal waves
//   JumpTiles3D        – neighbouring tiles jump in opposite phases
//   SplitRows/SplitCols – alternate rows (columns) slide out to either side
//
// Tile number k stands for the tile (k / rows, k mod rows): tiles are numbered column by column.
// The random effects draw from rand(); the shuffles reseed it with their seed unless the seed
// is all ones.
#pragma once

#include <vector>

#include "rook/scene/actions/grid/GridAction.h"

namespace rook {

class ShakyTiles3D : public TiledGrid3DAction {
public:
    // A range of 0 leaves the tiles still.
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);

    ShakyTiles3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

protected:
    int _randrange = 0;
    bool _shakeZ = false;
};

class ShatteredTiles3D : public TiledGrid3DAction {
public:
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);

    ShatteredTiles3D* clone() const override;
    // Scatters the tiles at the first update only (of this object's life).
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);

protected:
    int _randrange = 0;
    bool _once = false;
    bool _shatterZ = false;
};

// Where a tile goes: its offset so far and the whole columns and rows to its new place.
struct TileMove {
    Vec2 position;
    Size delta;
};

class ShuffleTiles : public TiledGrid3DAction {
public:
    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);

    // The columns and rows from tile pos to its place in the shuffled order (zero outside the
    // grid or before the first start).
    Size getDelta(const Size& pos) const;

    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

protected:
    void shuffle(std::vector<unsigned int>& order) const;

    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::vector<unsigned int> _tilesOrder;
    std::vector<TileMove> _tiles;
};

class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);

    // How much of tile pos is shown at time: 0 hidden, below 1 shrunk, 1 or more whole.
    virtual float testFunc(const Size& pos, float time);
    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);
    virtual void transformTile(const Vec2& pos, float distance);

    FadeOutTRTiles* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize);
};

class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    FadeOutBLTiles* clone() const override;
};

class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    void transformTile(const Vec2& pos, float distance) override;
    FadeOutUpTiles* clone() const override;
};

class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& pos, float time) override;
    FadeOutDownTiles* clone() const override;
};

class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);

    void turnOnTile(const Vec2& pos);
    void turnOffTile(const Vec2& pos);

    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

protected:
    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::vector<unsigned int> _tilesOrder;
};

class WavesTiles3D : public GridWaveEffect<TiledGrid3DAction> {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    WavesTiles3D* clone() const override;
    void update(float time) override;

    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

protected:
};

class JumpTiles3D : public GridWaveEffect<TiledGrid3DAction> {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);

    JumpTiles3D* clone() const override;
    void update(float time) override;

    // The jumps are counted as waves.
    bool initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude);
};

class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);

    SplitRows* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, unsigned int rows);

protected:
    unsigned int _rows = 0;
    Size _winSize;
};

class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);

    SplitCols* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    bool initWithDuration(float duration, unsigned int cols);

protected:
    unsigned int _cols = 0;
    Size _winSize;
};

} // namespace rook
