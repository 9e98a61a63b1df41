// The base of the observers: each watches a condition, on every particle its technique updates
// or on the technique as a whole, and when the condition holds runs its event handlers in the
// order they were added. An interval can space the observations; "observe until event" spends
// the observer once its handlers have run, until the next start.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

class PUEventHandler;
class PUParticleSystem3D;

class PUObserver : public Ref {
public:
    // Releases the handlers.
    ~PUObserver() override;

    virtual bool isEnabled() const { return _enabled; }
    // The first value ever given is the one every start restores.
    virtual void setEnabled(bool enabled);
    virtual void notifyStart();
    virtual void notifyStop() {}
    // Stores the scale and passes it to every handler.
    virtual void notifyRescaled(const Vec3& scale);
    // The interval gate: decides whether particles are observed in this update.
    virtual void preUpdateObserver(float deltaTime);
    virtual void updateObserver(PUParticle3D* particle, float timeElapsed, bool firstParticle);
    virtual void postUpdateObserver(float deltaTime) {}
    virtual void firstParticleUpdate(PUParticle3D* particle, float deltaTime) {}
    // The kind's condition; particle is null for kinds that watch the technique.
    virtual bool observe(PUParticle3D* particle, float timeElapsed) = 0;
    // Copies the common fields and appends copies of the handlers (through the handler
    // registry); kinds with fields of their own extend it.
    virtual void copyAttributesTo(PUObserver* observer);
    // The gate, then observe, then handleEvent.
    virtual void handleObserve(PUParticle3D* particle, float timeElapsed);
    // Runs every handler in order.
    virtual void handleEvent(PUParticle3D* particle, float timeElapsed);

    // Retains the handler, makes this observer its owner and passes it the scale.
    void addEventHandler(PUEventHandler* eventHandler);
    void destroyAllEventHandlers();
    const std::vector<PUEventHandler*>& getEventHandlers() const { return _eventHandlers; }

    PUParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    void setParticleSystem(PUParticleSystem3D* system) { _particleSystem = system; }
    const std::string& getObserverType() const { return _observerType; }
    void setObserverType(const std::string& type) { _observerType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    PUParticle3D::ParticleType getParticleTypeToObserve() const { return _particleTypeToObserve; }
    // There is no way to lift the filter again.
    void setParticleTypeToObserve(PUParticle3D::ParticleType type);
    bool isParticleTypeToObserveSet() const { return _particleTypeToObserveSet; }
    float getObserverInterval() const { return _observerInterval; }
    void setObserverInterval(float interval);
    bool isObserverIntervalSet() const { return _observerIntervalSet; }
    float getObserverIntervalRemainder() const { return _observerIntervalRemainder; }
    bool getObserveUntilEvent() const { return _observeUntilEvent; }
    void setObserveUntilEvent(bool observeUntilEvent) { _observeUntilEvent = observeUntilEvent; }
    bool getEventHandlersExecuted() const { return _eventHandlersExecuted; }
    bool isObserving() const { return _observe; }
    const Vec3& getObserverScale() const { return _observerScale; }

protected:
    PUObserver();

    PUParticleSystem3D* _particleSystem = nullptr;   // not owned
    std::string _observerType;
    std::string _name;
    bool _enabled = true;
    bool _initialEnabled = true;
    bool _initialEnabledSet = false;
    bool _observe = true;
    bool _observeUntilEvent = false;
    bool _eventHandlersExecuted = false;
    Vec3 _observerScale{1.0f, 1.0f, 1.0f};
    PUParticle3D::ParticleType _particleTypeToObserve = PUParticle3D::VISUAL;
    bool _particleTypeToObserveSet = false;
    std::vector<PUEventHandler*> _eventHandlers;
    float _observerInterval = 0.05f;
    float _observerIntervalRemainder = 0.0f;
    bool _observerIntervalSet = false;
};

} // namespace rook
