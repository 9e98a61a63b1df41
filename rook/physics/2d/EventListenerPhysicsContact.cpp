/*
 * Delivers physics contact events to up to four user functions, one per contact phase, and lets
 * subclasses narrow which shape pairs count. init subscribes to the contact event name, onEvent
 * picks the phase, asks hitTest and then calls the function. Begin and pre-solve functions return
 * a verdict that is merged into the contact; the other two only observe. Creation in all kinds
 * goes through one template, and the clones copy the functions onto a newly initialised listener.
 */
#include "rook/physics/2d/EventListenerPhysicsContact.h"

#include <new>

#include "rook/physics/2d/PhysicsContact.h"
#include "rook/physics/2d/PhysicsShape.h"

namespace rook {

// A new listener of the kind, set up by `setUp` and autoreleased; null when it cannot be made.
template <class Listener> Listener* makePhysicsContactListener(const std::function<void(Listener*)>& setUp)
{
    auto* listener = new (std::nothrow) Listener();
    if (!listener)
        return nullptr;
    // The listener is not in the autorelease pool yet, so a failed init has to be undone with a
    // plain delete.
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    // Runs before the listener is returned, so a caller does not see one whose filter is still
    // unset.
    setUp(listener);
    listener->autorelease();
    return listener;
}

bool EventListenerPhysicsContact::init()
{
    // The lambda holds this listener's own address. A clone therefore needs its own init; copying
    // the base's callback would send its events to the original.
    return EventListenerCustom::init(PhysicsContact::EVENT_NAME,
                                     [this](EventCustom* event) { onEvent(event); });
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create()
{
    return makePhysicsContactListener<EventListenerPhysicsContact>([](EventListenerPhysicsContact*) {});
}

bool EventListenerPhysicsContact::checkAvailable()
{
    // One function is enough; a listener with none set reports itself unavailable.
    return onContactBegin || onContactPreSolve || onContactPostSolve || onContactSeparate;
}

bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*)
{
    // The plain listener takes every pair; the kinds below replace this test.
    return true;
}

void EventListenerPhysicsContact::copyFunctions(const EventListenerPhysicsContact& other)
{
    onContactBegin = other.onContactBegin;
    onContactPreSolve = other.onContactPreSolve;
    onContactPostSolve = other.onContactPostSolve;
    onContactSeparate = other.onContactSeparate;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone()
{
    return makePhysicsContactListener<EventListenerPhysicsContact>(
        [this](EventListenerPhysicsContact* copy) { copy->copyFunctions(*this); });
}

void EventListenerPhysicsContact::onEvent(EventCustom* event)
{
    // An event of another class sent under the same name is ignored.
    auto* contact = dynamic_cast<PhysicsContact*>(event);
    if (!contact)
        return;
    // Kept alive by this listener's call: a function may remove the listener.
    retain();
    switch (contact->getEventCode()) {
    case PhysicsContact::EventCode::BEGIN:
        if (onContactBegin && hitTest(contact->getShapeA(), contact->getShapeB())) {
            contact->captureContactData();
            const bool result = onContactBegin(*contact);
            // Merged with "and", so one refusal sticks: if an earlier listener set false and this
            // one returns true, the result stays false. Without a function or a hit the result is
            // left alone.
            contact->setResult(contact->getResult() && result);
        }
        break;
    case PhysicsContact::EventCode::PRESOLVE:
        if (onContactPreSolve && hitTest(contact->getShapeA(), contact->getShapeB())) {
            // Lives only until the end of this block, so the function must not keep a reference to
            // it.
            PhysicsContactPreSolve solve(contact->getContactInfo());
            contact->captureContactData();
            const bool result = onContactPreSolve(*contact, solve);
            contact->setResult(contact->getResult() && result);
        }
        break;
    case PhysicsContact::EventCode::POSTSOLVE:
        if (onContactPostSolve && hitTest(contact->getShapeA(), contact->getShapeB()))
            onContactPostSolve(*contact, PhysicsContactPostSolve(contact->getContactInfo()));
        break;
    case PhysicsContact::EventCode::SEPARATE:
        if (onContactSeparate && hitTest(contact->getShapeA(), contact->getShapeB()))
            onContactSeparate(*contact);
        break;
    default:
        break;
    }
    // Balances the retain above; the early return comes before that retain. This may destroy the
    // listener, so no member may be touched afterwards.
    release();
}

// ---------------------------------------------------------------------------------------
// Kinds

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::create(PhysicsBody* bodyA,
                                                                                     PhysicsBody* bodyB)
{
    return makePhysicsContactListener<EventListenerPhysicsContactWithBodies>(
        [bodyA, bodyB](EventListenerPhysicsContactWithBodies* listener) {
            listener->_bodyA = bodyA;
            listener->_bodyB = bodyB;
        });
}

bool EventListenerPhysicsContactWithBodies::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB)
{
    // The contact may report its shapes in either order, so both are tried. Any shape of the two
    // bodies counts, but a contact between one of them and a third body fails both halves.
    return (shapeA->getBody() == _bodyA && shapeB->getBody() == _bodyB) ||
           (shapeA->getBody() == _bodyB && shapeB->getBody() == _bodyA);
}

EventListenerPhysicsContactWithBodies* EventListenerPhysicsContactWithBodies::clone()
{
    // Passes the pair on to the copy; the base class's clone would give a listener that hits every
    // pair.
    auto* copy = create(_bodyA, _bodyB);
    if (copy)
        copy->copyFunctions(*this);
    return copy;
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::create(PhysicsShape* shapeA,
                                                                                     PhysicsShape* shapeB)
{
    return makePhysicsContactListener<EventListenerPhysicsContactWithShapes>(
        [shapeA, shapeB](EventListenerPhysicsContactWithShapes* listener) {
            listener->_shapeA = shapeA;
            listener->_shapeB = shapeB;
        });
}

bool EventListenerPhysicsContactWithShapes::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB)
{
    // Stricter than the body kind: another shape on the same body does not match.
    return (shapeA == _shapeA && shapeB == _shapeB) || (shapeA == _shapeB && shapeB == _shapeA);
}

EventListenerPhysicsContactWithShapes* EventListenerPhysicsContactWithShapes::clone()
{
    auto* copy = create(_shapeA, _shapeB);
    if (copy)
        copy->copyFunctions(*this);
    return copy;
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::create(int group)
{
    return makePhysicsContactListener<EventListenerPhysicsContactWithGroup>(
        [group](EventListenerPhysicsContactWithGroup* listener) { listener->_group = group; });
}

bool EventListenerPhysicsContactWithGroup::hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB)
{
    // One member of the group is enough: with _group 3, shapes of groups 3 and 5 hit, while 4 and
    // 5 do not.
    return shapeA->getGroup() == _group || shapeB->getGroup() == _group;
}

EventListenerPhysicsContactWithGroup* EventListenerPhysicsContactWithGroup::clone()
{
    // The group goes in through create and the functions follow; when create fails, null is
    // returned.
    auto* copy = create(_group);
    if (copy)
        copy->copyFunctions(*this);
    return copy;
}

} // namespace rook
