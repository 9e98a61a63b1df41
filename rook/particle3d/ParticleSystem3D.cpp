/*
 * Drives a particle system through its stopped, running and paused states and passes each active
 * particle to the emitter and then to the affectors. It holds one reference to each component and
 * sets the component's pointer back to itself. That pointer is cleared on removal only if it still
 * names this system, since another system may have taken the component over.
 */
#include "rook/particle3d/ParticleSystem3D.h"

#include <algorithm>

#include "rook/particle3d/Particle3DAffector.h"
#include "rook/particle3d/Particle3DEmitter.h"
#include "rook/particle3d/Particle3DRender.h"

namespace rook {

ParticleSystem3D::ParticleSystem3D() = default;

ParticleSystem3D::~ParticleSystem3D()
{
    // Components may outlive the system, so each must lose its pointer to it before the members
    // go.
    removeAllAffector();
    setEmitter(nullptr);
    setRender(nullptr);
    // The records belong to the derived system, which deletes them itself.
}

void ParticleSystem3D::startParticleSystem()
{
    if (_state == State::RUNNING)
        return;
    if (_render)
        _render->notifyStart();
    scheduleUpdate();
    _state = State::RUNNING;
}

void ParticleSystem3D::stopParticleSystem()
{
    if (_state == State::STOP)
        return;
    if (_render)
        _render->notifyStop();
    unscheduleUpdate();
    _state = State::STOP;
}

void ParticleSystem3D::pauseParticleSystem()
{
    // The update stays scheduled during a pause; update() returns early until the state is RUNNING
    // again.
    if (_state == State::RUNNING)
        _state = State::PAUSE;
}

void ParticleSystem3D::resumeParticleSystem()
{
    if (_state == State::PAUSE)
        _state = State::RUNNING;
}

void ParticleSystem3D::update(float delta)
{
    if (_state != State::RUNNING)
        return;
    // The walk uses the pool's single cursor, so an emitter or affector must not start another
    // walk from inside it.
    for (Particle3D* particle = _particlePool.first(); particle; particle = _particlePool.next()) {
        if (_emitter)
            _emitter->updateEmitter(particle, delta);
        for (Particle3DAffector* affector : _affectors)
            affector->updateAffector(particle, delta);
    }
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (getAliveParticleCount() && _render)
        _render->render(renderer, transform, this);
}

template <class T>
void ParticleSystem3D::adopt(T*& slot, T* component)
{
    // Without this return, setting the same component again would clear its pointer to this system
    // below.
    if (slot == component)
        return;
    if (component) {
        component->_particleSystem = this;
        component->retain();
    }
    if (slot) {
        // A component held elsewhere no longer points at the system it left.
        if (slot->_particleSystem == this)
            slot->_particleSystem = nullptr;
        slot->release();
    }
    slot = component;
}

void ParticleSystem3D::setEmitter(Particle3DEmitter* emitter)
{
    adopt(_emitter, emitter);
}

void ParticleSystem3D::setRender(Particle3DRender* render)
{
    adopt(_render, render);
}

void ParticleSystem3D::addAffector(Particle3DAffector* affector)
{
    // A second entry for the same affector would run it twice on each particle.
    if (!affector || std::find(_affectors.begin(), _affectors.end(), affector) != _affectors.end())
        return;
    affector->_particleSystem = this;
    affector->retain();
    _affectors.push_back(affector);
}

void ParticleSystem3D::removeAffector(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= _affectors.size())
        return;
    Particle3DAffector* affector = _affectors[static_cast<size_t>(index)];
    // Erased before the release, which may destroy the affector, so the list never holds a dead
    // pointer.
    _affectors.erase(_affectors.begin() + index);
    if (affector->_particleSystem == this)
        affector->_particleSystem = nullptr;
    affector->release();
}

void ParticleSystem3D::removeAllAffector()
{
    std::vector<Particle3DAffector*> affectors;
    // The member list is emptied first, so anything a release sets off finds no affector on its
    // way out.
    affectors.swap(_affectors);
    for (Particle3DAffector* affector : affectors) {
        if (affector->_particleSystem == this)
            affector->_particleSystem = nullptr;
        affector->release();
    }
}

void ParticleSystem3D::setParticleQuota(uint32_t quota)
{
    _particleQuota = std::min(quota, MAX_PARTICLE_QUOTA);
}

} // namespace rook
