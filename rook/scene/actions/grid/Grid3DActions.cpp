/*
 * Deforms a grid over time, with one effect per class: each update reads vertices through
 * baseVertexAt, displaces them and writes them back through setVertexAt. The wave effects take a
 * phase from wavePhase once per update and pass sines of position plus phase through swing to get
 * an offset; Twirl uses the same helpers to get an angle. FlipX3D and FlipY3D share one routine
 * that moves the four corners of a single cell. Lens3D does not depend on time and writes only
 * while its dirty flag is set.
 */
#include "rook/scene/actions/grid/Grid3DActions.h"

#include <cmath>
#include <cstdlib>

#include "rook/scene/actions/ActionCreate.h"

namespace rook {

namespace {

const float kGrid3DPi = 3.1415927f;

// Visits every grid point (x over columns, then y over rows), x = 0 … columns, y = 0 … rows.
template <class Visit>
void forEachGridPoint(const Size& gridSize, Visit visit)
{
    // Fractional sizes are cut to whole cells. The loops include both ends because there is one
    // more line of points than of cells: 4 by 3 cells have 20 points.
    const int columns = static_cast<int>(gridSize.width);
    const int rows = static_cast<int>(gridSize.height);
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j)
            visit(Vec2(static_cast<float>(i), static_cast<float>(j)));
    }
}

} // namespace

float gridRandomOffset(int range)
{
    // In 64 bits: twice a range near either end of int does not fit an int (and twice INT_MIN
    // wraps to a division by zero).
    const long long span = 2LL * range;
    if (span == 0)
        return 0.f;
    // For a positive range the result is a whole number from -range to range - 1: a range of 5
    // gives -5 to 4. The values come from std::rand, so they follow the program's std::srand seed.
    return static_cast<float>(std::rand() % span - range);
}

// ---------------------------------------------------------------------------
// Waves3D

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased<Waves3D>(
        [&](Waves3D* a) { return a->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool Waves3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return initWaves(duration, gridSize, waves, amplitude);
}

Waves3D* Waves3D::clone() const
{
    return Waves3D::create(_duration, _gridSize, _waves, _amplitude);
}

void Waves3D::update(float time)
{
    const float phase = wavePhase(time);
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        // Points with the same x + y get the same height, so the crests run diagonally. At 0.01
        // radians per unit, one full wave takes about 628 units of x + y.
        v.z += swing(std::sin((v.y + v.x) * 0.01f + phase));
        setVertexAt(p, v);
    });
}

// ---------------------------------------------------------------------------
// FlipX3D and FlipY3D

FlipX3D* FlipX3D::create(float duration)
{
    return createAutoreleased<FlipX3D>([duration](FlipX3D* a) { return a->initWithDuration(duration); });
}

bool FlipX3D::initWithDuration(float duration)
{
    return initWithSize(Size(1, 1), duration);
}

bool FlipX3D::initWithSize(const Size& gridSize, float duration)
{
    // flip() addresses just the corners (0, 0) to (1, 1), so a grid with more cells would be left
    // partly unmoved; other sizes are refused.
    if (gridSize.width != 1.f || gridSize.height != 1.f)
        return false;
    return GridAction::initWithDuration(duration, gridSize);
}

FlipX3D* FlipX3D::clone() const
{
    return createAutoreleased<FlipX3D>([this](FlipX3D* a) { return a->initWithSize(_gridSize, _duration); });
}

void FlipX3D::update(float time)
{
    flip(time, false);
}

void FlipX3D::flip(float time, bool alongY)
{
    const float mz = std::sin(kGrid3DPi * time);
    const float m = std::cos(kGrid3DPi * time / 2.f);
    // Returns a reference, so the same code both reads and writes the chosen axis.
    auto along = [alongY](Vec3& v) -> float& { return alongY ? v.y : v.x; };

    // The side the picture turns towards is the one nearer the origin of the axis, unless the
    // grid runs backwards along it.
    Vec3 far = baseVertexAt(Vec2(1, 1));
    Vec3 near = baseVertexAt(Vec2(0, 0));
    const bool normal = along(far) > along(near);
    const float edge = normal ? along(far) : along(near);
    const float shift = edge - edge * m;
    // The depth is in whole units and peaks at half time with a quarter of edge, 25 for an edge of
    // 100. One side gets it added and the other subtracted, which tilts the cell.
    const float dz = std::fabs(std::floor(edge * mz / 4.f));

    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            const Vec2 p(static_cast<float>(i), static_cast<float>(j));
            // On a grid that runs backwards the lower coordinate is at index 1, so the roles of
            // the two indexes swap.
            const bool nearSide = (alongY ? j : i) == (normal ? 0 : 1);
            Vec3 v = baseVertexAt(p);
            if (nearSide) {
                along(v) = shift;
                v.z += dz;
            } else {
                along(v) -= shift;
                v.z -= dz;
            }
            setVertexAt(p, v);
        }
    }
}

FlipY3D* FlipY3D::create(float duration)
{
    return createAutoreleased<FlipY3D>([duration](FlipY3D* a) { return a->initWithDuration(duration); });
}

FlipY3D* FlipY3D::clone() const
{
    return createAutoreleased<FlipY3D>([this](FlipY3D* a) { return a->initWithSize(_gridSize, _duration); });
}

void FlipY3D::update(float time)
{
    flip(time, true);
}

// ---------------------------------------------------------------------------
// Lens3D

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius)
{
    return createAutoreleased<Lens3D>(
        [&](Lens3D* a) { return a->initWithDuration(duration, gridSize, position, radius); });
}

bool Lens3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _position = position;
    _radius = radius;
    _lensEffect = 0.7f;
    _concave = false;
    // Makes the first update write the vertices.
    _dirty = true;
    return true;
}

Lens3D* Lens3D::clone() const
{
    return Lens3D::create(_duration, _gridSize, _position, _radius);
}

void Lens3D::setPosition(const Vec2& position)
{
    // Setting the same position again leaves the flag alone, so update goes on skipping the walk
    // over the grid.
    if (!position.equals(_position)) {
        _position = position;
        _dirty = true;
    }
}

void Lens3D::update(float /*time*/)
{
    if (!_dirty)
        return;
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        Vec2 towards = _position - Vec2(v.x, v.y);
        const float distance = towards.length();
        // Staying inside the radius keeps k above 0, as the logarithm needs. A point exactly at
        // the centre has no direction to normalise and keeps its base position.
        if (distance > 0.f && distance < _radius) {
            const float k = (_radius - distance) / _radius;
            // This is k to the power of _lensEffect. With a radius of 100, a distance of 50 and an
            // effect of 0.7, k = 0.5 gives m = 0.616 and a height of 100 * 0.616 * 0.7, about 43.
            const float m = std::exp(_lensEffect * std::log(k));
            towards.normalize();
            towards *= _radius * m;
            const float height = towards.length() * _lensEffect;
            v.z += _concave ? -height : height;
        }
        // Points outside the lens are written too, which puts them back at their base position
        // after the lens has moved away.
        setVertexAt(p, v);
    });
    _dirty = false;
}

// ---------------------------------------------------------------------------
// Ripple3D

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude)
{
    return createAutoreleased<Ripple3D>(
        [&](Ripple3D* a) { return a->initWithDuration(duration, gridSize, position, radius, waves, amplitude); });
}

bool Ripple3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                                unsigned int waves, float amplitude)
{
    if (!initWaves(duration, gridSize, waves, amplitude))
        return false;
    _position = position;
    _radius = radius;
    return true;
}

Ripple3D* Ripple3D::clone() const
{
    return Ripple3D::create(_duration, _gridSize, _position, _radius, _waves, _amplitude);
}

void Ripple3D::update(float time)
{
    const float phase = wavePhase(time);
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        const float distance = (_position - Vec2(v.x, v.y)).length();
        // With a radius of 0 no point passes this test, so the divisions by _radius are not
        // reached.
        if (distance < _radius) {
            const float k = _radius - distance;
            // Falls from 1 at the centre to 0 at the rim, with 0.25 halfway, so the ripple meets
            // the still part of the grid without a step.
            const float fade = (k / _radius) * (k / _radius);
            v.z += fade * swing(std::sin(k * 0.1f + phase));
        }
        setVertexAt(p, v);
    });
}

// ---------------------------------------------------------------------------
// Shaky3D

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    return createAutoreleased<Shaky3D>(
        [&](Shaky3D* a) { return a->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool Shaky3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ)
{
    if (!GridAction::initWithDuration(duration, gridSize))
        return false;
    _randrange = range;
    _shakeZ = shakeZ;
    return true;
}

Shaky3D* Shaky3D::clone() const
{
    return Shaky3D::create(_duration, _gridSize, _randrange, _shakeZ);
}

void Shaky3D::update(float /*time*/)
{
    // Points draw their offsets independently and draw new ones on every update, so neighbours
    // move apart at random and progress plays no part.
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        v.x += gridRandomOffset(_randrange);
        v.y += gridRandomOffset(_randrange);
        if (_shakeZ)
            v.z += gridRandomOffset(_randrange);
        setVertexAt(p, v);
    });
}

// ---------------------------------------------------------------------------
// Liquid

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return createAutoreleased<Liquid>(
        [&](Liquid* a) { return a->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool Liquid::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    return initWaves(duration, gridSize, waves, amplitude);
}

Liquid* Liquid::clone() const
{
    return Liquid::create(_duration, _gridSize, _waves, _amplitude);
}

void Liquid::update(float time)
{
    const float phase = wavePhase(time);
    const int columns = static_cast<int>(_gridSize.width);
    const int rows = static_cast<int>(_gridSize.height);
    // Starts at 1 and stops before the last index, so the border points stay put and the outline
    // holds still. 4 by 3 cells have 3 * 2 = 6 inner points; a grid one cell wide or high has none
    // and does not move.
    for (int i = 1; i < columns; ++i) {
        for (int j = 1; j < rows; ++j) {
            const Vec2 p(static_cast<float>(i), static_cast<float>(j));
            Vec3 v = baseVertexAt(p);
            // Each axis is shifted by a sine of its own coordinate, which squeezes and stretches
            // the picture along x and y separately.
            v.x += swing(std::sin(v.x * 0.01f + phase));
            v.y += swing(std::sin(v.y * 0.01f + phase));
            setVertexAt(p, v);
        }
    }
}

// ---------------------------------------------------------------------------
// Waves

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                     bool vertical)
{
    return createAutoreleased<Waves>([&](Waves* a) {
        return a->initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical);
    });
}

bool Waves::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                             bool horizontal, bool vertical)
{
    if (!initWaves(duration, gridSize, waves, amplitude))
        return false;
    _horizontal = horizontal;
    _vertical = vertical;
    return true;
}

Waves* Waves::clone() const
{
    return Waves::create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical);
}

void Waves::update(float time)
{
    const float phase = wavePhase(time);
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        // With both flags set, the y offset below is computed from the x already shifted here, so
        // swapping the two steps would change the shape.
        if (_vertical)
            v.x += swing(std::sin(v.y * 0.01f + phase));
        if (_horizontal)
            v.y += swing(std::sin(v.x * 0.01f + phase));
        setVertexAt(p, v);
    });
}

// ---------------------------------------------------------------------------
// Twirl

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                     float amplitude)
{
    return createAutoreleased<Twirl>(
        [&](Twirl* a) { return a->initWithDuration(duration, gridSize, position, twirls, amplitude); });
}

bool Twirl::initWithDuration(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls,
                             float amplitude)
{
    if (!initWaves(duration, gridSize, twirls, amplitude))
        return false;
    _position = position;
    return true;
}

Twirl* Twirl::clone() const
{
    // initWaves received the number of twirls as its wave count, so _waves is what belongs in this
    // argument.
    return Twirl::create(_duration, _gridSize, _position, _waves, _amplitude);
}

void Twirl::update(float time)
{
    // The added quarter turn makes the cosine below 0 where the phase is 0, so the grid is
    // untwisted at that moment.
    const float turn = wavePhase(time) + kGrid3DPi / 2.f;
    const float halfWidth = _gridSize.width / 2.f;
    const float halfHeight = _gridSize.height / 2.f;
    forEachGridPoint(_gridSize, [&](const Vec2& p) {
        Vec3 v = baseVertexAt(p);
        // Measured in cells from the middle of the grid, while the rotation below goes around
        // _position in vertex units. The twist therefore grows away from the grid's middle
        // wherever _position lies: on 10 by 10 cells a corner is about 7.07 away.
        const float fromMiddle =
            std::sqrt((p.x - halfWidth) * (p.x - halfWidth) + (p.y - halfHeight) * (p.y - halfHeight));
        const float a = 0.1f * swing(fromMiddle * std::cos(turn));
        // Both offsets are taken before v.x is overwritten, since the new y needs the old x as
        // well.
        const float dx = v.x - _position.x;
        const float dy = v.y - _position.y;
        // Turns the point around _position by a without changing its distance. With dx = 10, dy =
        // 0 and a quarter turn, the new offset is (0, -10), which is clockwise where y points up.
        v.x = _position.x + (dy * std::sin(a) + dx * std::cos(a));
        v.y = _position.y + (dy * std::cos(a) - dx * std::sin(a));
        setVertexAt(p, v);
    });
}

} // namespace rook
