/*
 * Colours particles by looking up their age in a map of colours keyed by age fraction. Each change
 * to the map rebuilds flat arrays, and the look-up code in PUParticleKernels works on pointers
 * into them. An update runs particle by particle, as a tight loop over the whole batch, or inside
 * the kernels once offerKernel has succeeded. The last two need a map that is not empty, ascending
 * keys and no excluded emitter. The translator at the end fills the map and picks the operation
 * from script properties.
 */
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

// Refills the vectors that view points into, so a ColourMap taken earlier must not be used after
// this. Keys 0, 0.25 and 1 give three times and colours but only two gaps, 0.25 and 0.75, and two
// spans.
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
    // A particle with a total life of 4 and 1 left is at 0.75.
    return (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
}

// Colours the particles in order, their ages read from their time fraction (see
// processParticles). Only for keys in ascending order.
template <PUParticleKernels::Colouring colouring>
void colourAll(const PUParticleKernels::ColourMap& map, PUParticle3D* const* particles, size_t n)
{
    // Starts out serving no age, so the first particle looks up its entry; later ones search again
    // only when their age leaves that entry's range.
    PUParticleKernels::Stretch stretch;
    for (size_t i = 0; i < n; ++i)
        stretch.paint<colouring>(map, particles[i], particles[i]->timeFraction);
}

} // namespace

// Copies no entries: the result borrows this affector's vectors and is valid until the next
// flatten.
PUParticleKernels::ColourMap PUColorAffector::view() const
{
    PUParticleKernels::ColourMap map;
    map.times = _times.data();
    map.colours = _colours.data();
    map.gaps = _gaps.data();
    map.spans = _spans.data();
    map.count = _times.size();
    return map;
}

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_times.empty())
        return;
    const PUParticleKernels::ColourMap map = view();
    const float t = ageOf(particle);
    // With keys 0 and 0.5, an age of 0.25 has lower entry 0 and gets its colour plus half the span
    // to the next.
    const Vec4 colour = map.at(t, map.lowerOf(t));
    if (_colorOperation == CAO_SET)
        PUParticleKernels::give<PUParticleKernels::SET_COLOURS>(particle, colour);
    else
        PUParticleKernels::give<PUParticleKernels::MULTIPLY_COLOURS>(particle, colour);
}

void PUColorAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle)
{
    // The batch loop looks at no emitter and its stretches rely on ordered keys, so these cases go
    // through forEachAffected. The qualified call in the lambda binds to this class's update
    // without virtual dispatch.
    if (_times.empty() || !_excludedEmitters.empty() || !_ascending) {
        forEachAffected(particles, count, delta, firstParticle,
                        [&](PUParticle3D* p) { PUColorAffector::updatePUAffector(p, delta); });
        return;
    }
    // colourAll knows nothing of firstParticle, so the hook is called here, before any particle is
    // coloured.
    if (count > 0 && firstParticle)
        firstParticleUpdate(particles[0], delta);
    if (_colorOperation == CAO_SET)
        colourAll<PUParticleKernels::SET_COLOURS>(view(), particles, count);
    else
        colourAll<PUParticleKernels::MULTIPLY_COLOURS>(view(), particles, count);
}

// On success the kernels hold pointers into this affector's vectors, so the map must not change
// until they are done. The result is also false when another affector's colouring was taken first.
bool PUColorAffector::offerKernel(PUParticleKernels& kernels, float delta)
{
    if (_times.empty() || !_excludedEmitters.empty() || !_ascending)
        return false;
    return kernels.takeColours(view(), _colorOperation == CAO_SET ? PUParticleKernels::SET_COLOURS
                                                                   : PUParticleKernels::MULTIPLY_COLOURS);
}

void PUColorAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* colour = dynamic_cast<PUColorAffector*>(affector);
    if (!colour)
        return;
    // Copying onto itself has no map to transfer. For another affector the flat arrays are rebuilt
    // from the copied map, so that its view points into its own vectors.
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
        // The upper limit of five also keeps position inside the array below.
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
        // The values 0.5 1 0 0 put red at the age 0.5 with an alpha of 0, the initial value of the
        // missing fifth.
        affector->addColor(values[0], Vec4(values[1], values[2], values[3], values[4]));
        return true;
    }
    if (isOneOf(prop->name, {PU_KW_COLOUR_OPERATION})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        // An unknown word is reported as not handled and keeps the current operation.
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
