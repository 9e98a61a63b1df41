// The per-particle work of the particle-local affectors of one update in a form the technique's
// walk runs inline, so that a particle goes through its whole update in one visit with each
// affector's values for the update in hand: a pull added to the direction (a linear force), a
// colour map read at the age fraction (a colour affector), a growth of the three sizes (a scale
// affector). Each kind is taken at most once. The three touch values of their own (the direction;
// the colour; the sizes, the own-dimensions flag and the radius) and read none that another
// writes, so the order in which a particle goes through them does not change what it ends with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "rook/foundation/math/MathUtil.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

class PUParticleKernels {
public:
    enum Colouring : int { NO_COLOURS = 0, SET_COLOURS = 1, MULTIPLY_COLOURS = 2 };

    // A colour map laid out flat: the keys in order, each entry's colour, and for each entry but
    // the last the distance to the next key and the difference to the next colour. Not empty.
    struct ColourMap {
        const float* times = nullptr;
        const Vec4* colours = nullptr;
        const float* gaps = nullptr;
        const Vec4* spans = nullptr;
        size_t count = 0;

        // The entry below the age fraction t: the one below the first key strictly greater than
        // t; the first entry while t is below the second key, the last when no key is greater.
        size_t lowerOf(float t) const
        {
            size_t above = 1;
            while (above < count && !(t < times[above]))
                ++above;
            return above - 1;
        }
        // The colour at t from its lower entry: the last entry's colour, or on the line to the
        // next one (before the first key the line through the first two colours is extended).
        Vec4 at(float t, size_t lower) const
        {
            if (lower + 1 == count)
                return colours[lower];
            return onLine(colours[lower], spans[lower], (t - times[lower]) / gaps[lower]);
        }
    };

    // An entry of a colour map with keys in ascending order and the ages it is the lower entry
    // of: those from its key (all below it for the first entry) up to the next key (all above for
    // the last entry). +Infinity and not-a-number are never inside: their entry is looked up. With
    // the entry's colour, and but for the last its line to the next. Consecutive particles are
    // mostly of about the same age (they come in the order of their emission) and share their
    // entry: a walk keeps the stretch of the particle before while it serves.
    struct Stretch {
        float from = INFINITY;   // a stretch made empty serves no age
        float to = -INFINITY;
        bool holds = false;   // the last entry: its colour holds
        Vec4 base;
        Vec4 span;
        float key = 0.0f;
        float gap = 1.0f;

        // The stretch of t.
        static Stretch of(const ColourMap& map, float t);
        bool serves(float t) const { return t < to && !(t < from); }
        // The colour at an age it serves: ColourMap::at's.
        Vec4 at(float t) const { return holds ? base : onLine(base, span, (t - key) / gap); }
        // The colour of a particle of age fraction t given, from this stretch when it serves t,
        // else from the stretch of t, which it becomes.
        template <Colouring colouring>
        void paint(const ColourMap& map, PUParticle3D* particle, float t)
        {
            // Out of line, so that a walk may hold what it needs in registers.
            if (__builtin_expect(!serves(t), 0))
                *this = of(map, t);
            give<colouring>(particle, at(t));
        }
    };

    // base + span * s, lane by lane: the same products and sums as Vec4's operators.
    static Vec4 onLine(const Vec4& base, const Vec4& span, float s)
    {
#if defined(__GNUC__)
        const detail::Lanes4 scaled = detail::loadLanes(&span.x) * s;
        Vec4 colour;
        detail::storeLanes(&colour.x, detail::loadLanes(&base.x) + scaled);
        return colour;
#else
        const Vec4 scaled = span * s;
        return base + scaled;
#endif
    }

    // The colour set, or multiplied with the particle's colour at emission.
    template <Colouring colouring>
    static void give(PUParticle3D* particle, const Vec4& colour)
    {
        particle->color = given<colouring>(particle, colour);
    }
    // The colour give sets.
    template <Colouring colouring>
    static Vec4 given(const PUParticle3D* particle, const Vec4& colour)
    {
        if (colouring == SET_COLOURS)
            return colour;
        const Vec4& e = particle->emissionColor;
        return Vec4(colour.x * e.x, colour.y * e.y, colour.z * e.z, colour.w * e.w);
    }

    // Each dimension plus its share of by where that stays above 0 (or is not a number), else
    // kept; the particle then has its own dimensions and the radius of them.
    static void grow(PUParticle3D* particle, const Vec3& by)
    {
#if defined(__GNUC__)
        grow(particle, detail::Lanes4{by.x, by.y, by.z, 0.0f});
#else
        particle->ownDimensions = true;
        growOrKeep(particle->width, by.x);
        growOrKeep(particle->height, by.y);
        growOrKeep(particle->depth, by.z);
        particle->calculateBoundingSphereRadius();
#endif
    }
#if defined(__GNUC__)
    // The same with the three shares in the first lanes of by: the three sizes side by side in
    // the lanes of a vector, the same sums and choices lane by lane. The sizes are read as four
    // floats, the fourth (the first value of the record after the depth; PUParticle3D.h checks
    // the layout) never used or stored.
    static void grow(PUParticle3D* particle, detail::Lanes4 by)
    {
        setSizes(particle, grown(sizesOf(particle), by));
    }
    // The steps of grow, for a walk that reads all of a particle before it writes any of it: the
    // sizes as four lanes (the fourth the first value after the depth), the sizes grown or kept
    // lane by lane, and the first three lanes stored as the particle's own dimensions with their
    // radius.
    static detail::Lanes4 sizesOf(const PUParticle3D* particle) { return detail::loadLanes(&particle->width); }
    static detail::Lanes4 grown(detail::Lanes4 size, detail::Lanes4 by)
    {
        const detail::Lanes4 sum = size + by;
        return sum <= 0.0f ? size : sum;
    }
    static void setSizes(PUParticle3D* particle, detail::Lanes4 kept)
    {
        particle->width = kept[0];
        particle->height = kept[1];
        particle->depth = kept[2];
        particle->ownDimensions = true;
        particle->radius = 0.5f * std::max(kept[2], std::max(kept[0], kept[1]));
    }
#endif

    // The pull added to the direction of every particle.
    bool takePull(const Vec3& by);
    // The map's colour at every particle's age fraction set, or multiplied with its colour at
    // emission; the map's keys are in ascending order and it outlives the update.
    bool takeColours(const ColourMap& map, Colouring colouring);
    // grow(particle, by) for every particle.
    bool takeGrowth(const Vec3& by);

    bool pulls() const { return _pulls; }
    Colouring colouring() const { return _colouring; }
    bool grows() const { return _grows; }
    const Vec3& pull() const { return _pull; }
    const ColourMap& colourMap() const { return _colourMap; }
    const Vec3& growth() const { return _growth; }

private:
#if !defined(__GNUC__)
    // size += by when that stays above 0 (or is not a number): what setOwnDimensions makes of
    // max(size + by, 0). Stored only when it changes, as a branch rather than a select: most often
    // every particle grows.
    static void growOrKeep(float& size, float by)
    {
        const float grown = size + by;
        if (!(grown <= 0.0f))
            size = grown;
    }
#endif

    bool _pulls = false;
    Vec3 _pull;
    Colouring _colouring = NO_COLOURS;
    ColourMap _colourMap;
    bool _grows = false;
    Vec3 _growth;
};

} // namespace rook
