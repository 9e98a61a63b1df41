/*
 * Forces a named emitter to emit and gives the new particles values from the observed one.
 * handle() finds the emitter, registers as a listener on the technique that holds it and forces
 * the emission; particleEmitted() is then called back for each new particle and copies what the
 * flags ask for. The two share _baseParticle, which is set just for the length of that forced
 * emission. The emitter and its technique are kept between events but not owned, so both are
 * checked or dropped when they change.
 */
#include "rook/particle3d/pu/handlers/PUDoPlacementParticleEventHandler.h"

#include <algorithm>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"

namespace rook {

PUDoPlacementParticleEventHandler* PUDoPlacementParticleEventHandler::create()
{
    return puCreate<PUDoPlacementParticleEventHandler>();
}

// The technique holds a pointer to this listener, which must not outlive the handler.
PUDoPlacementParticleEventHandler::~PUDoPlacementParticleEventHandler()
{
    stopListening();
}

// Clears the technique alone; a caller that goes on using the handler must also reset _emitter and
// _found, since _found promises a valid _system.
void PUDoPlacementParticleEventHandler::stopListening()
{
    if (!_system)
        return;
    _system->removeListener(this);
    _system = nullptr;
}

// No removeListener() here, as the technique itself is going. Clearing all three fields keeps
// handle() from using the dead pointers.
void PUDoPlacementParticleEventHandler::particleSystemGone(PUParticleSystem3D* particleSystem)
{
    if (particleSystem != _system)
        return;
    _system = nullptr;
    _emitter = nullptr;
    _found = false;
}

void PUDoPlacementParticleEventHandler::handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle,
                                               float timeElapsed)
{
    if (!particle)
        return;
    // The emitter found may since have been taken from its technique (and be gone).
    if (_found) {
        const std::vector<PUEmitter*>& emitters = _system->getEmitters();
        // The pointer is first looked for in the technique's list, and getName() is called only if
        // it is there, so an emitter already deleted is never dereferenced. The name test catches
        // a changed emitter name or a changed setting.
        if (std::find(emitters.begin(), emitters.end(), _emitter) == emitters.end()
            || _emitter->getName() != _forceEmitterName) {
            stopListening();
            _emitter = nullptr;
            _found = false;
        }
    }
    if (!_found) {
        PUParticleSystem3D* holder = nullptr;
        // The holder may be a sibling of particleSystem; it is the one to listen to and to emit
        // from.
        PUEmitter* emitter = findComponent(particleSystem, _forceEmitterName, &PUParticleSystem3D::getEmitter, &holder);
        if (!emitter)
            return;   // searched again at the next event
        _system = holder;
        _emitter = emitter;
        // Reached only when nothing is held, so the handler is added once per emitter found and
        // not at each event.
        _system->addListener(this);
        _found = true;
    }
    // Must be set before forceEmission(), whose callbacks read it, and cleared after it, so that
    // particles the emitter sends out at other times keep their own values.
    _baseParticle = particle;
    _system->forceEmission(_emitter, _numberOfParticles);
    _baseParticle = nullptr;
}

void PUDoPlacementParticleEventHandler::particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle)
{
    // The technique reports particles of its other emitters too; only those of the forced one are
    // changed.
    if (!_baseParticle || !particle || particle->parentEmitter != _emitter)
        return;
    PUParticle3D* base = _baseParticle;
    // Orientation, texture coordinates, colour and size are passed on only between two visual
    // particles; position, direction, time to live and mass work for other kinds too.
    const bool bothVisual = base->particleType == PUParticle3D::VISUAL && particle->particleType == PUParticle3D::VISUAL;
    if (_inheritPosition) {
        particle->position = base->position;
        // The start point moves as well, so the particle counts as emitted at the observed one's
        // present place.
        particle->emissionPosition = base->position;
    }
    if (_inheritDirection) {
        particle->direction = base->direction;
        particle->emissionDirection = base->direction;
        particle->emissionDirectionLength = base->emissionDirectionLength;
        particle->emissionVelocity = base->emissionVelocity;
        particle->emissionScaledDirectionLength = base->emissionScaledDirectionLength;
    }
    if (_inheritOrientation && bothVisual) {
        particle->orientation = base->orientation;
        particle->emissionOrientation = base->emissionOrientation;
    }
    // The three times go together to stay consistent: from a particle with 2 of its 5 seconds
    // left, the new one also gets 2 left of 5.
    if (_inheritTimeToLive) {
        particle->timeToLive = base->timeToLive;
        particle->totalTimeToLive = base->totalTimeToLive;
        particle->timeFraction = base->timeFraction;
    }
    if (_inheritMass)
        particle->mass = base->mass;
    if (_inheritTextureCoordinate && bothVisual) {
        particle->textureAnimationTimeStep = base->textureAnimationTimeStep;
        particle->textureAnimationTimeStepCount = base->textureAnimationTimeStepCount;
        particle->textureCoordsCurrent = base->textureCoordsCurrent;
        particle->textureAnimationDirectionUp = base->textureAnimationDirectionUp;
    }
    if (_inheritColour && bothVisual) {
        particle->color = base->color;
        particle->emissionColor = base->emissionColor;
    }
    // setOwnDimensions() takes all three sizes, so each of these calls passes the particle's
    // current values for the two it does not inherit.
    if (_inheritParticleWidth && bothVisual)
        particle->setOwnDimensions(base->width, particle->height, particle->depth);
    if (_inheritParticleHeight && bothVisual)
        particle->setOwnDimensions(particle->width, base->height, particle->depth);
    if (_inheritParticleDepth && bothVisual)
        particle->setOwnDimensions(particle->width, particle->height, base->depth);
}

// The technique, emitter and base particle are left out on purpose: the copy is not registered as
// a listener, so it has to find its emitter and register itself at its first event.
void PUDoPlacementParticleEventHandler::copyAttributesTo(PUEventHandler* eventHandler)
{
    PUEventHandler::copyAttributesTo(eventHandler);
    auto* handler = dynamic_cast<PUDoPlacementParticleEventHandler*>(eventHandler);
    if (!handler)
        return;
    handler->_forceEmitterName = _forceEmitterName;
    handler->_numberOfParticles = _numberOfParticles;
    handler->_inheritPosition = _inheritPosition;
    handler->_inheritDirection = _inheritDirection;
    handler->_inheritOrientation = _inheritOrientation;
    handler->_inheritTimeToLive = _inheritTimeToLive;
    handler->_inheritMass = _inheritMass;
    handler->_inheritTextureCoordinate = _inheritTextureCoordinate;
    handler->_inheritColour = _inheritColour;
    handler->_inheritParticleWidth = _inheritParticleWidth;
    handler->_inheritParticleHeight = _inheritParticleHeight;
    handler->_inheritParticleDepth = _inheritParticleDepth;
}

bool PUDoPlacementParticleEventHandlerTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    using H = PUDoPlacementParticleEventHandler;
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* handler = static_cast<H*>(prop->parent->context);
    const std::string& name = prop->name;
    if (isOneOf(name, {PU_KW_FORCE_EMITTER}))
        return apply(readString, compiler, prop, handler, &H::setForceEmitterName);
    if (isOneOf(name, {PU_KW_NUMBER_OF_PARTICLES}))
        return apply(readUInt, compiler, prop, handler, &H::setNumberOfParticles);
    // Pairs each inherit keyword with its setter, so all flags share one read below. A new flag
    // needs a row here and a line in copyAttributesTo().
    static const struct {
        PUKeyword keyword;
        void (H::*setter)(bool);
    } flags[] = {
        {PU_KW_INHERIT_POSITION, &H::setInheritPosition},
        {PU_KW_INHERIT_DIRECTION, &H::setInheritDirection},
        {PU_KW_INHERIT_ORIENTATION, &H::setInheritOrientation},
        {PU_KW_INHERIT_TIME_TO_LIVE, &H::setInheritTimeToLive},
        {PU_KW_INHERIT_MASS, &H::setInheritMass},
        {PU_KW_INHERIT_TEXTURE_COORD, &H::setInheritTextureCoordinate},
        {PU_KW_INHERIT_COLOUR, &H::setInheritColour},
        {PU_KW_INHERIT_WIDTH, &H::setInheritParticleWidth},
        {PU_KW_INHERIT_HEIGHT, &H::setInheritParticleHeight},
        {PU_KW_INHERIT_DEPTH, &H::setInheritParticleDepth},
    };
    for (const auto& flag : flags)
        if (isPUKeyword(name, flag.keyword))
            return apply(readBool, compiler, prop, handler, flag.setter);
    return false;
}

} // namespace rook
