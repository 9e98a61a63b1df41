// One touch between two shapes of a physics world, sent as the custom event
// "PhysicsContactEvent" through the scene's event dispatcher at each of its phases: begin,
// pre-solve (each step while touching), post-solve (each step after the solver) and separate.
// The same contact object travels from the begin to the separate phase; the listeners of the
// begin and pre-solve phases can veto the collision through its result.
//
// The pre- and post-solve records give those listeners the surface values of the touch; they
// live for one listener call only.
#pragma once

#include "rook/foundation/EventCustom.h"
#include "rook/foundation/math/Vec2.h"

typedef struct cpArbiter cpArbiter;

namespace rook {

class PhysicsShape;
class PhysicsWorld;

// Points and normal of a touch: at most POINT_MAX of the library's contact points.
struct ContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

class PhysicsContact : public EventCustom {
  public:
    enum class EventCode {
        NONE = 0,
        BEGIN = 1,
        PRESOLVE = 2,
        POSTSOLVE = 3,
        SEPARATE = 4,
    };

    // The event name of every contact.
    static const char* const EVENT_NAME;

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    EventCode getEventCode() const { return _eventCode; }
    // The points and normal captured last (at a begin or pre-solve that reached a listener),
    // and those captured before; null until then.
    const ContactData* getContactData() const { return _contactData; }
    const ContactData* getPreContactData() const { return _preContactData; }
    // Free for the user.
    void* getData() const { return _data; }
    void setData(void* data) { _data = data; }

    // ---- for the world and the listeners ----
    // A contact of two shapes (null when either is null), not autoreleased: the world releases
    // it after its separate phase.
    static PhysicsContact* createForShapes(PhysicsShape* a, PhysicsShape* b);
    PhysicsWorld* getWorld() const { return _world; }
    void setWorld(PhysicsWorld* world) { _world = world; }
    void setEventCode(EventCode code) { _eventCode = code; }
    bool isNotificationEnabled() const { return _notificationEnable; }
    void setNotificationEnable(bool enable) { _notificationEnable = enable; }
    // The verdict of the begin and pre-solve listeners: a veto (false) stands for the phase,
    // whatever the listeners after it answer.
    bool getResult() const { return _result; }
    void setResult(bool result) { _result = result; }
    // The verdict, set back to true for the next phase.
    bool takeResult();
    cpArbiter* getContactInfo() const { return _contactInfo; }
    void setContactInfo(cpArbiter* arbiter) { _contactInfo = arbiter; }
    // Takes the touch's points and normal from the library; the data taken before becomes the
    // previous data.
    void captureContactData();

    ~PhysicsContact() override;

  protected:
    PhysicsContact();

    PhysicsWorld* _world = nullptr;
    PhysicsShape* _shapeA = nullptr; // not retained
    PhysicsShape* _shapeB = nullptr; // not retained
    EventCode _eventCode = EventCode::NONE;
    bool _notificationEnable = true;
    bool _result = true;
    void* _data = nullptr;
    cpArbiter* _contactInfo = nullptr;
    ContactData* _contactData = nullptr;
    ContactData* _preContactData = nullptr;
};

// The surface values of a touch that the solver is about to resolve: readable and changeable.
class PhysicsContactPreSolve {
  public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter);
    PhysicsContactPreSolve(const PhysicsContactPreSolve& other);
    PhysicsContactPreSolve& operator=(const PhysicsContactPreSolve&) = delete;
    ~PhysicsContactPreSolve();

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSurfaceVelocity(const Vec2& velocity);
    // The solver leaves this touch alone for this step.
    void ignore();

    // Whether the record is one that lives now (records live for one listener call).
    static bool isLive(const PhysicsContactPreSolve* record);

  private:
    cpArbiter* _arbiter;
};

// The surface values of a touch the solver resolved.
class PhysicsContactPostSolve {
  public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter);
    PhysicsContactPostSolve(const PhysicsContactPostSolve& other);
    PhysicsContactPostSolve& operator=(const PhysicsContactPostSolve&) = delete;
    ~PhysicsContactPostSolve();

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

    static bool isLive(const PhysicsContactPostSolve* record);

  private:
    cpArbiter* _arbiter;
};

} // namespace rook
