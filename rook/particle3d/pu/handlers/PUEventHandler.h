// The base of the event handlers: the action an observer runs when its condition holds (on the
// observed particle, or on the technique when the observer watches it as a whole).
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class PUObserver;
class PUParticle3D;
class PUParticleSystem3D;

class PUEventHandler : public Ref {
public:
    ~PUEventHandler() override;

    virtual void notifyRescaled(const Vec3& scale) { _eventHandlerScale = scale; }
    // particle is null when the observer watches the technique as a whole.
    virtual void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) = 0;
    // Copies the common fields; kinds with fields of their own extend it.
    virtual void copyAttributesTo(PUEventHandler* eventHandler);

    PUObserver* getParentObserver() const { return _parentObserver; }
    void setParentObserver(PUObserver* observer) { _parentObserver = observer; }
    const std::string& getEventHandlerType() const { return _eventHandlerType; }
    void setEventHandlerType(const std::string& type) { _eventHandlerType = type; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    const Vec3& getEventHandlerScale() const { return _eventHandlerScale; }

protected:
    PUEventHandler();

    // The component of that name in the technique, or else in the first sibling technique (of
    // the technique's parent system, in child order) that has one; holder gets the technique
    // that answered.
    template <class Component>
    static Component* findComponent(PUParticleSystem3D* technique, const std::string& name,
                                    Component* (PUParticleSystem3D::*getter)(const std::string&) const,
                                    PUParticleSystem3D** holder = nullptr);

    PUObserver* _parentObserver = nullptr;   // not owned
    std::string _eventHandlerType;
    std::string _name;
    Vec3 _eventHandlerScale{1.0f, 1.0f, 1.0f};
};

} // namespace rook

#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

template <class Component>
Component* PUEventHandler::findComponent(PUParticleSystem3D* technique, const std::string& name,
                                         Component* (PUParticleSystem3D::*getter)(const std::string&) const,
                                         PUParticleSystem3D** holder)
{
    if (!technique)
        return nullptr;
    if (Component* found = (technique->*getter)(name)) {
        if (holder)
            *holder = technique;
        return found;
    }
    PUParticleSystem3D* parent = technique->getParentParticleSystem();
    if (!parent)
        return nullptr;
    for (Node* child : parent->getChildren()) {
        auto* sibling = dynamic_cast<PUParticleSystem3D*>(child);
        if (!sibling)
            continue;
        if (Component* found = (sibling->*getter)(name)) {
            if (holder)
                *holder = sibling;
            return found;
        }
    }
    return nullptr;
}

} // namespace rook
