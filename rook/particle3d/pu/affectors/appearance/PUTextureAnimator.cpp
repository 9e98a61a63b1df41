/*
 * Steps particles through a range of atlas cells, on one of two clocks. With a shared time step,
 * preUpdateAffector advances a single counter and raises a flag that updatePUAffector reads for
 * the particles of that update, so it has to run first. Without one, initParticleForEmission
 * derives a step from the particle's life and each particle counts its own time. Both clocks lead
 * to determineNextTextureCoords, which picks the next cell for the animation type.
 */
#include "rook/particle3d/pu/affectors/appearance/PUTextureAnimator.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PURandom.h"

namespace rook {

PUTextureAnimator* PUTextureAnimator::create()
{
    return puCreate<PUTextureAnimator>();
}

// Calling this is what switches from per-particle timing to the shared clock, whatever the value:
// a step of 0 also counts as set, and then any update with a positive frame time moves on a cell.
void PUTextureAnimator::setAnimationTimeStep(float step)
{
    _animationTimeStep = step;
    _animationTimeStepSet = true;
}

uint16_t PUTextureAnimator::randomCell() const
{
    const float start = _textureCoordsStart;
    const float end = _textureCoordsEnd;
    // The cast cuts off the fraction, so the added 0.999 is what lets the end cell be drawn. For
    // cells 2 to 5 a draw of 0.5 gives 2 + 0.5 * 3.999 = 3.9995, which is cell 3; without the
    // 0.999, cell 5 would need a draw of exactly 1.
    return static_cast<uint16_t>(start + puSharedUnit() * (end + 0.999f - start));
}

void PUTextureAnimator::initParticleForEmission(PUParticle3D* particle)
{
    // The random start applies to every animation type; a loop or an up-down run then carries on
    // from the drawn cell.
    particle->textureCoordsCurrent = _startRandom ? randomCell() : _textureCoordsStart;
    if (_animationTimeStepSet)
        return;
    // One pass of the animation takes the particle's whole life.
    const int span = static_cast<int>(_textureCoordsEnd) - static_cast<int>(_textureCoordsStart);
    switch (_textureAnimationType) {
    case TAT_LOOP:
        // Both ends are shown, hence the + 1: cells 0 to 3 in a life of 2 seconds get 0.5 seconds
        // each.
        particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(span + 1);
        break;
    case TAT_UP_DOWN:
        // Up and back down shows the top cell once: cells 0 to 3 run 0 1 2 3 2 1 0, which is 2 * 3
        // + 1 = 7 steps.
        particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(2 * span + 1);
        break;
    case TAT_RANDOM:
        // With the step as long as the life, a count that starts at 0 does not pass it while the
        // particle lives, so the cell chosen at emission stays.
        particle->textureAnimationTimeStep = particle->timeToLive;
        break;
    }
}

void PUTextureAnimator::preUpdateAffector(float deltaTime)
{
    if (!_animationTimeStepSet)
        return;
    // Cleared on every update; left standing, it would move the particles on a cell each frame.
    _nextFrame = false;
    _animationTimeStepCount += deltaTime;
    if (_animationTimeStepCount > _animationTimeStep) {
        // The remainder is kept so that the pace does not drift: a step of 0.1 and a frame of 0.16
        // leave 0.06. At most one cell is advanced per update, however long the frame.
        _animationTimeStepCount -= _animationTimeStep;
        _nextFrame = true;
    }
}

void PUTextureAnimator::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    if (_animationTimeStepSet) {
        if (_nextFrame)
            determineNextTextureCoords(particle);
        return;
    }
    particle->textureAnimationTimeStepCount += deltaTime;
    if (particle->textureAnimationTimeStepCount > particle->textureAnimationTimeStep) {
        particle->textureAnimationTimeStepCount -= particle->textureAnimationTimeStep;
        determineNextTextureCoords(particle);
    }
}

void PUTextureAnimator::determineNextTextureCoords(PUParticle3D* particle)
{
    uint16_t& cell = particle->textureCoordsCurrent;
    switch (_textureAnimationType) {
    case TAT_LOOP:
        // A cell past the end also goes back to the start.
        cell = cell < _textureCoordsEnd ? static_cast<uint16_t>(cell + 1) : _textureCoordsStart;
        break;
    case TAT_UP_DOWN:
        // The turn and the first move back happen in the same step, so the end cells are not shown
        // twice in a row.
        if (particle->textureAnimationDirectionUp) {
            if (cell >= _textureCoordsEnd) {
                --cell;
                particle->textureAnimationDirectionUp = false;
            } else {
                ++cell;
            }
        } else {
            if (cell <= _textureCoordsStart) {
                ++cell;
                particle->textureAnimationDirectionUp = true;
            } else {
                --cell;
            }
        }
        break;
    case TAT_RANDOM:
        cell = randomCell();
        break;
    }
}

void PUTextureAnimator::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* animator = dynamic_cast<PUTextureAnimator*>(affector);
    if (!animator)
        return;
    // The running count and the frame flag are left out, so the target keeps its own place in the
    // shared clock.
    animator->_animationTimeStep = _animationTimeStep;
    animator->_textureAnimationType = _textureAnimationType;
    animator->_textureCoordsStart = _textureCoordsStart;
    animator->_textureCoordsEnd = _textureCoordsEnd;
    animator->_startRandom = _startRandom;
    animator->_animationTimeStepSet = _animationTimeStepSet;
}

bool PUTextureAnimatorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUTextureAnimator*>(prop->parent->context);
    const std::string& name = prop->name;
    unsigned cell = 0;
    if (isOneOf(name, {PU_KW_TIME_STEP, PU_KW_TIME_STEP_ANIMATION}))
        return apply(readReal, compiler, prop, affector, &PUTextureAnimator::setAnimationTimeStep);
    if (isOneOf(name, {PU_KW_TEXTURE_COORDS_START, PU_KW_START_TEXTURE_COORDS_RANGE})) {
        if (!readUInt(compiler, prop, &cell))
            return false;
        affector->setTextureCoordsStart(static_cast<uint16_t>(cell));
        return true;
    }
    if (isOneOf(name, {PU_KW_TEXTURE_COORDS_END, PU_KW_END_TEXTURE_COORDS_RANGE})) {
        if (!readUInt(compiler, prop, &cell))
            return false;
        affector->setTextureCoordsEnd(static_cast<uint16_t>(cell));
        return true;
    }
    if (isOneOf(name, {PU_KW_TEXTURE_ANIMATION_TYPE})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        // An unknown word returns false and leaves the animation type as it was.
        if (isPUKeyword(word, PU_KW_LOOP))
            affector->setTextureAnimationType(PUTextureAnimator::TAT_LOOP);
        else if (isPUKeyword(word, PU_KW_UP_DOWN))
            affector->setTextureAnimationType(PUTextureAnimator::TAT_UP_DOWN);
        else if (isPUKeyword(word, PU_KW_RANDOM))
            affector->setTextureAnimationType(PUTextureAnimator::TAT_RANDOM);
        else
            return false;
        return true;
    }
    if (isOneOf(name, {PU_KW_TEXTURE_START_RANDOM}))
        return apply(readBool, compiler, prop, affector, &PUTextureAnimator::setStartRandom);
    return false;
}

} // namespace rook
