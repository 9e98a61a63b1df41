#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "rook/foundation/math/MathUtil.h"
#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUColorAffector* PUColorAffector::create()
{
    return puCreate<PUColorAffector>();
}

void PUColorAffector::addColor(float timeFraction, const Vec4& color)
{
    _colorMap[timeFraction] = color;
    flatten();
}

void PUColorAffector::clearColorMap()
{
    _colorMap.clear();
    flatten();
}

void PUColorAffector::flatten()
{
    _times.clear();
    _colours.clear();
    _gaps.clear();
    _spans.clear();
    _ascending = true;
    for (auto entry = _colorMap.begin(); entry != _colorMap.end(); ++entry) {
        _times.push_back(entry->first);
        _colours.push_back(entry->second);
        auto next = std::next(entry);
        if (next != _colorMap.end()) {
            _gaps.push_back(next->first - entry->first);
            _ascending = _ascending && entry->first < next->first;
            _spans.push_back(next->second - entry->second);
        }
    }
}

namespace {

// The age fraction of the particle.
inline float ageOf(const PUParticle3D* particle)
{
    return (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
}

// The colour set, or multiplied with the particle's colour at emission.
template <PUColorAffector::ColorOperation operation>
inline void give(PUParticle3D* particle, const Vec4& colour)
{
    if (operation == PUColorAffector::CAO_SET) {
        particle->color = colour;
    } else {
        const Vec4& e = particle->emissionColor;
        particle->color.set(colour.x * e.x, colour.y * e.y, colour.z * e.z, colour.w * e.w);
    }
}

// base + span * s, lane by lane: the same products and sums as Vec4's operators.
inline Vec4 onLine(const Vec4& base, const Vec4& span, float s)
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

} // namespace

// The flat colour map as the look-ups read it.
struct PUColorAffector::MapView {
    const float* times;
    const Vec4* colours;
    const float* gaps;
    const Vec4* spans;
    size_t count;

    // The entry below the age fraction t (the map is not empty): the one below the first key
    // strictly greater than t; the first entry while t is below the second key, the last when no
    // key is greater.
    size_t lowerOf(float t) const
    {
        size_t above = 1;
        while (above < count && !(t < times[above]))
            ++above;
        return above - 1;
    }
    // The colour at t from its lower entry: the last entry's colour, or on the line to the next
    // one (before the first key the line through the first two colours is extended).
    Vec4 at(float t, size_t lower) const
    {
        if (lower + 1 == count)
            return colours[lower];
        return onLine(colours[lower], spans[lower], (t - times[lower]) / gaps[lower]);
    }

    // An entry and the ages it is the lower entry of: those from its key (all below it for the
    // first entry) up to the next key (all above for the last entry). +Infinity and
    // not-a-number are never inside: their entry is looked up. With the entry's colour, and but
    // for the last its line to the next.
    struct Stretch {
        float from;
        float to;
        bool holds;   // the last entry: its colour holds
        Vec4 colour;
        Vec4 span;
        float key;
        float gap;

        Stretch(const MapView& map, float t)
        {
            const size_t lower = map.lowerOf(t);
            holds = lower + 1 == map.count;
            from = lower == 0 ? -INFINITY : map.times[lower];
            to = holds ? INFINITY : map.times[lower + 1];
            colour = map.colours[lower];
            key = map.times[lower];
            span = holds ? Vec4() : map.spans[lower];
            gap = holds ? 1.0f : map.gaps[lower];
        }
        bool serves(float t) const { return t < to && !(t < from); }
    };

    // Colours the particles in order, their ages read from their time fraction (see
    // processParticles). Consecutive particles are mostly of about the same age (they come in
    // the order of their emission) and share the lower entry: the entry of the particle before
    // is kept while it serves. Only for keys in ascending order.
    template <ColorOperation operation>
    void colour(PUParticle3D* const* particles, size_t n) const
    {
        size_t i = 0;
        while (i < n) {
            const Stretch stretch(*this, particles[i]->timeFraction);
            if (stretch.holds) {
                for (; i < n && stretch.serves(particles[i]->timeFraction); ++i)
                    give<operation>(particles[i], stretch.colour);
                continue;
            }
            for (; i < n; ++i) {
                const float t = particles[i]->timeFraction;
                if (!stretch.serves(t))
                    break;
                give<operation>(particles[i], onLine(stretch.colour, stretch.span, (t - stretch.key) / stretch.gap));
            }
        }
    }
};

PUColorAffector::MapView PUColorAffector::view() const
{
    return MapView{_times.data(), _colours.data(), _gaps.data(), _spans.data(), _times.size()};
}

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_times.empty())
        return;
    const MapView map = view();
    const float t = ageOf(particle);
    const Vec4 colour = map.at(t, map.lowerOf(t));
    if (_colorOperation == CAO_SET)
        give<CAO_SET>(particle, colour);
    else
        give<CAO_MULTIPLY>(particle, colour);
}

void PUColorAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle)
{
    if (_times.empty() || !_excludedEmitters.empty() || !_ascending) {
        forEachAffected(particles, count, delta, firstParticle,
                        [&](PUParticle3D* p) { PUColorAffector::updatePUAffector(p, delta); });
        return;
    }
    if (count > 0 && firstParticle)
        firstParticleUpdate(particles[0], delta);
    if (_colorOperation == CAO_SET)
        view().colour<CAO_SET>(particles, count);
    else
        view().colour<CAO_MULTIPLY>(particles, count);
}

void PUColorAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* colour = dynamic_cast<PUColorAffector*>(affector);
    if (!colour)
        return;
    if (colour != this) {
        colour->_colorMap = _colorMap;
        colour->flatten();
    }
    colour->_colorOperation = _colorOperation;
}

bool PUColorAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUColorAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_TIME_COLOUR, PU_KW_COLOUR_AFF_TIME_COLOUR})) {
        if (!checkValueCountRange(prop, 4, 5))
            return false;
        // Time, red, green, blue [, alpha]: a value that does not read keeps its place.
        float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        int position = 0;
        for (PUAbstractNode* value : prop->values) {
            float read = 0.0f;
            if (getFloat(*value, &read))
                values[position] = read;
            ++position;
        }
        affector->addColor(values[0], Vec4(values[1], values[2], values[3], values[4]));
        return true;
    }
    if (isOneOf(prop->name, {PU_KW_COLOUR_OPERATION})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        if (isPUKeyword(word, PU_KW_SET))
            affector->setColorOperation(PUColorAffector::CAO_SET);
        else if (isPUKeyword(word, PU_KW_MULTIPLY))
            affector->setColorOperation(PUColorAffector::CAO_MULTIPLY);
        else
            return false;
        return true;
    }
    return false;
}

} // namespace rook
