/*
 * Computes a page turn by mapping the grid's base vertices onto a cone, turning that cone about
 * the y axis and writing the vertices back. Three values derived from time drive it: the apex
 * height ay, the cone's half-angle theta and the turn rho. Starting from the base vertices keeps
 * frames independent of one another.
 */
#include "rook/scene/actions/grid/PageTurn3D.h"

#include <algorithm>
#include <cmath>

#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/grid/Grid3D.h"
#include "rook/scene/grid/NodeGrid.h"

namespace rook {

namespace {

const float kPageTurnPi = 3.1415927f;

} // namespace

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize)
{
    return createAutoreleased<PageTurn3D>(
        [&](PageTurn3D* a) { return a->GridAction::initWithDuration(duration, gridSize); });
}

PageTurn3D* PageTurn3D::clone() const
{
    return PageTurn3D::create(_duration, _gridSize);
}

GridBase* PageTurn3D::getGrid()
{
    // Built here rather than in the base class so that the depth flag is set before the node
    // receives the grid.
    Grid3D* grid = Grid3D::create(_gridSize, _gridNodeTarget ? _gridNodeTarget->getGridRect() : Rect::ZERO);
    if (grid)
        grid->setNeedDepthTestForBlit(true);
    return grid;
}

void PageTurn3D::update(float time)
{
    // The apex waits at -100 until time 0.25, then sinks ever faster: at time 1 it is at -100 -
    // 0.5625 * 500 = -381.25.
    const float tt = std::max(0.f, time - 0.25f);
    const float deltaAy = tt * tt * 500.f;
    const float ay = -100.f - deltaAy;

    const float s = std::sqrt(time);
    // theta falls from 90 degrees at time 0 to 45 at 0.25 and, after s passes 0.5, climbs back to
    // 90. sinTheta therefore stays above 0.7 and can divide alpha below.
    const float theta = (s > 0.5f ? s : 1.f - s) * kPageTurnPi / 2.f;
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);

    // Runs from a full turn down to half a turn, so x ends up mirrored about the left edge.
    const float rho = (2.f - time) * kPageTurnPi;
    const float sinRho = std::sin(rho);
    const float cosRho = std::cos(rho);

    const float originX = getGridRect().origin.x;
    const int columns = static_cast<int>(_gridSize.width);
    const int rows = static_cast<int>(_gridSize.height);
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            const Vec2 point(static_cast<float>(i), static_cast<float>(j));
            const Vec3 base = baseVertexAt(point);
            const float px = base.x - originX;
            const float py = base.y;

            // The point on the cone.
            const float bigR = std::sqrt(px * px + (py - ay) * (py - ay));
            // At time 0 sinTheta is 1 and cosTheta about 0, which gives back x1 = px and y = py:
            // the page starts flat.
            const float r = bigR * sinTheta;
            const float alpha = std::asin(px / bigR);
            const float beta = alpha / sinTheta;
            const float cosBeta = std::cos(beta);

            // Points that would wrap round the cone stay at its seam.
            const float x1 = beta <= kPageTurnPi ? r * std::sin(beta) : 0.f;
            const float y = bigR + ay - r * (1.f - cosBeta) * sinTheta;
            const float z0 = r * (1.f - cosBeta) * cosTheta;

            // The cone turned about the y axis.
            const float x = z0 * sinRho + x1 * cosRho;
            float z = (z0 * cosRho - x * sinRho) / 7.f;
            if (z < 0.5f)
                z = 0.5f;
            setVertexAt(point, Vec3(x + originX, y, z));
        }
    }
}

} // namespace rook
