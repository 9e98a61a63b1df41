// The 2D rigid body of one node: a component (named "PhysicsBody") that a node carries through
// setPhysicsBody. It owns one library body and a list of shapes, keeps the mass, moment,
// density and area its shapes add up to, the dynamic, rotation and gravity switches, velocity
// limits, damping, and the offsets between node and body, and converts between the node's
// transform (points, clockwise degrees, parent space) and the body's (world position,
// counter-clockwise radians). It joins the physics world of the scene its node is in as the
// node enters it, and leaves it as the node exits.
#pragma once

#include <vector>

#include "rook/foundation/Vector.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsTypes.h"
#include "rook/scene/Component.h"

typedef struct cpBody cpBody;

namespace rook {

class Node;
class PhysicsJoint;
class PhysicsWorld;

// A parent's frame for the walks of a step: its transform to the world, and the way back, made
// on first use (once per parent, whatever the number of its children with bodies). The scene's
// own parent is the identity, which needs neither products nor inverses.
struct PhysicsParentFrame {
    explicit PhysicsParentFrame(const Mat4& parentToWorld, bool isIdentity = false)
        : toWorld(parentToWorld), identity(isIdentity)
    {
    }
    // A world point in the parent's space.
    Vec2 worldToParent(const Vec2& point);

    const Mat4& toWorld;
    const bool identity;

  private:
    Mat4 _fromWorld;
    bool _inverted = false;
};

class PhysicsBody : public Component {
  public:
    // The component name of every body.
    static const char* const COMPONENT_NAME;

    // A body without shapes: mass 1 and moment 200 until shapes or the setters give others.
    static PhysicsBody* create();
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);
    // A body with one solid shape.
    static PhysicsBody* createCircle(float radius,
                                     const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    // A kinematic body with one edge shape.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeBox(const Size& size,
                                      const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(const Vec2* points, int count,
                                          const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const SurfaceMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1.0f);

    ~PhysicsBody() override;

    // ---- shapes ----
    // Adds the shape (taking it from a former body) and, with addMassAndMoment, its area, mass
    // and moment to the body's sums. Returns the shape (null for null). Called while the world
    // steps, the change is made after the step.
    virtual PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    // The first shape with the tag.
    void removeShape(int tag, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.front(); }
    PhysicsShape* getShape(int tag) const;

    // ---- motion ----
    // Force and offset in body-local coordinates; only for a dynamic body of finite mass.
    virtual void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    virtual void resetForces();
    virtual void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    // Replaces the torque.
    virtual void applyTorque(float torque);
    virtual void setVelocity(const Vec2& velocity);
    virtual Vec2 getVelocity();
    virtual void setAngularVelocity(float velocity);
    virtual Vec2 getVelocityAtLocalPoint(const Vec2& point);
    virtual Vec2 getVelocityAtWorldPoint(const Vec2& point);
    virtual float getAngularVelocity();
    virtual void setVelocityLimit(float limit);
    virtual float getVelocityLimit() { return _velocityLimit; }
    virtual void setAngularVelocityLimit(float limit);
    virtual float getAngularVelocityLimit() { return _angularVelocityLimit; }
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }

    // ---- mass and moment ----
    // Non-positive masses are ignored; a mass set here no longer follows the node's scale.
    void setMass(float mass);
    float getMass() const { return _mass; }
    void addMass(float mass);
    // Non-positive moments are ignored (the library cannot simulate them); a moment set here
    // no longer follows the node's scale.
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void addMoment(float moment);

    // ---- switches ----
    // Dynamic (simulated) or kinematic (moved only by its velocity and the node).
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    // Without rotation the library body gets an infinite moment.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    // Puts the body to sleep, or wakes it.
    void setResting(bool rest);
    bool isResting() const;
    // A disabled body stays a member of its world but leaves the space.
    void setEnabled(bool enable) override;

    // ---- filtering (written into every shape; read from the first) ----
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const;
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const;
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const;
    void setGroup(int group);
    int getGroup() const;

    // ---- placement ----
    // The body's world position less the position offset.
    Vec2 getPosition() const;
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    // The body's rotation in the node's degrees (clockwise), less the rotation offset.
    float getRotation();
    void setRotationOffset(float rotation);
    float getRotationOffset() const { return _rotationOffset; }
    Vec2 world2Local(const Vec2& point);
    Vec2 local2World(const Vec2& point);

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    Node* getNode() const { return _owner; }
    PhysicsWorld* getWorld() const { return _world; }
    // Leaves the world it is a member of.
    void removeFromWorld();
    // The joints that connect this body, in the order they were made.
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    cpBody* getCPBody() const { return _cpBody; }

    // ---- component ----
    // Damping (when set) of a dynamic, awake body over delta seconds.
    void update(float delta) override;
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

    // ---- for the world ----
    // Before a step: takes the node's world position, rotation and scale (accumulated over its
    // parents) into the body.
    void pullFromNode(PhysicsParentFrame& parent, const Mat4& nodeToWorld, float scaleX, float scaleY,
                      float rotation);
    // After a step: writes the body's position (when it moved) and rotation back into the node.
    // A body that did not take its node's place before the step (its node got it during the
    // step) leaves the node alone: it is placed at the next update.
    void pushToNode(PhysicsParentFrame& parent, float parentRotation);
    // Takes the node's place as the walk before a step would (for a body that joins the space
    // between updates).
    void placeAtNode();
    // After each step: a body whose place, angle, velocities, force or torque left what the
    // engine's floats hold, or became NaN (finite numbers that build up over the steps: a
    // stiffness near the largest float, a tiny mass pushed hard, a negative damping), is put
    // back where its node last placed it (the origin and no turn where that is out of range too)
    // and stopped, so that no later setter hands the library a state its checks abort on.
    // True when it was.
    bool bringBackWithinRange();

  protected:
    PhysicsBody();
    bool init() override;

    void setBodyPosition(float x, float y);
    void setBodyRotation(float rotation);
    void setBodyScale(float scaleX, float scaleY);
    // The library's own velocity update for bodies without limits that take gravity, the body's
    // for the others.
    void chooseVelocityUpdate();
    // Writes the mass (and its inverse) into the library body.
    void writeLibraryMass(float mass);
    // The world of the node's scene, or null.
    PhysicsWorld* sceneWorld() const;
    // True (after queueing the call for the end of the step) when the world's space is locked:
    // the library refuses changes of the space while it steps or answers a query.
    template <class F> bool deferWhileLocked(F&& call);
    // Takes a joint out of the body's joint list (its first occurrence).
    void detachJoint(PhysicsJoint* joint);

    struct Internals;
    struct Maker;
    // Where a node keeps its body (for the world's walks to ask for ahead).
    static const void* bodySlotOf(const Node* node);

    // What the world's walks read and write before and after each step, together.
    cpBody* _cpBody = nullptr;
    Vec2 _positionOffset;
    Vec2 _recordedPosition;
    Vec2 _nodeOffset;
    Vec3 _ownerCentre;
    float _recordedScaleX = 1.0f;
    float _recordedScaleY = 1.0f;
    float _rotationOffset = 0.0f;
    float _recordedRotation = 0.0f;
    double _recordedAngle = 0.0;
    // Set by pullFromNode, spent by pushToNode.
    bool _pulled = false;
    // Brought back within range once already (the warning is said once).
    bool _broughtBack = false;

    std::vector<PhysicsJoint*> _joints; // not retained
    Vector<PhysicsShape*> _shapes;
    PhysicsWorld* _world = nullptr;
    bool _dynamic = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    float _mass = 1.0f;
    float _area = 0.0f;
    float _density = 0.0f;
    float _moment = 200.0f;
    float _velocityLimit = PHYSICS_INFINITY;
    float _angularVelocityLimit = PHYSICS_INFINITY;
    bool _isDamping = false;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    int _tag = 0;
    bool _massSetByUser = false;
    bool _momentSetByUser = false;

    friend class PhysicsJoint;
    friend class PhysicsShape;
    friend class PhysicsWorld;
};

} // namespace rook
