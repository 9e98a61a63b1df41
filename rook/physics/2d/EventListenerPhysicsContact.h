// Listeners of physics contacts ("PhysicsContactEvent"): four functions, one per phase of a
// touch, each called for the contacts that the listener's hit test accepts. The base listener
// accepts every pair; its kinds accept the pairs of two bodies, of two shapes, or of a group.
//
// A begin or pre-solve function that answers false vetoes the collision (for the whole touch,
// or for this step); the veto stands whatever the listeners after it answer. A listener
// without any function is not available: set them before adding the listener.
#pragma once

#include <functional>

#include "rook/foundation/EventListenerCustom.h"

namespace rook {

class PhysicsBody;
class PhysicsContact;
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;
class PhysicsShape;

class EventListenerPhysicsContact : public EventListenerCustom {
  public:
    static EventListenerPhysicsContact* create();

    bool checkAvailable() override;
    EventListenerPhysicsContact* clone() override;
    // Whether the listener's functions hear the contacts of this pair of shapes.
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

  protected:
    EventListenerPhysicsContact() = default;
    bool init();
    // The functions of another listener, for clones.
    void copyFunctions(const EventListenerPhysicsContact& other);
    void onEvent(EventCustom* event);

    template <class Listener>
    friend Listener* makePhysicsContactListener(const std::function<void(Listener*)>& setUp);
};

// The contacts between two bodies, whichever of them the library names first.
class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
  public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* bodyA, PhysicsBody* bodyB);

    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithBodies* clone() override;

  protected:
    PhysicsBody* _bodyA = nullptr; // not retained
    PhysicsBody* _bodyB = nullptr;

    template <class Listener>
    friend Listener* makePhysicsContactListener(const std::function<void(Listener*)>& setUp);
};

// The contacts between two shapes, in either order.
class EventListenerPhysicsContactWithShapes : public EventListenerPhysicsContact {
  public:
    static EventListenerPhysicsContactWithShapes* create(PhysicsShape* shapeA, PhysicsShape* shapeB);

    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithShapes* clone() override;

  protected:
    PhysicsShape* _shapeA = nullptr; // not retained
    PhysicsShape* _shapeB = nullptr;

    template <class Listener>
    friend Listener* makePhysicsContactListener(const std::function<void(Listener*)>& setUp);
};

// The contacts in which either shape is of the group.
class EventListenerPhysicsContactWithGroup : public EventListenerPhysicsContact {
  public:
    static EventListenerPhysicsContactWithGroup* create(int group);

    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithGroup* clone() override;

  protected:
    int _group = 0;

    template <class Listener>
    friend Listener* makePhysicsContactListener(const std::function<void(Listener*)>& setUp);
};

} // namespace rook
