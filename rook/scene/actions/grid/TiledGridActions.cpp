/*
 * Animates separate tiles by taking their base corners, moving them for the given time and storing
 * the result in the target's grid, so offsets do not add up from frame to frame. The shuffle and
 * turn-off effects draw a tile order in startWithTarget, and the split effects read the window
 * size there, so their update depends on that call. In the fade-outs, testFunc tells
 * FadeOutTRTiles::update how much of a tile remains. Random values come from rand(), whose state
 * is shared by the whole program.
 */
#include "rook/scene/actions/grid/TiledGridActions.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "rook/foundation/Director.h"
#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/actions/grid/Grid3DActions.h"
#include "rook/scene/grid/TiledGrid3D.h"

namespace rook {

namespace {

const float kTiledPi = 3.1415927f;
// A seed of all ones keeps the generator's current sequence.
const unsigned int kTiledKeepSeed = 0xFFFFFFFFu;

// Visits every tile (x over columns, then y over rows).
template <class Visit>
void forEachTile(const Size& gridSize, Visit visit)
{
    const int columns = static_cast<int>(gridSize.width);
    const int rows = static_cast<int>(gridSize.height);
    // Rows run fastest, so tile (i, j) is visit number i * rows + j: with 3 rows, tile (2, 1) is
    // number 7. ShuffleTiles relies on this order for its list of moves.
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j)
            visit(i, j, Vec2(static_cast<float>(i), static_cast<float>(j)));
    }
}

void moveTileCorners(TileQuad& tile, const Vec3& offset)
{
    tile.bl += offset;
    tile.br += offset;
    tile.tl += offset;
    tile.tr += offset;
}

// The jitter of the shaky and shattered tiles: x of the four corners, then y, then z.
TileQuad shakenTile(TileQuad tile, int range, bool shakeZ)
{
    Vec3* corners[] = {&tile.bl, &tile.br, &tile.tl, &tile.tr};
    // Each corner gets its own offset, so the tile is bent out of shape and not merely moved.
    // Merging the three loops would hand the random numbers to other coordinates.
    for (Vec3* c : corners)
        c->x += gridRandomOffset(range);
    for (Vec3* c : corners)
        c->y += gridRandomOffset(range);
    if (shakeZ) {
        for (Vec3* c : corners)
            c->z += gridRandomOffset(range);
    }
    return tile;
}

// Reseeds (unless the seed keeps the sequence) and builds the shuffled order of count tiles,
// drawing exactly count random numbers.
std::vector<unsigned int> shuffledTileOrder(unsigned int seed, unsigned int count)
{
    // Reseeding affects later users of rand() as well. With the same C library, the same seed and
    // count give the same order again.
    if (seed != kTiledKeepSeed)
        std::srand(seed);
    std::vector<unsigned int> order(count);
    for (unsigned int k = 0; k < count; ++k)
        order[k] = k;
    // Shuffles from the end: slot k swaps with a slot from 0 to k, itself included. For 4 tiles
    // the divisors are 4, 3, 2 and 1; the last swap changes nothing but still draws a number.
    // Testing k before the decrement lets the unsigned counter stop at 0, and a count of 0 skips
    // the loop.
    for (unsigned int k = count; k-- > 0;)
        std::swap(order[k], order[static_cast<unsigned int>(std::rand()) % (k + 1)]);
    return order;
}

// Moves every other tile by -shift and the others by +shift: rows sideways, or columns
// (acrossColumns) up and down.
void splitTiles(TiledGrid3DAction* action, const Size& gridSize, float shift, bool acrossColumns)
{
    forEachTile(gridSize, [&](int i, int j, const Vec2& p) {
        TileQuad tile = action->baseTileAt(p);
        // With a shift of 100, rows 0 and 2 move by -100 and rows 1 and 3 by +100.
        const float signedShift = (acrossColumns ? i : j) % 2 == 0 ? -shift : shift;
        moveTileCorners(tile, acrossColumns ? Vec3(0.f, signedShift, 0.f) : Vec3(signedShift, 0.f, 0.f));
        action->setTileAt(p, tile);
    });
}

unsigned int tiledCount(const Size& gridSize)
{
    return static_cast<unsigned int>(gridSize.width * gridSize.height);
}

} // namespace

// ---------------------------------------------------------------------------
// ShakyTiles3D and ShatteredTiles3D

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    return createAutoreleased<ShakyTiles3D>(
        [&](ShakyTiles3D* a) { return a->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool ShakyTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _randrange = range;
    _shakeZ = shakeZ;
    return true;
}

ShakyTiles3D* ShakyTiles3D::clone() const
{
    return ShakyTiles3D::create(_duration, _gridSize, _randrange, _shakeZ);
}

void ShakyTiles3D::update(float /*time*/)
{
    // New offsets are drawn on every update but applied to the base tile, so a corner never
    // wanders further than the range from its resting place.
    forEachTile(_gridSize, [&](int, int, const Vec2& p) { setTileAt(p, shakenTile(baseTileAt(p), _randrange, _shakeZ)); });
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ)
{
    return createAutoreleased<ShatteredTiles3D>(
        [&](ShatteredTiles3D* a) { return a->initWithDuration(duration, gridSize, range, shatterZ); });
}

bool ShatteredTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _once = false;
    _randrange = range;
    _shatterZ = shatterZ;
    return true;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const
{
    return ShatteredTiles3D::create(_duration, _gridSize, _randrange, _shatterZ);
}

void ShatteredTiles3D::update(float /*time*/)
{
    // Only the first update moves the tiles. Later ones leave the stored corners alone, which
    // keeps the broken picture still instead of jittering.
    if (_once)
        return;
    forEachTile(_gridSize,
                [&](int, int, const Vec2& p) { setTileAt(p, shakenTile(baseTileAt(p), _randrange, _shatterZ)); });
    _once = true;
}

// ---------------------------------------------------------------------------
// ShuffleTiles

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    return createAutoreleased<ShuffleTiles>(
        [&](ShuffleTiles* a) { return a->initWithDuration(duration, gridSize, seed); });
}

bool ShuffleTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _seed = seed;
    return true;
}

ShuffleTiles* ShuffleTiles::clone() const
{
    return ShuffleTiles::create(_duration, _gridSize, _seed);
}

Size ShuffleTiles::getDelta(const Size& pos) const
{
    const auto rows = static_cast<unsigned int>(_gridSize.height);
    // Zero rows would divide by zero below. The negated test also catches NaN, and negative
    // positions are stopped before the conversion to unsigned.
    if (rows == 0 || !(pos.width >= 0 && pos.height >= 0))
        return Size::ZERO;
    const auto index = static_cast<unsigned int>(pos.width * _gridSize.height + pos.height);
    // Also covers a call before startWithTarget, when the order is still empty.
    if (index >= _tilesOrder.size())
        return Size::ZERO;
    // The order holds each tile's destination, numbered column by column. On a 4 x 3 grid, tile
    // (1, 2) has index 1 * 3 + 2 = 5; if the order holds 10 there, the destination is column 3,
    // row 1 and the delta (2, -1).
    const unsigned int k = _tilesOrder[index];
    const auto column = static_cast<float>(k / rows);
    const auto row = static_cast<float>(k % rows);
    return Size(static_cast<float>(static_cast<int>(column - pos.width)),
                static_cast<float>(static_cast<int>(row - pos.height)));
}

void ShuffleTiles::startWithTarget(Node* target)
{
    GridAction::startWithTarget(target);
    _tilesCount = tiledCount(_gridSize);
    // Must come before the loop below, because getDelta reads _tilesOrder.
    _tilesOrder = shuffledTileOrder(_seed, _tilesCount);
    // Without this, starting the action again would append to the moves of the previous run, and
    // update would read the old ones.
    _tiles.clear();
    _tiles.reserve(_tilesCount);
    forEachTile(_gridSize, [&](int, int, const Vec2& p) {
        _tiles.push_back(TileMove{Vec2::ZERO, getDelta(Size(p.x, p.y))});
    });
}

void ShuffleTiles::update(float time)
{
    const Vec2 step = gridStep();
    // The running index pairs tiles with moves only because both loops go through forEachTile.
    size_t index = 0;
    forEachTile(_gridSize, [&](int, int, const Vec2& p) {
        if (index >= _tiles.size())
            return;
        TileMove& move = _tiles[index++];
        // The delta counts tiles, and the grid step turns it into a distance. As the order is a
        // permutation, at time 1 each destination is taken by exactly one tile.
        move.position = Vec2(move.delta.width, move.delta.height) * time;
        TileQuad tile = baseTileAt(p);
        // The casts cut the offset to whole units towards zero: 2 tiles at time 0.3 with a step of
        // 32 give 19.2, so 19.
        moveTileCorners(tile, Vec3(static_cast<float>(static_cast<int>(move.position.x * step.x)),
                                   static_cast<float>(static_cast<int>(move.position.y * step.y)), 0.f));
        setTileAt(p, tile);
    });
}

// ---------------------------------------------------------------------------
// The fade-out family

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize)
{
    return createAutoreleased<FadeOutTRTiles>(
        [&](FadeOutTRTiles* a) { return a->initWithDuration(duration, gridSize); });
}

bool FadeOutTRTiles::initWithDuration(float duration, const Size& gridSize)
{
    return GridAction::initWithDuration(duration, gridSize);
}

FadeOutTRTiles* FadeOutTRTiles::clone() const
{
    return FadeOutTRTiles::create(_duration, _gridSize);
}

float FadeOutTRTiles::testFunc(const Size& pos, float time)
{
    // A result of 1 or more means a whole tile, and smaller values are the share of its size that
    // is left. On a 4 x 4 grid at time 0.5, n is 4: tile (1, 1) gets (2 / 4)^6, about 0.016, while
    // (2, 2) gets 1. The fade thus spreads from tile (0, 0).
    const float n = _gridSize.width * time + _gridSize.height * time;
    // At time 0 there is nothing to divide by, and answering 1 shows all tiles whole.
    if (n == 0.f)
        return 1.f;
    return std::pow((pos.width + pos.height) / n, 6.f);
}

void FadeOutTRTiles::turnOnTile(const Vec2& pos)
{
    setTileAt(pos, baseTileAt(pos));
}

void FadeOutTRTiles::turnOffTile(const Vec2& pos)
{
    setTileAt(pos, TileQuad());
}

void FadeOutTRTiles::transformTile(const Vec2& pos, float distance)
{
    TileQuad tile = baseTileAt(pos);
    const Vec2 step = gridStep();
    // Each side moves in by half of what is lost. With a step of 40 and a distance of 0.25, dx is
    // 20 * 0.75 = 15, leaving a width of 10, a quarter of the step.
    const float dx = step.x / 2.f * (1.f - distance);
    const float dy = step.y / 2.f * (1.f - distance);
    tile.bl.x += dx;
    tile.bl.y += dy;
    tile.br.x -= dx;
    tile.br.y += dy;
    tile.tl.x += dx;
    tile.tl.y -= dy;
    tile.tr.x -= dx;
    tile.tr.y -= dy;
    setTileAt(pos, tile);
}

void FadeOutTRTiles::update(float time)
{
    forEachTile(_gridSize, [&](int, int, const Vec2& p) {
        const float distance = testFunc(Size(p.x, p.y), time);
        // Exactly 0 is a normal result: tile (0, 0) has a position sum of 0 and vanishes as soon
        // as time is above 0.
        if (distance == 0.f)
            turnOffTile(p);
        else if (distance < 1.f)
            transformTile(p, distance);
        else
            turnOnTile(p);
    });
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize)
{
    return createAutoreleased<FadeOutBLTiles>(
        [&](FadeOutBLTiles* a) { return a->initWithDuration(duration, gridSize); });
}

FadeOutBLTiles* FadeOutBLTiles::clone() const
{
    return FadeOutBLTiles::create(_duration, _gridSize);
}

float FadeOutBLTiles::testFunc(const Size& pos, float time)
{
    const float sum = pos.width + pos.height;
    // Tile (0, 0) would otherwise divide by zero.
    if (sum == 0.f)
        return 1.f;
    // The fraction is turned over compared with FadeOutTRTiles, so the far corner goes first. On a
    // 4 x 4 grid at time 0.5, tile (3, 3) gets (4 / 6)^6, about 0.09, while (1, 1) gets (4 / 2)^6
    // and stays whole.
    return std::pow(((1.f - time) * _gridSize.height + (1.f - time) * _gridSize.width) / sum, 6.f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize)
{
    return createAutoreleased<FadeOutUpTiles>(
        [&](FadeOutUpTiles* a) { return a->initWithDuration(duration, gridSize); });
}

FadeOutUpTiles* FadeOutUpTiles::clone() const
{
    return FadeOutUpTiles::create(_duration, _gridSize);
}

float FadeOutUpTiles::testFunc(const Size& pos, float time)
{
    // Only the row counts, so a row fades as one. With 4 rows at time 0.5, n is 2: row 1 is down
    // to (1 / 2)^6 and row 2 is still whole.
    const float n = _gridSize.height * time;
    if (n == 0.f)
        return 1.f;
    return std::pow(pos.height / n, 6.f);
}

void FadeOutUpTiles::transformTile(const Vec2& pos, float distance)
{
    TileQuad tile = baseTileAt(pos);
    // Only the y coordinates close in; tiles keep their full width and each row narrows to a line.
    const float dy = gridStep().y / 2.f * (1.f - distance);
    tile.bl.y += dy;
    tile.br.y += dy;
    tile.tl.y -= dy;
    tile.tr.y -= dy;
    setTileAt(pos, tile);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize)
{
    return createAutoreleased<FadeOutDownTiles>(
        [&](FadeOutDownTiles* a) { return a->initWithDuration(duration, gridSize); });
}

FadeOutDownTiles* FadeOutDownTiles::clone() const
{
    return FadeOutDownTiles::create(_duration, _gridSize);
}

float FadeOutDownTiles::testFunc(const Size& pos, float time)
{
    // 0.1 stands in for row 0 to avoid a division by zero, yet still lets that row fade, last of
    // all: with 4 rows it starts to shrink after time 0.975, where 0.025 * 4 equals 0.1.
    const float row = pos.height > 0.f ? pos.height : 0.1f;
    return std::pow((1.f - time) * _gridSize.height / row, 6.f);
}

// ---------------------------------------------------------------------------
// TurnOffTiles

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize)
{
    // 0 is an ordinary seed, not the value that keeps the sequence, so this overload reseeds
    // rand() at every start.
    return create(duration, gridSize, 0);
}

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed)
{
    return createAutoreleased<TurnOffTiles>(
        [&](TurnOffTiles* a) { return a->initWithDuration(duration, gridSize, seed); });
}

bool TurnOffTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _seed = seed;
    return true;
}

TurnOffTiles* TurnOffTiles::clone() const
{
    return TurnOffTiles::create(_duration, _gridSize, _seed);
}

void TurnOffTiles::turnOnTile(const Vec2& pos)
{
    setTileAt(pos, baseTileAt(pos));
}

void TurnOffTiles::turnOffTile(const Vec2& pos)
{
    setTileAt(pos, TileQuad());
}

void TurnOffTiles::startWithTarget(Node* target)
{
    GridAction::startWithTarget(target);
    _tilesCount = tiledCount(_gridSize);
    // Drawn once per start and then left unchanged, so a tile that has gone off stays off while
    // time advances.
    _tilesOrder = shuffledTileOrder(_seed, _tilesCount);
}

void TurnOffTiles::update(float time)
{
    const auto rows = static_cast<unsigned int>(_gridSize.height);
    // k is divided by rows below.
    if (rows == 0)
        return;
    // Rounded down: 10 tiles at time 0.25 give 2 tiles off. At time 1 the count reaches all of
    // them.
    const auto off = static_cast<unsigned int>(static_cast<float>(_tilesCount) * time);
    for (unsigned int n = 0; n < _tilesOrder.size(); ++n) {
        const unsigned int k = _tilesOrder[n];
        // Undoes the column-by-column numbering: with 3 rows, k = 7 is tile (2, 1).
        const Vec2 pos(static_cast<float>(k / rows), static_cast<float>(k % rows));
        // The first off entries of the order are dark and the rest are rewritten whole, so the
        // picture depends on time alone and can also run backwards.
        if (n < off)
            turnOffTile(pos);
        else
            turnOnTile(pos);
    }
}

// ---------------------------------------------------------------------------
// WavesTiles3D and JumpTiles3D

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased<WavesTiles3D>(
        [&](WavesTiles3D* a) { return a->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool WavesTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return initWaves(duration, gridSize, waves, amplitude);
}

WavesTiles3D* WavesTiles3D::clone() const
{
    return WavesTiles3D::create(_duration, _gridSize, _waves, _amplitude);
}

void WavesTiles3D::update(float time)
{
    const float phase = wavePhase(time);
    forEachTile(_gridSize, [&](int, int, const Vec2& p) {
        TileQuad tile = baseTileAt(p);
        // One height, taken from the bottom-left corner, serves all four corners, so the tile
        // stays flat. The factor 0.01 makes one wave span about 628 units of x + y.
        const float height = swing(std::sin(phase + (tile.bl.y + tile.bl.x) * 0.01f));
        tile.bl.z = tile.br.z = tile.tl.z = tile.tr.z = height;
        setTileAt(p, tile);
    });
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude)
{
    return createAutoreleased<JumpTiles3D>(
        [&](JumpTiles3D* a) { return a->initWithDuration(duration, gridSize, numberOfJumps, amplitude); });
}

bool JumpTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int numberOfJumps, float amplitude)
{
    return initWaves(duration, gridSize, numberOfJumps, amplitude);
}

JumpTiles3D* JumpTiles3D::clone() const
{
    return JumpTiles3D::create(_duration, _gridSize, _waves, _amplitude);
}

void JumpTiles3D::update(float time)
{
    const float jumps = static_cast<float>(_waves);
    const float sinEven = std::sin(wavePhase(time));
    // The added 1 shifts the phase by half a turn, making this the opposite of sinEven: with 1
    // jump at time 0.25, sinEven is 1 and sinOdd is -1.
    const float sinOdd = std::sin(kTiledPi * (jumps * time * 2.f + 1.f));
    forEachTile(_gridSize, [&](int i, int j, const Vec2& p) {
        TileQuad tile = baseTileAt(p);
        // The parity of i + j forms a checkerboard, so tiles that share an edge move in opposite
        // directions.
        moveTileCorners(tile, Vec3(0.f, 0.f, swing((i + j) % 2 == 0 ? sinEven : sinOdd)));
        setTileAt(p, tile);
    });
}

// ---------------------------------------------------------------------------
// SplitRows and SplitCols

SplitRows* SplitRows::create(float duration, unsigned int rows)
{
    return createAutoreleased<SplitRows>([&](SplitRows* a) { return a->initWithDuration(duration, rows); });
}

bool SplitRows::initWithDuration(float duration, unsigned int rows)
{
    _rows = rows;
    // A single column makes each tile a strip across the full width. The base call still refuses
    // too large a row count.
    return GridAction::initWithDuration(duration, Size(1.f, static_cast<float>(rows)));
}

SplitRows* SplitRows::clone() const
{
    return SplitRows::create(_duration, _rows);
}

void SplitRows::startWithTarget(Node* target)
{
    GridAction::startWithTarget(target);
    // Read once per start, so the distance stays the same for the whole run even if the window
    // changes size.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::update(float time)
{
    // In a window 800 pixels wide, the rows are 400 to either side at time 0.5 and a full window
    // width away at the end.
    splitTiles(this, _gridSize, _winSize.width * time, false);
}

SplitCols* SplitCols::create(float duration, unsigned int cols)
{
    return createAutoreleased<SplitCols>([&](SplitCols* a) { return a->initWithDuration(duration, cols); });
}

bool SplitCols::initWithDuration(float duration, unsigned int cols)
{
    _cols = cols;
    // A single row makes each tile a full-height strip, which splitTiles can then move up or down
    // as a column.
    return GridAction::initWithDuration(duration, Size(static_cast<float>(cols), 1.f));
}

SplitCols* SplitCols::clone() const
{
    return SplitCols::create(_duration, _cols);
}

void SplitCols::startWithTarget(Node* target)
{
    GridAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::update(float time)
{
    // The height sets the distance here because the columns leave vertically: even ones by a
    // negative y shift, odd ones by a positive one.
    splitTiles(this, _gridSize, _winSize.height * time, true);
}

} // namespace rook
