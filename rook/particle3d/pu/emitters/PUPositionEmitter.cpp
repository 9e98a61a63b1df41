/*
 * Starts particles at listed offsets from the emitter, scaled by its scale. In random mode the
 * base rate decides how many and each particle draws its own entry. In ordered mode _index walks
 * the list: calculateRequestedParticles asks for no more than is left, initParticlePosition moves
 * the index on, and notifyStart rewinds it.
 */
#include "rook/particle3d/pu/emitters/PUPositionEmitter.h"

#include <algorithm>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PUPositionEmitter* PUPositionEmitter::create()
{
    return puCreate<PUPositionEmitter>();
}

PUPositionEmitter* PUPositionEmitter::clone()
{
    return puCloneOf(this);
}

void PUPositionEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    _index = 0;
}

unsigned short PUPositionEmitter::calculateRequestedParticles(float timeElapsed)
{
    if (_positionList.empty())
        return 0;
    if (_randomized)
        return PUEmitter::calculateRequestedParticles(timeElapsed);
    if (_index >= _positionList.size())
        return 0;
    const size_t left = _positionList.size() - _index;
    // With 5 positions and _index at 3, a base request of 10 becomes 2. The result never exceeds
    // the base's own unsigned short, so the cast loses nothing.
    return static_cast<unsigned short>(std::min<size_t>(PUEmitter::calculateRequestedParticles(timeElapsed), left));
}

void PUPositionEmitter::initParticlePosition(PUParticle3D* particle)
{
    if (_positionList.empty())
        return;
    if (_randomized) {
        // The check for an empty list above keeps size() - 1 from wrapping around. With 5
        // positions a draw of 0.5 gives index 2.
        const size_t i = static_cast<size_t>(puRandomUnit() * static_cast<float>(_positionList.size() - 1));
        particle->position = getDerivedPosition() + scaledByEmitter(_positionList[i]);
    } else if (_index < _positionList.size()) {
        particle->position = getDerivedPosition() + scaledByEmitter(_positionList[_index]);
        ++_index;
    }
    particle->emissionPosition = particle->position;
}

void PUPositionEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* positions = dynamic_cast<PUPositionEmitter*>(emitter);
    if (!positions)
        return;
    positions->_randomized = _randomized;
    // The target's own list is replaced, not added to, and its _index is left alone.
    positions->_positionList = _positionList;
}

bool PUPositionEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* emitter = static_cast<PUPositionEmitter*>(prop->parent->context);
    // Each use of the keyword appends one more position, so script order is emission order when
    // not randomized.
    if (isOneOf(prop->name, {PU_KW_ADD_POSITION}))
        return apply(readVector3, compiler, prop, emitter, &PUPositionEmitter::addPosition);
    if (isOneOf(prop->name, {PU_KW_RANDOM_POSITION}))
        return apply(readBool, compiler, prop, emitter, &PUPositionEmitter::setRandomized);
    return false;
}

} // namespace rook
