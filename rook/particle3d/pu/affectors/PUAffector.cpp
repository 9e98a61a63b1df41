/*
 * Runs an affector's share of a technique's update and works out its place in the world. process
 * handles one particle and processParticles repeats it over a run; updatePUAffector is reached
 * only for particles that pass the exclusion list. The technique is held as a plain pointer and
 * supplies the transform for the derived position.
 */
#include "rook/particle3d/pu/affectors/PUAffector.h"

#include <algorithm>

#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"

namespace rook {

PUAffector::PUAffector() = default;

PUAffector::~PUAffector()
{
    _particleSystem = nullptr;
}

PUParticleSystem3D* PUAffector::getParticleSystem() const
{
    // Unchecked cast: the system set on an affector must be a PUParticleSystem3D or null.
    return static_cast<PUParticleSystem3D*>(_particleSystem);
}

bool PUAffector::isExcluded(const PUParticle3D* particle) const
{
    // A particle whose parentEmitter is null can match no name, so it is affected even if the
    // emitter it came from was listed.
    if (_excludedEmitters.empty() || !particle->parentEmitter)
        return false;
    const std::string& emitterName = particle->parentEmitter->getName();
    return std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) != _excludedEmitters.end();
}

void PUAffector::process(PUParticle3D* particle, float delta, bool firstParticle)
{
    // Comes before the exclusion test, so the once-per-update work still happens when the first
    // particle belongs to an excluded emitter.
    if (firstParticle)
        firstParticleUpdate(particle, delta);
    if (isExcluded(particle))
        return;
    updatePUAffector(particle, delta);
}

void PUAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle)
{
    for (size_t i = 0; i < count; ++i)
        process(particles[i], delta, firstParticle && i == 0);
}

const Vec3& PUAffector::getDerivedPosition()
{
    PUParticleSystem3D* system = getParticleSystem();
    if (!system) {
        _derivedPosition = _position;
        return _derivedPosition;
    }
    // The scale applies before the turn: position (1, 2, 0) with scale (2, 2, 2) gives the offset
    // (2, 4, 0), which the technique turns and adds to its own position.
    _derivedPosition = system->getDerivedPointOf(
        Vec3(_position.x * _affectorScale.x, _position.y * _affectorScale.y, _position.z * _affectorScale.z));
    return _derivedPosition;
}

void PUAffector::addEmitterToExclude(const std::string& emitterName)
{
    if (std::find(_excludedEmitters.begin(), _excludedEmitters.end(), emitterName) == _excludedEmitters.end())
        _excludedEmitters.push_back(emitterName);
}

void PUAffector::copyAttributesTo(PUAffector* affector)
{
    affector->_name = _name;
    affector->_affectorType = _affectorType;
    affector->_position = _position;
    affector->_isEnabled = _isEnabled;
    affector->_particleSystem = _particleSystem;
    affector->_affectorScale = _affectorScale;
    affector->_affectSpecialisation = _affectSpecialisation;
    affector->_excludedEmitters = _excludedEmitters;
}

} // namespace rook
