/*
 * Emits one particle for each accepted particle of a master technique. prepare finds the master
 * and registers as its listener; particleEmitted then notes the master particle's state and forces
 * one emission, during which the two init methods read that state back. Outside that call the
 * emitter is kept disabled. stopListening undoes the registration and the hold, and serves
 * prepare, unPrepare and the destructor.
 */
#include "rook/particle3d/pu/emitters/PUSlaveEmitter.h"

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"

namespace rook {

PUSlaveEmitter* PUSlaveEmitter::create()
{
    return puCreate<PUSlaveEmitter>();
}

PUSlaveEmitter::~PUSlaveEmitter()
{
    stopListening();
}

PUSlaveEmitter* PUSlaveEmitter::clone()
{
    return puCloneOf(this);
}

void PUSlaveEmitter::setMasterEmitterName(const std::string& name)
{
    _masterEmitterName = name;
    // particleEmitted tests this flag rather than the name; until it is set, particles from any
    // emitter of the master count.
    _masterEmitterNameSet = true;
}

void PUSlaveEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    // Comes after the base start, so that the disabled state is the one that lasts.
    setEnabled(false);
}

PUParticleSystem3D* PUSlaveEmitter::findMasterTechnique() const
{
    PUParticleSystem3D* system = getParticleSystem();
    PUParticleSystem3D* parent = system ? system->getParentParticleSystem() : nullptr;
    if (!parent)
        return nullptr;
    const std::vector<Node*> children = parent->getChildren();
    // The first child with the name decides: if it is not a particle system the result is null,
    // and later children are not tried.
    for (Node* child : children)
        if (child->getName() == _masterTechniqueName)
            return dynamic_cast<PUParticleSystem3D*>(child);
    return nullptr;
}

void PUSlaveEmitter::prepare()
{
    PUEmitter::prepare();
    PUParticleSystem3D* system = getParticleSystem();
    if (!system || !system->getParentParticleSystem())
        return;
    if (PUParticleSystem3D* master = findMasterTechnique()) {
        // The old master is dropped first. This also clears _listenedMaster, so the branches below
        // treat the found one as new.
        if (master != _listenedMaster)
            stopListening();
        master->addListener(this);
        if (master == system) {
            // Its own technique: holding it would hold the technique that holds this emitter.
            _listenedMaster = master;
            _masterHeld = false;
        } else if (master != _listenedMaster) {
            // Reached only for a newly found master, so preparing again with the same one does not
            // retain it twice.
            master->retain();
            _listenedMaster = master;
            _masterHeld = true;
        }
    }
    _isEnabled = false;
}

void PUSlaveEmitter::unPrepare()
{
    PUEmitter::unPrepare();
    stopListening();
}

void PUSlaveEmitter::stopListening()
{
    if (!_listenedMaster)
        return;
    // The listener goes before the hold does, since the release may destroy the master.
    _listenedMaster->removeListener(this);
    if (_masterHeld)
        _listenedMaster->release();
    _listenedMaster = nullptr;
    _masterHeld = false;
}

void PUSlaveEmitter::particleSystemGone(PUParticleSystem3D* particleSystem)
{
    // News of a system other than the current master must not clear the link.
    if (particleSystem != _listenedMaster)
        return;
    _listenedMaster = nullptr;   // only a master not held goes while listened to
    _masterHeld = false;
}

void PUSlaveEmitter::particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle)
{
    // A particle without a parent emitter passes even when a name is set.
    if (_masterEmitterNameSet && particle->parentEmitter && particle->parentEmitter->getName() != _masterEmitterName)
        return;
    // Stored before the emission is forced, because the init methods read these values while it
    // runs.
    _masterPosition = particle->position;
    _masterDirection = particle->direction;
    _masterParticle = particle;
    PUParticleSystem3D* system = getParticleSystem();
    if (!system || _emittingForMaster)
        return;
    // What it emits now may reach it again as a master particle (its own technique as master, or
    // two slaves each other's): one particle for each master particle, not a chain of them.
    _emittingForMaster = true;
    // Enabled just for this one forced particle, then disabled again so that the emitter does not
    // emit at its own rate.
    _isEnabled = true;
    system->forceEmission(this, 1);
    _isEnabled = false;
    _emittingForMaster = false;
}

void PUSlaveEmitter::initParticlePosition(PUParticle3D* particle)
{
    particle->position = _masterPosition;
    particle->emissionPosition = _masterPosition;
}

void PUSlaveEmitter::initParticleDirection(PUParticle3D* particle)
{
    particle->direction = _masterDirection;
    particle->emissionDirection = _masterDirection;
    // The direction is taken over without normalizing, so its length is the master particle's own.
    particle->emissionDirectionLength = _masterDirection.length();
    // The slave behaviours are handed the master particle itself, not a copy, so they can follow
    // it after this emission.
    for (PUBehaviour* behaviour : particle->behaviours)
        if (behaviour->getBehaviourType() == "Slave")
            if (auto* slave = dynamic_cast<PUSlaveBehaviour*>(behaviour))
                slave->masterParticle = _masterParticle;
}

void PUSlaveEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* slave = dynamic_cast<PUSlaveEmitter*>(emitter);
    if (!slave)
        return;
    // The listening state is not copied: a clone looks up and holds its master in its own prepare.
    slave->_masterTechniqueName = _masterTechniqueName;
    slave->_masterEmitterName = _masterEmitterName;
    slave->_masterEmitterNameSet = _masterEmitterNameSet;
}

bool PUSlaveEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* emitter = static_cast<PUSlaveEmitter*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_MASTER_TECHNIQUE_NAME}))
        return apply(readString, compiler, prop, emitter, &PUSlaveEmitter::setMasterTechniqueName);
    if (isOneOf(prop->name, {PU_KW_MASTER_EMITTER_NAME}))
        return apply(readString, compiler, prop, emitter, &PUSlaveEmitter::setMasterEmitterName);
    return false;
}

} // namespace rook
