#include "rook/physics/2d/PhysicsBody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "chipmunk/chipmunk_structs.h"
#include "rook/foundation/Log.h"
#include "rook/physics/2d/ChipmunkMemory.h"
#include "rook/physics/2d/ChipmunkSupport.h"
#include "rook/physics/2d/PhysicsJoint.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

constexpr double kDegreesToAngle = -0.017453292519943295; // degrees clockwise -> radians counter-clockwise

} // namespace

const char* const PhysicsBody::COMPONENT_NAME = "PhysicsBody";

// The library's callback into the body: the body's own velocity update.
struct PhysicsBody::Internals {
    static void velocityUpdate(cpBody* libraryBody, cpVect gravity, cpFloat damping, cpFloat dt)
    {
        // Kinematic bodies keep their velocity (as in the library's own update).
        if (cpBodyGetType(libraryBody) == CP_BODY_TYPE_KINEMATIC)
            return;
        const LibraryBodyMotion& motion = *libraryBodyMotion(libraryBody);
        // The library's standard update without gravity: the forces and torque go in and are
        // spent. Written out here, without the library's checks of the body's numbers.
        cpVect v = cpvadd(cpvmult(libraryBody->v, damping), cpvmult(libraryBody->f, libraryBody->m_inv * dt));
        cpFloat w = libraryBody->w * damping + libraryBody->t * libraryBody->i_inv * dt;
        // Then gravity, when the body takes it, and the limits.
        v = cpvadd(cpvmult(v, damping), cpvmult(motion.gravityEnabled ? gravity : cpvzero, dt));
        w *= damping;
        const cpFloat limit = motion.velocityLimit;
        const cpFloat speedSquared = cpvlengthsq(v);
        if (speedSquared > limit * limit)
            v = cpvmult(v, limit / (std::sqrt(speedSquared) + 1.1754944e-38));
        const cpFloat angularLimit = motion.angularVelocityLimit;
        libraryBody->v = v;
        libraryBody->w = std::max(-angularLimit, std::min(angularLimit, w));
        libraryBody->f = cpvzero;
        libraryBody->t = 0;
    }
};

// ---------------------------------------------------------------------------------------
// Creation

PhysicsBody::PhysicsBody()
{
    _name = COMPONENT_NAME;
}

bool PhysicsBody::init()
{
    _cpBody = newLibraryBody(_mass, _moment);
    if (!_cpBody)
        return false;
    writeLibraryMass(_mass);
    *libraryBodyMotion(_cpBody) = LibraryBodyMotion{_velocityLimit, _angularVelocityLimit, _gravityEnabled};
    cpBodySetUserData(_cpBody, this);
    chooseVelocityUpdate();
    return true;
}

void PhysicsBody::chooseVelocityUpdate()
{
    // A body that takes gravity and has no limits moves as the library's own update moves it
    // (the space's damping stays 1): the library's function serves it.
    const bool plain =
        _gravityEnabled && _velocityLimit >= PHYSICS_INFINITY && _angularVelocityLimit >= PHYSICS_INFINITY;
    cpBodySetVelocityUpdateFunc(_cpBody, plain ? cpBodyUpdateVelocity : &Internals::velocityUpdate);
}

struct PhysicsBody::Maker {
    // A new body with `setUp` run on it before its init (mass and moment), autoreleased; null
    // when it cannot be made.
    template <class SetUp> static PhysicsBody* make(SetUp setUp)
    {
        auto* body = new (std::nothrow) PhysicsBody();
        if (!body)
            return nullptr;
        setUp(body);
        if (!body->init()) {
            delete body;
            return nullptr;
        }
        body->autorelease();
        return body;
    }

    // A body with one shape (none when the shape cannot be made); edge shapes make it
    // kinematic.
    static PhysicsBody* withShape(PhysicsShape* shape, bool edge)
    {
        PhysicsBody* body = make([](PhysicsBody*) {});
        if (!body)
            return nullptr;
        if (shape) {
            body->addShape(shape, true);
            if (edge)
                body->setDynamic(false);
        }
        return body;
    }
};

PhysicsBody* PhysicsBody::create()
{
    return Maker::make([](PhysicsBody*) {});
}

PhysicsBody* PhysicsBody::create(float mass)
{
    return create(mass, 0);
}

PhysicsBody* PhysicsBody::create(float mass, float moment)
{
    return Maker::make([mass, moment](PhysicsBody* body) {
        // A mass or moment the library cannot simulate keeps the placeholder.
        if (mass > 0) {
            body->_mass = mass;
            body->_massDefault = false;
        }
        if (moment > 0) {
            body->_moment = moment;
            body->_momentDefault = false;
        }
    });
}

PhysicsBody* PhysicsBody::createCircle(float radius, const SurfaceMaterial& material, const Vec2& offset)
{
    return Maker::withShape(PhysicsShapeCircle::create(radius, material, offset), false);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const SurfaceMaterial& material, const Vec2& offset)
{
    return Maker::withShape(PhysicsShapeBox::create(size, material, offset), false);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const SurfaceMaterial& material,
                                        const Vec2& offset)
{
    return Maker::withShape(PhysicsShapePolygon::create(points, count, material, offset), false);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const SurfaceMaterial& material,
                                            float border)
{
    return Maker::withShape(PhysicsShapeEdgeSegment::create(a, b, material, border), true);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const SurfaceMaterial& material, float border,
                                        const Vec2& offset)
{
    return Maker::withShape(PhysicsShapeEdgeBox::create(size, material, border, offset), true);
}

PhysicsBody* PhysicsBody::createEdgePolygon(const Vec2* points, int count, const SurfaceMaterial& material,
                                            float border)
{
    return Maker::withShape(PhysicsShapeEdgePolygon::create(points, count, material, border), true);
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const SurfaceMaterial& material,
                                          float border)
{
    return Maker::withShape(PhysicsShapeEdgeChain::create(points, count, material, border), true);
}

PhysicsBody::~PhysicsBody()
{
    // Joints die with either of their bodies (a joint leaves its world's lists and both
    // bodies' as it is deleted).
    while (!_joints.empty())
        delete _joints.back();
    // The shapes may outlive the body (a script may hold them): back to the shared static body.
    for (PhysicsShape* shape : _shapes) {
        shape->_body = nullptr;
        shape->assignBody(nullptr);
    }
    _shapes.clear();
    if (_cpBody)
        freeLibraryBody(_cpBody);
}

// ---------------------------------------------------------------------------------------
// The world of the body and the space's lock

PhysicsWorld* PhysicsBody::sceneWorld() const
{
    Scene* scene = _owner ? _owner->getScene() : nullptr;
    return scene ? scene->getPhysicsWorld() : nullptr;
}

namespace {

bool spaceLockedFor(const PhysicsBody* body)
{
    return body && body->getWorld() && body->getWorld()->isSpaceLocked();
}

} // namespace

template <class F> bool PhysicsBody::deferWhileLocked(F&& call)
{
    if (!spaceLockedFor(this))
        return false;
    _world->runAfterStep({this}, std::forward<F>(call));
    return true;
}

// ---------------------------------------------------------------------------------------
// Mass and moment

void PhysicsBody::writeLibraryMass(float mass)
{
    // Written straight into the library body: an infinite mass is a zero inverse mass, which
    // the library's own setter refuses.
    cpBodyActivate(_cpBody);
    _cpBody->m = mass;
    _cpBody->m_inv = mass == PHYSICS_INFINITY ? 0.0 : 1.0 / mass;
}

void PhysicsBody::addMass(float mass)
{
    if (mass == -PHYSICS_INFINITY)
        return;
    if (mass == PHYSICS_INFINITY) {
        _mass = PHYSICS_INFINITY;
        _massDefault = false;
        _density = PHYSICS_INFINITY;
    } else {
        const float sum = (_massDefault ? 0.0f : _mass) + mass;
        _massDefault = false;
        if (sum > 0) {
            _mass = sum;
        } else {
            _mass = 1.0f;
            _massDefault = true;
        }
        _density = _area > 0 ? _mass / _area : 0.0f;
    }
    if (_dynamic)
        writeLibraryMass(_mass);
}

void PhysicsBody::addMoment(float moment)
{
    if (moment == -PHYSICS_INFINITY)
        return;
    if (moment == PHYSICS_INFINITY) {
        _moment = PHYSICS_INFINITY;
        _momentDefault = false;
    } else if (_moment != PHYSICS_INFINITY) {
        const float sum = (_momentDefault ? 0.0f : _moment) + moment;
        _momentDefault = false;
        if (sum > 0) {
            _moment = sum;
        } else {
            _moment = 200.0f;
            _momentDefault = true;
        }
    }
    if (_rotationEnabled && _dynamic)
        cpBodySetMoment(_cpBody, _moment);
}

void PhysicsBody::setMass(float mass)
{
    if (!(mass > 0))
        return;
    _mass = mass;
    _massDefault = false;
    _massSetByUser = true;
    _density = mass == PHYSICS_INFINITY ? PHYSICS_INFINITY : (_area > 0 ? mass / _area : 0.0f);
    if (_dynamic)
        writeLibraryMass(_mass);
}

void PhysicsBody::setMoment(float moment)
{
    if (!(moment > 0))
        return;
    _moment = moment;
    _momentDefault = false;
    _momentSetByUser = true;
    if (_rotationEnabled && _dynamic)
        cpBodySetMoment(_cpBody, _moment);
}

// ---------------------------------------------------------------------------------------
// Switches

void PhysicsBody::setDynamic(bool dynamic)
{
    // Deferred calls keep their order: compared with the state they will meet.
    if (deferWhileLocked([this, dynamic] { setDynamic(dynamic); }))
        return;
    if (dynamic == _dynamic)
        return;
    _dynamic = dynamic;
    if (!dynamic) {
        cpBodySetType(_cpBody, CP_BODY_TYPE_KINEMATIC);
        return;
    }
    cpBodySetType(_cpBody, CP_BODY_TYPE_DYNAMIC);
    writeLibraryMass(_mass);
    cpBodySetMoment(_cpBody, _rotationEnabled ? _moment : PHYSICS_INFINITY);
}

void PhysicsBody::setRotationEnable(bool enable)
{
    if (enable == _rotationEnabled)
        return;
    _rotationEnabled = enable;
    // A kinematic body keeps the library's infinite moment: collisions must not turn it.
    if (_dynamic)
        cpBodySetMoment(_cpBody, enable ? _moment : PHYSICS_INFINITY);
}

void PhysicsBody::setResting(bool rest)
{
    if (deferWhileLocked([this, rest] { setResting(rest); }))
        return;
    if (!rest) {
        if (cpBodyIsSleeping(_cpBody))
            cpBodyActivate(_cpBody);
        return;
    }
    // The library puts to sleep only dynamic bodies of a space where sleeping is on.
    cpSpace* space = cpBodyGetSpace(_cpBody);
    if (!cpBodyIsSleeping(_cpBody) && _dynamic && space && cpSpaceGetSleepTimeThreshold(space) < INFINITY)
        cpBodySleep(_cpBody);
}

void PhysicsBody::setGravityEnable(bool enable)
{
    _gravityEnabled = enable;
    libraryBodyMotion(_cpBody)->gravityEnabled = enable;
    chooseVelocityUpdate();
}

bool PhysicsBody::isResting() const
{
    return cpBodyIsSleeping(_cpBody);
}

void PhysicsBody::setEnabled(bool enable)
{
    if (enable == _enabled)
        return;
    _enabled = enable;
    if (!_world)
        return;
    if (enable)
        _world->scheduleBodyInsert(this);
    else
        _world->scheduleBodyWithdraw(this);
}

// ---------------------------------------------------------------------------------------
// Motion

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset)
{
    if (_dynamic && _mass != PHYSICS_INFINITY)
        cpBodyApplyForceAtLocalPoint(_cpBody, toCpVect(force), toCpVect(offset));
}

void PhysicsBody::resetForces()
{
    cpBodySetForce(_cpBody, cpvzero);
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset)
{
    cpBodyApplyImpulseAtLocalPoint(_cpBody, toCpVect(impulse), toCpVect(offset));
}

void PhysicsBody::applyTorque(float torque)
{
    cpBodySetTorque(_cpBody, torque);
}

void PhysicsBody::setVelocity(const Vec2& velocity)
{
    cpBodySetVelocity(_cpBody, toCpVect(velocity));
}

Vec2 PhysicsBody::getVelocity()
{
    return toVec2(cpBodyGetVelocity(_cpBody));
}

void PhysicsBody::setAngularVelocity(float velocity)
{
    cpBodySetAngularVelocity(_cpBody, velocity);
}

float PhysicsBody::getAngularVelocity()
{
    return static_cast<float>(cpBodyGetAngularVelocity(_cpBody));
}

Vec2 PhysicsBody::getVelocityAtLocalPoint(const Vec2& point)
{
    return toVec2(cpBodyGetVelocityAtLocalPoint(_cpBody, toCpVect(point)));
}

Vec2 PhysicsBody::getVelocityAtWorldPoint(const Vec2& point)
{
    return toVec2(cpBodyGetVelocityAtWorldPoint(_cpBody, toCpVect(point)));
}

void PhysicsBody::setVelocityLimit(float limit)
{
    _velocityLimit = limit;
    libraryBodyMotion(_cpBody)->velocityLimit = limit;
    chooseVelocityUpdate();
}

void PhysicsBody::setAngularVelocityLimit(float limit)
{
    _angularVelocityLimit = limit;
    libraryBodyMotion(_cpBody)->angularVelocityLimit = limit;
    chooseVelocityUpdate();
}

void PhysicsBody::setLinearDamping(float damping)
{
    _linearDamping = damping;
    _isDamping = _linearDamping != 0 || _angularDamping != 0;
}

void PhysicsBody::setAngularDamping(float damping)
{
    _angularDamping = damping;
    _isDamping = _linearDamping != 0 || _angularDamping != 0;
}

// ---------------------------------------------------------------------------------------
// Filtering

void PhysicsBody::setCategoryBitmask(int bitmask)
{
    for (PhysicsShape* shape : _shapes)
        shape->setCategoryBitmask(bitmask);
}

int PhysicsBody::getCategoryBitmask() const
{
    return _shapes.empty() ? -1 : _shapes.front()->getCategoryBitmask();
}

void PhysicsBody::setContactTestBitmask(int bitmask)
{
    for (PhysicsShape* shape : _shapes)
        shape->setContactTestBitmask(bitmask);
}

int PhysicsBody::getContactTestBitmask() const
{
    return _shapes.empty() ? 0 : _shapes.front()->getContactTestBitmask();
}

void PhysicsBody::setCollisionBitmask(int bitmask)
{
    for (PhysicsShape* shape : _shapes)
        shape->setCollisionBitmask(bitmask);
}

int PhysicsBody::getCollisionBitmask() const
{
    return _shapes.empty() ? -1 : _shapes.front()->getCollisionBitmask();
}

void PhysicsBody::setGroup(int group)
{
    for (PhysicsShape* shape : _shapes)
        shape->setGroup(group);
}

int PhysicsBody::getGroup() const
{
    return _shapes.empty() ? 0 : _shapes.front()->getGroup();
}

// ---------------------------------------------------------------------------------------
// Placement

Vec2 PhysicsBody::getPosition() const
{
    // In the library's doubles: a place and an offset each within float may sum beyond it.
    return toVec2(cpvsub(cpBodyGetPosition(_cpBody), cpv(_positionOffset.x, _positionOffset.y)));
}

void PhysicsBody::setBodyPosition(float x, float y)
{
    cpBodySetPosition(_cpBody, cpv(static_cast<cpFloat>(x) + _positionOffset.x,
                                   static_cast<cpFloat>(y) + _positionOffset.y));
}

namespace {

// Within what a float holds (NaN is not).
bool withinFloat(cpFloat value) { return std::fabs(value) <= FLT_MAX; }
bool withinFloat(cpVect v) { return withinFloat(v.x) && withinFloat(v.y); }
// An angle whose degrees a float holds.
bool withinAngle(cpFloat angle) { return std::fabs(angle) <= FLT_MAX * -kDegreesToAngle; }

} // namespace

bool PhysicsBody::bringBackWithinRange()
{
    cpBody* body = _cpBody;
    if (__builtin_expect(withinFloat(body->p) && withinFloat(body->v) && withinFloat(body->f) &&
                             withinAngle(body->a) && withinFloat(body->w) && withinFloat(body->t),
                         true))
        return false;
    // Written straight into the library body first: its setters check the whole body, the
    // fields not yet mended included.
    body->v = body->f = body->v_bias = cpvzero;
    body->w = body->t = body->w_bias = 0.0;
    const cpVect place = cpv(static_cast<cpFloat>(_recordedPosition.x) + _positionOffset.x,
                             static_cast<cpFloat>(_recordedPosition.y) + _positionOffset.y);
    body->p = withinFloat(place) ? place : cpvzero;
    body->a = withinAngle(_recordedAngle) ? _recordedAngle : 0.0;
    _recordedAngle = body->a;
    // Through the setters now, which move the body's shapes with it and wake it.
    cpBodySetAngle(body, body->a);
    cpBodySetPosition(body, body->p);
    if (!_broughtBack)
        RKLOGWARN("PhysicsBody: a body's motion went beyond what a float holds; it is put back and stopped "
                  "(said once a body)");
    _broughtBack = true;
    return true;
}

void PhysicsBody::setPositionOffset(const Vec2& offset)
{
    if (offset == _positionOffset)
        return;
    const Vec2 position = getPosition();
    _positionOffset = offset;
    setBodyPosition(position.x, position.y);
}

void PhysicsBody::setBodyRotation(float rotation)
{
    _recordedRotation = rotation;
    _recordedAngle = (static_cast<double>(_rotationOffset) + rotation) * kDegreesToAngle;
    cpBodySetAngle(_cpBody, _recordedAngle);
}

float PhysicsBody::getRotation()
{
    const double angle = cpBodyGetAngle(_cpBody);
    if (angle != _recordedAngle) {
        _recordedAngle = angle;
        _recordedRotation = static_cast<float>(angle * -180.0 / M_PI - _rotationOffset);
    }
    return _recordedRotation;
}

void PhysicsBody::setRotationOffset(float rotation)
{
    if (std::fabs(_rotationOffset - rotation) <= 0.5f)
        return;
    const float current = getRotation();
    _rotationOffset = rotation;
    setBodyRotation(current);
}

Vec2 PhysicsBody::world2Local(const Vec2& point)
{
    return toVec2(cpBodyWorldToLocal(_cpBody, toCpVect(point)));
}

Vec2 PhysicsBody::local2World(const Vec2& point)
{
    return toVec2(cpBodyLocalToWorld(_cpBody, toCpVect(point)));
}

const void* PhysicsBody::bodySlotOf(const Node* node)
{
    return &node->_physicsBody;
}

void PhysicsBody::removeFromWorld()
{
    if (_world)
        _world->removeBody(this);
}

void PhysicsBody::detachJoint(PhysicsJoint* joint)
{
    auto it = std::find(_joints.begin(), _joints.end(), joint);
    if (it != _joints.end())
        _joints.erase(it);
}

// ---------------------------------------------------------------------------------------
// Component hooks

void PhysicsBody::onAdd()
{
    _owner->_physicsBody = this;
    const Size& size = _owner->getContentSize();
    _ownerCentre = Vec3(size.width / 2, size.height / 2, 0);
    // The body takes the node's rotation at its first step (the rotation offset stays the
    // caller's: copying the node's rotation into it would turn the body twice as far).
    if (PhysicsWorld* world = sceneWorld())
        world->registerBody(this);
}

void PhysicsBody::onEnter()
{
    if (PhysicsWorld* world = sceneWorld())
        world->registerBody(this);
}

void PhysicsBody::onExit()
{
    // The world the body is in, whichever scene the node is in now.
    removeFromWorld();
}

void PhysicsBody::onRemove()
{
    removeFromWorld();
    if (_owner && _owner->_physicsBody == this)
        _owner->_physicsBody = nullptr;
}

void PhysicsBody::update(float delta)
{
    if (!_isDamping || !_dynamic || cpBodyIsSleeping(_cpBody))
        return;
    const cpFloat linear = std::max(0.0f, std::min(1.0f, 1.0f - _linearDamping * delta));
    const cpFloat angular = std::max(0.0f, std::min(1.0f, 1.0f - _angularDamping * delta));
    _cpBody->v = cpvmult(_cpBody->v, linear);
    _cpBody->w *= angular;
}

// ---------------------------------------------------------------------------------------
// Shapes

PhysicsShape* PhysicsBody::getShape(int tag) const
{
    for (PhysicsShape* shape : _shapes) {
        if (shape->getTag() == tag)
            return shape;
    }
    return nullptr;
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment)
{
    if (!shape)
        return nullptr;
    if (_shapes.contains(shape))
        return shape;
    // The library cannot move a shape while its space steps: the shape joins after the step.
    if (spaceLockedFor(shape->getBody()) || spaceLockedFor(this)) {
        PhysicsWorld* world = spaceLockedFor(this) ? _world : shape->getBody()->getWorld();
        world->runAfterStep({this, shape},
                            [this, shape, addMassAndMoment] { addShape(shape, addMassAndMoment); });
        return shape;
    }
    // Kept alive while its former body lets it go.
    shape->retain();
    shape->assignBody(this);
    if (addMassAndMoment) {
        _area += shape->getArea();
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    if (_world && cpBodyGetSpace(_cpBody))
        _world->insertShapeIntoSpace(shape);
    _shapes.pushBack(shape);
    shape->release();
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment)
{
    if (!shape || !_shapes.contains(shape))
        return;
    if (deferWhileLocked([this, shape, reduceMassAndMoment] { removeShape(shape, reduceMassAndMoment); })) {
        // The shape is kept by the body until the call runs.
        return;
    }
    if (reduceMassAndMoment) {
        _area -= shape->getArea();
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    if (_world)
        _world->withdrawShapeFromSpace(shape);
    shape->_body = nullptr;
    shape->assignBody(nullptr);
    _shapes.eraseObject(shape);
}

void PhysicsBody::removeShape(int tag, bool reduceMassAndMoment)
{
    removeShape(getShape(tag), reduceMassAndMoment);
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment)
{
    const Vector<PhysicsShape*> shapes = _shapes;
    for (PhysicsShape* shape : shapes)
        removeShape(shape, reduceMassAndMoment);
}

void PhysicsBody::setBodyScale(float scaleX, float scaleY)
{
    for (PhysicsShape* shape : _shapes) {
        _area -= shape->getArea();
        if (!_massSetByUser)
            addMass(-shape->getMass());
        if (!_momentSetByUser)
            addMoment(-shape->getMoment());
        shape->applyScale(scaleX, scaleY);
        _area += shape->getArea();
        if (!_massSetByUser)
            addMass(shape->getMass());
        if (!_momentSetByUser)
            addMoment(shape->getMoment());
    }
}

// ---------------------------------------------------------------------------------------
// Node and body in step

Vec2 PhysicsParentFrame::worldToParent(const Vec2& point)
{
    if (identity)
        return point;
    if (!_inverted) {
        _fromWorld = toWorld.getInversed();
        _inverted = true;
    }
    Vec3 local;
    _fromWorld.transformPoint(Vec3(point.x, point.y, 0), &local);
    return Vec2(local.x, local.y);
}

// Positions closer than this (in points) are one: the body keeps its own, unrounded, when its
// node's comes back from the step's write-back unchanged.
constexpr float kSamePosition = 1.0f / 1024;

void PhysicsBody::pullFromNode(PhysicsParentFrame& parent, const Mat4& nodeToWorld, float scaleX,
                               float scaleY, float rotation)
{
    if (scaleX != _recordedScaleX || scaleY != _recordedScaleY) {
        _recordedScaleX = scaleX;
        _recordedScaleY = scaleY;
        setBodyScale(scaleX, scaleY);
    }
    // A node turned or moved to no place (NaN or infinite, which the library aborts on) leaves
    // its body where it was.
    if (rotation != _recordedRotation && std::isfinite(rotation))
        setBodyRotation(rotation);
    Vec3 centre;
    nodeToWorld.transformPoint(_ownerCentre, &centre);
    const Vec2 position(centre.x, centre.y);
    // A node that nobody moved since the last write-back sends the body where it is: left alone,
    // the body is not rounded to the node's floats, nor woken.
    const Vec2 current = getPosition();
    if ((std::fabs(current.x - position.x) > kSamePosition || std::fabs(current.y - position.y) > kSamePosition) &&
        std::isfinite(position.x) && std::isfinite(position.y))
        setBodyPosition(position.x, position.y);
    _recordedPosition = position;
    _pulled = true;
    // A node anchored off its centre sits apart from its body, by this much in the parent.
    if (_owner->getAnchorPoint() != Vec2::ANCHOR_MIDDLE)
        _nodeOffset = parent.worldToParent(position) - Vec2(_owner->getPositionX(), _owner->getPositionY());
    else
        _nodeOffset.setZero();
}

void PhysicsBody::placeAtNode()
{
    if (!_owner)
        return;
    // Scale and rotation summed from the top, as the walk sums them.
    std::vector<const Node*> line;
    for (const Node* node = _owner; node; node = node->getParent())
        line.push_back(node);
    float scaleX = 1.0f, scaleY = 1.0f, rotation = 0.0f;
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
        scaleX *= (*it)->getScaleX();
        scaleY *= (*it)->getScaleY();
        rotation += (*it)->getRotation();
    }
    const Node* parent = _owner->getParent();
    const Mat4 parentToWorld = parent ? parent->getNodeToWorldTransform() : Mat4::IDENTITY;
    Mat4 nodeToWorld;
    Mat4::multiply(parentToWorld, _owner->getNodeToParentTransform(), &nodeToWorld);
    PhysicsParentFrame frame(parentToWorld, parent == nullptr);
    pullFromNode(frame, nodeToWorld, scaleX, scaleY, rotation);
}

void PhysicsBody::pushToNode(PhysicsParentFrame& parent, float parentRotation)
{
    if (!_pulled)
        return;
    _pulled = false;
    const Vec2 position = getPosition();
    if (position != _recordedPosition) {
        const Vec2 local = parent.worldToParent(position);
        _owner->setPosition(local.x - _nodeOffset.x, local.y - _nodeOffset.y);
    }
    _owner->setRotation(getRotation() - parentRotation);
}

// ---------------------------------------------------------------------------------------
// The node's body (declared by the engine's node, defined here with the bodies)

void Node::setPhysicsBody(PhysicsBody* body)
{
    // The node's own body again: taking it off first could free it before it is put back.
    if (body == _physicsBody)
        return;
    if (_physicsBody)
        removeComponent(_physicsBody);
    if (body)
        addComponent(body);
}

} // namespace rook
