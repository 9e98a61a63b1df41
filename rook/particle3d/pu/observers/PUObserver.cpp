/*
 * Decides when an observer looks at its condition and runs its handlers when the condition holds.
 * In an update, preUpdateObserver sets the interval gate first, then updateObserver filters by
 * particle type and passes on to handleObserve, which checks the gate, calls observe and finally
 * handleEvent. The enabled flag is tested at several of these steps, so switching the observer off
 * takes effect in the middle of an update.
 */
#include "rook/particle3d/pu/observers/PUObserver.h"

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/handlers/PUEventHandlerManager.h"

namespace rook {

PUObserver::PUObserver() = default;

PUObserver::~PUObserver()
{
    destroyAllEventHandlers();
}

void PUObserver::setEnabled(bool enabled)
{
    _enabled = enabled;
    // If the first call passes false and a later one true, the next start goes back to false.
    if (!_initialEnabledSet) {
        _initialEnabled = enabled;
        _initialEnabledSet = true;
    }
}

void PUObserver::notifyStart()
{
    _eventHandlersExecuted = false;
    _observe = true;
    // When no value was ever given, this call itself records the default, true, as the one to
    // restore.
    setEnabled(_initialEnabled);
}

void PUObserver::notifyRescaled(const Vec3& scale)
{
    _observerScale = scale;
    for (PUEventHandler* handler : _eventHandlers)
        handler->notifyRescaled(scale);
}

void PUObserver::preUpdateObserver(float deltaTime)
{
    if (!_enabled || !_observerIntervalSet)
        return;
    _observerIntervalRemainder -= deltaTime;
    if (_observerIntervalRemainder < 0.0f) {
        // Adding the interval keeps the overshoot. With an interval of 0.05 and a remainder of 0,
        // a step of 0.02 gives -0.02, then 0.03, and observes; a following step of 0.01 leaves
        // 0.02 and does not. The interval is added once per update, so after a long step the
        // remainder can stay negative and the next update observes too.
        _observerIntervalRemainder += _observerInterval;
        _observe = true;
    } else {
        _observe = false;
    }
}

void PUObserver::updateObserver(PUParticle3D* particle, float timeElapsed, bool firstParticle)
{
    if (!_enabled)
        return;
    // Runs before the type filter, so it also happens for a first particle of another type.
    if (firstParticle)
        firstParticleUpdate(particle, timeElapsed);
    // With a filter set, a null particle is not observed.
    if (!_particleTypeToObserveSet || (particle && particle->particleType == _particleTypeToObserve))
        handleObserve(particle, timeElapsed);
}

void PUObserver::handleObserve(PUParticle3D* particle, float timeElapsed)
{
    if (!_enabled || !_observe)
        return;
    if (_observeUntilEvent && _eventHandlersExecuted)
        return;
    if (observe(particle, timeElapsed))
        handleEvent(particle, timeElapsed);
}

void PUObserver::handleEvent(PUParticle3D* particle, float timeElapsed)
{
    // Leaves the executed flag unset, so an observer without handlers is not spent by "observe
    // until event".
    if (_eventHandlers.empty())
        return;
    // Indexing stays valid if a handler adds another one to this observer while running; the added
    // one then runs in the same pass.
    for (size_t i = 0; i < _eventHandlers.size(); ++i)
        _eventHandlers[i]->handle(_particleSystem, particle, timeElapsed);
    _eventHandlersExecuted = true;
}

void PUObserver::setParticleTypeToObserve(PUParticle3D::ParticleType type)
{
    _particleTypeToObserve = type;
    _particleTypeToObserveSet = true;
}

void PUObserver::setObserverInterval(float interval)
{
    _observerInterval = interval;
    _observerIntervalSet = true;
}

void PUObserver::addEventHandler(PUEventHandler* eventHandler)
{
    eventHandler->retain();
    _eventHandlers.push_back(eventHandler);
    eventHandler->setParentObserver(this);
    // A handler added after a rescale gets the current scale here, without waiting for the next
    // one.
    eventHandler->notifyRescaled(_observerScale);
}

void PUObserver::destroyAllEventHandlers()
{
    std::vector<PUEventHandler*> handlers;
    // The member list is already empty when the releases begin, so code reached from them finds no
    // released handler in it.
    handlers.swap(_eventHandlers);
    for (PUEventHandler* handler : handlers)
        handler->release();
}

void PUObserver::copyAttributesTo(PUObserver* observer)
{
    observer->_name = _name;
    observer->_observerType = _observerType;
    observer->_particleTypeToObserve = _particleTypeToObserve;
    observer->_particleTypeToObserveSet = _particleTypeToObserveSet;
    observer->_particleSystem = _particleSystem;
    observer->_observerScale = _observerScale;
    observer->_observerInterval = _observerInterval;
    observer->_observerIntervalRemainder = _observerIntervalRemainder;
    observer->_observerIntervalSet = _observerIntervalSet;
    observer->_observeUntilEvent = _observeUntilEvent;
    observer->_eventHandlersExecuted = _eventHandlersExecuted;
    observer->_enabled = _enabled;
    observer->_initialEnabled = _initialEnabled;
    observer->_initialEnabledSet = _initialEnabledSet;

    PUEventHandlerManager* registry = PUEventHandlerManager::Instance();
    // The copies are appended to whatever handlers the target already has. The scale was copied
    // above, so addEventHandler passes the right one on.
    for (PUEventHandler* handler : _eventHandlers) {
        PUEventHandler* copy = registry->createEventHandler(handler->getEventHandlerType());
        if (!copy)
            continue;
        // The attributes go first, so the parent and scale that addEventHandler sets are the last
        // ones written.
        handler->copyAttributesTo(copy);
        observer->addEventHandler(copy);
    }
}

} // namespace rook
