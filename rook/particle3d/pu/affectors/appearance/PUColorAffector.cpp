#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"

#include <algorithm>
#include <iterator>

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
    for (auto entry = _colorMap.begin(); entry != _colorMap.end(); ++entry) {
        _times.push_back(entry->first);
        _colours.push_back(entry->second);
        auto next = std::next(entry);
        if (next != _colorMap.end()) {
            _gaps.push_back(next->first - entry->first);
            _spans.push_back(next->second - entry->second);
        }
    }
}

// The flat colour map as the per-particle look-up reads it.
struct PUColorAffector::MapView {
    const float* times;
    const Vec4* colours;
    const float* gaps;
    const Vec4* spans;
    size_t count;

    // The colour at the age fraction t (the map is not empty). The lower entry is the one below
    // the first key strictly greater than t: the first entry while t is below the second key,
    // the last when no key is greater.
    Vec4 at(float t) const
    {
        size_t above = 1;
        while (above < count && !(t < times[above]))
            ++above;
        const size_t lower = above - 1;
        if (above == count)
            return colours[lower];
        // Before the first key the line through the first two colours is extended.
        return colours[lower] + spans[lower] * ((t - times[lower]) / gaps[lower]);
    }
};

PUColorAffector::MapView PUColorAffector::view() const
{
    return MapView{_times.data(), _colours.data(), _gaps.data(), _spans.data(), _times.size()};
}

namespace {

// The age fraction of the particle, set or multiplied into its colour.
template <class Map>
inline void colourParticle(const Map& map, PUColorAffector::ColorOperation operation, PUParticle3D* particle)
{
    const float t = (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
    const Vec4 color = map.at(t);
    if (operation == PUColorAffector::CAO_SET) {
        particle->color = color;
    } else {
        const Vec4& e = particle->emissionColor;
        particle->color.set(color.x * e.x, color.y * e.y, color.z * e.z, color.w * e.w);
    }
}

} // namespace

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (!_times.empty())
        colourParticle(view(), _colorOperation, particle);
}

void PUColorAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle)
{
    if (_times.empty()) {
        forEachAffected(particles, count, delta, firstParticle, [](PUParticle3D*) {});
        return;
    }
    const MapView map = view();
    if (_colorOperation == CAO_SET)
        forEachAffected(particles, count, delta, firstParticle, [map](PUParticle3D* p) { colourParticle(map, CAO_SET, p); });
    else
        forEachAffected(particles, count, delta, firstParticle,
                        [map](PUParticle3D* p) { colourParticle(map, CAO_MULTIPLY, p); });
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
