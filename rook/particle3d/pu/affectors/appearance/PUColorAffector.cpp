#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"

#include <iterator>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

PUColorAffector* PUColorAffector::create()
{
    return puCreate<PUColorAffector>();
}

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_colorMap.empty())
        return;
    const float t = (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
    auto above = _colorMap.upper_bound(t);   // the first key strictly greater than t
    auto lower = above == _colorMap.begin() ? above : std::prev(above);
    Vec4 color = lower->second;
    auto next = std::next(lower);
    if (next != _colorMap.end()) {
        // Before the first key the line through the first two colours is extended.
        const float factor = (t - lower->first) / (next->first - lower->first);
        color = lower->second + (next->second - lower->second) * factor;
    }
    if (_colorOperation == CAO_SET) {
        particle->color = color;
    } else {
        const Vec4& e = particle->emissionColor;
        particle->color.set(color.x * e.x, color.y * e.y, color.z * e.z, color.w * e.w);
    }
}

void PUColorAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* colour = dynamic_cast<PUColorAffector*>(affector);
    if (!colour)
        return;
    if (colour != this)
        colour->_colorMap = _colorMap;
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
