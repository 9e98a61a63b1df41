/*
 * Puts a grid on the NodeGrid an action starts on and gives the effects guarded access to its
 * vertices or tiles. startWithTarget either continues on a grid marked for reuse or switches the
 * old one off and installs what the virtual getGrid returns. Reads and writes look the grid up
 * through the node again and check its kind with dynamic_cast, so without a fitting grid they
 * yield default values or do nothing. StopGrid and ReuseGrid act on that same grid, but only while
 * it is active.
 */
#include "rook/scene/actions/grid/GridAction.h"

#include <cmath>

#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/grid/Grid3D.h"
#include "rook/scene/grid/NodeGrid.h"
#include "rook/scene/grid/TiledGrid3D.h"

namespace rook {

namespace {

// The most columns or rows a grid can have (its vertices are reached by 16-bit indices).
const float kGridActionMaxCells = 65535.f;

bool gridActionCountUsable(float count)
{
    // NaN is refused too, since its comparisons are false. 0 and 65535 pass; 2.5 fails because its
    // floor is 2.
    return count >= 0.f && count <= kGridActionMaxCells && std::floor(count) == count;
}

} // namespace

// ---------------------------------------------------------------------------
// GridAction

bool GridAction::initWithDuration(float duration, const Size& gridSize)
{
    // Both checks come before _gridSize is written, so a refused call leaves the old size in
    // place.
    if (!gridActionCountUsable(gridSize.width) || !gridActionCountUsable(gridSize.height))
        return false;
    if (!ActionInterval::initWithDuration(duration))
        return false;
    _gridSize = gridSize;
    return true;
}

ActionInterval* GridAction::reverse() const
{
    // The wrapper is given this very action rather than a clone, hence the const_cast.
    return ReverseTime::create(const_cast<GridAction*>(this));
}

bool GridAction::acceptsGrid(const GridBase* grid) const
{
    return grid != nullptr;
}

GridBase* GridAction::targetGrid() const
{
    return _gridNodeTarget ? _gridNodeTarget->getGrid() : nullptr;
}

void GridAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Null for a node of another type; the accessors below then find no grid, so the effect's
    // updates change nothing.
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    if (!_gridNodeTarget)
        return;

    // A grid marked for reuse is continued only when it is on and is the grid this action
    // would make; any other grid is replaced, so that the action never writes into a grid of
    // another size or kind.
    GridBase* current = _gridNodeTarget->getGrid();
    // With a reuse count of 1, an active 10 x 8 grid of the right kind is continued by a 10 x 8
    // action, while a 12 x 8 action replaces it.
    if (current && current->getReuseGrid() > 0 && current->isActive() && current->getGridSize() == _gridSize &&
        acceptsGrid(current)) {
        current->reuse();
        return;
    }
    // The old grid is switched off while the node still holds it, before setGrid puts another in
    // its place.
    if (current && current->isActive())
        current->setActive(false);
    // _gridNodeTarget must be set by now, because the getGrid overrides read the grid rect from
    // it.
    GridBase* fresh = getGrid();
    _gridNodeTarget->setGrid(fresh);
    if (fresh)
        fresh->setActive(true);
}

// ---------------------------------------------------------------------------
// Grid3DAction

GridBase* Grid3DAction::getGrid()
{
    return Grid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
}

bool Grid3DAction::acceptsGrid(const GridBase* grid) const
{
    // A null grid is refused as well, as dynamic_cast passes null through.
    return dynamic_cast<const Grid3D*>(grid) != nullptr;
}

Grid3D* Grid3DAction::grid3D() const
{
    // Null in three cases: no NodeGrid target, no grid on the node, or a grid of another kind.
    // Callers must test the result.
    return dynamic_cast<Grid3D*>(targetGrid());
}

Rect Grid3DAction::getGridRect() const
{
    GridBase* grid = targetGrid();
    return grid ? grid->getGridRect() : Rect::ZERO;
}

Vec3 Grid3DAction::baseVertexAt(const Vec2& position) const
{
    Grid3D* grid = grid3D();
    return grid ? grid->baseVertexAt(position) : Vec3();
}

Vec3 Grid3DAction::vertexAt(const Vec2& position) const
{
    Grid3D* grid = grid3D();
    return grid ? grid->vertexAt(position) : Vec3();
}

void Grid3DAction::setVertexAt(const Vec2& position, const Vec3& vertex)
{
    if (Grid3D* grid = grid3D())
        grid->setVertexAt(position, vertex);
}

// ---------------------------------------------------------------------------
// TiledGrid3DAction

GridBase* TiledGrid3DAction::getGrid()
{
    return TiledGrid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
}

bool TiledGrid3DAction::acceptsGrid(const GridBase* grid) const
{
    return dynamic_cast<const TiledGrid3D*>(grid) != nullptr;
}

TiledGrid3D* TiledGrid3DAction::tiledGrid() const
{
    return dynamic_cast<TiledGrid3D*>(targetGrid());
}

Vec2 TiledGrid3DAction::gridStep() const
{
    GridBase* grid = targetGrid();
    return grid ? grid->getStep() : Vec2::ZERO;
}

TileQuad TiledGrid3DAction::baseTileAt(const Vec2& position) const
{
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->baseTileAt(position) : TileQuad();
}

TileQuad TiledGrid3DAction::tileAt(const Vec2& position) const
{
    TiledGrid3D* grid = tiledGrid();
    return grid ? grid->tileAt(position) : TileQuad();
}

void TiledGrid3DAction::setTileAt(const Vec2& position, const TileQuad& coords)
{
    if (TiledGrid3D* grid = tiledGrid())
        grid->setTileAt(position, coords);
}

// ---------------------------------------------------------------------------
// StopGrid and ReuseGrid

StopGrid* StopGrid::create()
{
    return createAutoreleased<StopGrid>();
}

StopGrid* StopGrid::clone() const { return StopGrid::create(); }
StopGrid* StopGrid::reverse() const { return clone(); }

void StopGrid::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = _gridNodeTarget ? _gridNodeTarget->getGrid() : nullptr;
    if (grid && grid->isActive())
        grid->setActive(false);
}

ReuseGrid* ReuseGrid::create(int times)
{
    return createAutoreleased<ReuseGrid>([times](ReuseGrid* r) { return r->initWithTimes(times); });
}

bool ReuseGrid::initWithTimes(int times)
{
    _times = times;
    return true;
}

ReuseGrid* ReuseGrid::clone() const { return ReuseGrid::create(_times); }
ReuseGrid* ReuseGrid::reverse() const { return clone(); }

void ReuseGrid::startWithTarget(Node* target)
{
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = dynamic_cast<NodeGrid*>(target);
    GridBase* grid = _gridNodeTarget ? _gridNodeTarget->getGrid() : nullptr;
    // The count is added, not set: two ReuseGrid actions of 1 each raise it by 2.
    if (grid && grid->isActive())
        grid->setReuseGrid(grid->getReuseGrid() + _times);
}

} // namespace rook
