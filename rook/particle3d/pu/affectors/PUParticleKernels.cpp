/*
 * Collects the work that affectors offer for one update, one slot for each kind, where a false
 * result leaves the slot untouched, and works out the age range over which one colour map entry
 * can be reused.
 */
#include "rook/particle3d/pu/affectors/PUParticleKernels.h"

namespace rook {

PUParticleKernels::Stretch PUParticleKernels::Stretch::of(const ColourMap& map, float t)
{
    Stretch stretch;
    // With keys 0, 0.5 and 1, an age of 0.6 gives entry 1, serving from 0.5 up to 1.
    const size_t lower = map.lowerOf(t);
    stretch.holds = lower + 1 == map.count;
    stretch.from = lower == 0 ? -INFINITY : map.times[lower];
    stretch.to = stretch.holds ? INFINITY : map.times[lower + 1];
    stretch.base = map.colours[lower];
    stretch.key = map.times[lower];
    // Gaps and spans have one element fewer than the keys, so the last entry must not index them.
    stretch.span = stretch.holds ? Vec4() : map.spans[lower];
    stretch.gap = stretch.holds ? 1.0f : map.gaps[lower];
    return stretch;
}

bool PUParticleKernels::takePull(const Vec3& by)
{
    if (_pulls)
        return false;
    _pulls = true;
    _pull = by;
    return true;
}

bool PUParticleKernels::takeColours(const ColourMap& map, Colouring colouring)
{
    // An empty map is refused because a look-up needs at least one entry to return.
    if (_colouring != NO_COLOURS || colouring == NO_COLOURS || map.count == 0)
        return false;
    _colouring = colouring;
    _colourMap = map;
    return true;
}

bool PUParticleKernels::takeGrowth(const Vec3& by)
{
    if (_grows)
        return false;
    _grows = true;
    _growth = by;
    return true;
}

} // namespace rook
