/*
 * Ties a node to one agent of a Detour crowd. The setters, move(), pause() and resume() change the
 * component's own fields and raise _needUpdateAgent or _needMove; nothing reaches the crowd until
 * syncBeforeStep() runs. syncAfterStep() then brings position, state and heading back to the node.
 * Both directions depend on _syncFlag, and an _agentId of -1 means the crowd holds no slot for
 * this component. A move request also needs the query object handed over by setNavMeshQuery().
 */
#include "rook/physics/navmesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshUtils.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

// The crowd keeps each agent's off-mesh traversal record (dtCrowdAgentAnimation, by agent
// index) in a private array. Its address is taken through an explicit template instantiation,
// where the language does not check access: nothing of the crowd's behaviour changes.
using AnimationsMember = dtCrowdAgentAnimation* dtCrowd::*;

// Declared at namespace scope so that ordinary lookup finds it; its body is the friend defined
// inside AnimationsAccess, which exists once the template is instantiated.
AnimationsMember animationsMember();

template <AnimationsMember Member>
struct AnimationsAccess {
    friend AnimationsMember animationsMember() { return Member; }
};
template struct AnimationsAccess<&dtCrowd::m_agentAnims>;

// The traversal record of the agent at index, or null.
dtCrowdAgentAnimation* agentAnimation(dtCrowd* crowd, int index)
{
    // getAgentCount() is the number of slots in the crowd, not of active agents, so this is purely
    // an array bound.
    if (!crowd || index < 0 || index >= crowd->getAgentCount())
        return nullptr;
    dtCrowdAgentAnimation* anims = crowd->*animationsMember();
    return anims ? &anims[index] : nullptr;
}

// How many times the widest agent the crowd was made for (the mesh's walkable radius) an
// agent's radius and query ranges may reach: each frame the crowd walks the cells of its
// proximity grid (three such radii a side) that an agent's radius and ranges cover, which for a
// radius of 1e9 never ended.
constexpr float kCrowdReach = 64.0f;

// A size as the crowd takes it: from 0 to reach (a NaN gives 0).
float crowdSize(float value, float reach) { return value > 0.0f ? std::min(value, reach) : 0.0f; }

// Converts the parameters for a given crowd, limiting the three lengths that decide how many grid
// cells are walked. For a crowd made for radius 0.6 the first half extent is 1.2, so reach is 64 *
// 1.2 / 2 = 38.4: the default ranges of 7.2 and 18 pass unchanged, while a radius of 1e9 becomes
// 38.4.
dtCrowdAgentParams toDetour(const NavMeshAgentParam& p, const dtCrowd* crowd)
{
    // The crowd's placement extents are twice its widest radius across.
    const float reach = kCrowdReach * crowd->getQueryHalfExtents()[0] / 2.0f;
    dtCrowdAgentParams d{};
    d.radius = crowdSize(p.radius, reach);
    d.height = p.height;
    d.maxAcceleration = p.maxAcceleration;
    d.maxSpeed = p.maxSpeed;
    d.collisionQueryRange = crowdSize(p.collisionQueryRange, reach);
    d.pathOptimizationRange = crowdSize(p.pathOptimizationRange, reach);
    d.separationWeight = p.separationWeight;
    d.updateFlags = p.updateFlags;
    d.obstacleAvoidanceType = p.obstacleAvoidanceType;
    d.queryFilterType = p.queryFilterType;
    d.userData = nullptr;
    return d;
}

} // namespace

NavMeshAgent* NavMeshAgent::create(const NavMeshAgentParam& param)
{
    auto* agent = new (std::nothrow) NavMeshAgent();
    if (!agent)
        return nullptr;
    agent->_param = param;
    agent->setName(getNavMeshAgentComponentName());
    agent->autorelease();
    return agent;
}

const std::string& NavMeshAgent::getNavMeshAgentComponentName()
{
    static const std::string name = "___NavMeshAgentComponent___";
    return name;
}

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::onEnter()
{
    // An agent that already holds a slot is not registered a second time.
    if (_agentId != -1)
        return;
    Component::onEnter();
    if (NavMesh* navMesh = navMeshOfNode(_owner))
        navMesh->addNavMeshAgent(this);
}

void NavMeshAgent::onExit()
{
    if (_agentId == -1)
        return;
    Component::onExit();
    if (NavMesh* navMesh = navMeshOfNode(_owner))
        navMesh->removeNavMeshAgent(this);
}

// The collision and path optimisation ranges do not follow the radius; they keep the values given
// to create().
void NavMeshAgent::setRadius(float radius)
{
    _param.radius = radius;
    _needUpdateAgent = true;
}

void NavMeshAgent::setHeight(float height)
{
    _param.height = height;
    _needUpdateAgent = true;
}

void NavMeshAgent::setMaxAcceleration(float maxAcceleration)
{
    _param.maxAcceleration = maxAcceleration;
    _needUpdateAgent = true;
}

void NavMeshAgent::setMaxSpeed(float maxSpeed)
{
    _param.maxSpeed = maxSpeed;
    _needUpdateAgent = true;
}

void NavMeshAgent::setSeparationWeight(float weight)
{
    _param.separationWeight = weight;
    _needUpdateAgent = true;
}

void NavMeshAgent::setObstacleAvoidanceType(uint8_t type)
{
    _param.obstacleAvoidanceType = type;
    _needUpdateAgent = true;
}

// Records the request for syncBeforeStep() to submit. A second call before that replaces the
// first, so the crowd is asked for the latest destination alone.
void NavMeshAgent::move(const Vec3& destination, const MoveCallback& callback)
{
    _destination = destination;
    _moveCallback = callback;
    _needUpdateAgent = true;
    _needMove = true;
}

// State 0 is the one Detour treats as invalid: the crowd keeps the agent in its slot but leaves it
// out of steering and movement.
void NavMeshAgent::pause()
{
    if (_state == StateStopped)
        return;
    _state = StateStopped;
    _needUpdateAgent = true;
}

void NavMeshAgent::stop() { pause(); }

// Restores the state alone. The crowd agent's target was not touched by the pause, so no new
// move() is needed.
void NavMeshAgent::resume()
{
    if (_state != StateStopped)
        return;
    _state = StateWalking;
    _needUpdateAgent = true;
}

void NavMeshAgent::completeOffMeshLink()
{
    if (!_crowd || _state != StateOffMesh)
        return;
    _state = StateWalking;
    _needUpdateAgent = true;
}

void NavMeshAgent::setAutoTraverseOffMeshLink(bool enabled)
{
    if (!_crowd || _state != StateOffMesh)
        return;
    // The crowd tests this flag before advancing an agent along a link. Clearing it freezes the
    // agent where it is with its progress kept in the record, and setting it again continues from
    // there.
    if (dtCrowdAgentAnimation* anim = agentAnimation(_crowd, _agentId))
        anim->active = enabled;
}

OffMeshLinkData NavMeshAgent::getCurrentOffMeshLinkData() const
{
    OffMeshLinkData data;
    if (_state != StateOffMesh)
        return data;
    const dtCrowdAgentAnimation* anim = agentAnimation(_crowd, _agentId);
    if (!anim)
        return data;
    // Detour records the ends in world space, while callers get them in the space setPosition3D()
    // uses.
    const Mat4 m = parentWorldToNode();
    m.transformPoint(Vec3(anim->startPos[0], anim->startPos[1], anim->startPos[2]), &data.startPosition);
    m.transformPoint(Vec3(anim->endPos[0], anim->endPos[1], anim->endPos[2]), &data.endPosition);
    return data;
}

// A valid index is not enough, because the crowd's slots exist whether used or not; the active
// flag tells an occupied one.
bool NavMeshAgent::inCrowd() const
{
    if (!_crowd || _agentId < 0 || _agentId >= _crowd->getAgentCount())
        return false;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    return agent && agent->active;
}

Vec3 NavMeshAgent::getCurrentVelocity() const
{
    if (!inCrowd())
        return Vec3::ZERO;
    const float* v = _crowd->getAgent(_agentId)->vel;
    return Vec3(v[0], v[1], v[2]);
}

Vec3 NavMeshAgent::getVelocity() const { return getCurrentVelocity(); }

// Without a parent, world space and the node's parent space are the same, hence the identity.
Mat4 NavMeshAgent::parentWorldToNode() const
{
    const Node* parent = _owner ? _owner->getParent() : nullptr;
    return parent ? parent->getWorldToNodeTransform() : Mat4::IDENTITY;
}

void NavMeshAgent::syncToAgent()
{
    if (!inCrowd() || !_owner)
        return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(_agentId);
    const Vec3 p = navWorldPosition(_owner);
    // Written at each sync, so a node moved by other code carries its agent along; an unmoved node
    // hands back the position it received after the last step.
    agent->npos[0] = p.x;
    agent->npos[1] = p.y;
    agent->npos[2] = p.z;
    // Parameters and state go over only after a change. The crowd switches the state itself, for
    // instance on entering a link, and an unconditional write could put an older value over it.
    if (_needUpdateAgent) {
        agent->params = toDetour(_param, _crowd);
        agent->state = _state;
        _needUpdateAgent = false;
    }
}

void NavMeshAgent::syncToNode()
{
    if (!inCrowd() || !_owner)
        return;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    const Mat4 m = parentWorldToNode();
    Vec3 position;
    m.transformPoint(Vec3(agent->npos[0], agent->npos[1], agent->npos[2]), &position);
    _owner->setPosition3D(position);
    // Read back so that isOnOffMeshLink() and the guards on _state see transitions made by the
    // crowd.
    _state = agent->state;

    const float* v = agent->vel;
    // Speeds of at most 0.3 on every axis leave the rotation alone, so an agent settling at its
    // goal does not twitch. A velocity of (0.2, 0, 0.2) keeps the heading; (0.4, 0, 0) turns the
    // node.
    if (!_needAutoOrientation || (std::fabs(v[0]) <= 0.3f && std::fabs(v[1]) <= 0.3f && std::fabs(v[2]) <= 0.3f))
        return;
    Vec3 a = _refAxes;
    a.normalize();
    Vec3 d;
    m.transformVector(Vec3(v[0], v[1], v[2]), &d);
    d.normalize();
    Vec3 axis;
    // The shortest turn from the reference axis to the direction walked. With axis (0, 0, 1),
    // direction (1, 0, 0) and no parent transform, the cross product is (0, 1, 0) and the cosine
    // 0: a quarter turn about y.
    Vec3::cross(a, d, &axis);
    // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, a.dot(d)));
    // The length of the cross product is the sine of the angle, so below about 1e-6 the vectors
    // are parallel or opposite and give no usable rotation axis.
    if (axis.lengthSquared() < 1e-12f) {
        if (cosine > 0) {
            _owner->setRotationQuat(Quaternion(0, 0, 0, 1));
            return;
        }
        // Walking exactly against the reference axis: half a turn about an axis across it.
        Vec3::cross(a, std::fabs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), &axis);
    }
    _owner->setRotationQuat(Quaternion(axis, std::acos(cosine)));
}

void NavMeshAgent::addToCrowd(dtCrowd* crowd)
{
    _crowd = crowd;
    if (!crowd)
        return;
    const dtCrowdAgentParams params = toDetour(_param, crowd);
    const Vec3 p = navWorldPosition(_owner);
    const float position[3] = {p.x, p.y, p.z};
    // Detour returns -1 when no slot is free, and inCrowd() then keeps both sync methods idle.
    _agentId = crowd->addAgent(position, &params);
}

void NavMeshAgent::removeFromCrowd(dtCrowd* crowd)
{
    if (crowd && _agentId >= 0)
        crowd->removeAgent(_agentId);
    forgetCrowd();
}

// The query pointer goes too, so after joining another crowd setNavMeshQuery() must be called
// again before a move can be submitted.
void NavMeshAgent::forgetCrowd()
{
    _crowd = nullptr;
    _navMeshQuery = nullptr;
    _agentId = -1;
}

void NavMeshAgent::syncBeforeStep(float dt)
{
    // Runs ahead of syncToAgent(), so parameters changed or a move requested inside the callback
    // still count for this step. A stopped agent neither gathers time nor calls back.
    if (_state != StateStopped) {
        _totalTimeAfterMove += dt;
        if (_moveCallback) {
            // The callback may replace itself (a new move): call a copy.
            const MoveCallback callback = _moveCallback;
            callback(this, _totalTimeAfterMove);
        }
    }
    if (_syncFlag & SyncNodeToAgent)
        syncToAgent();
    // On an off-mesh link the request stays pending and is tried again at each later step.
    if (_needMove && _crowd && _agentId >= 0 && _navMeshQuery && _state != StateOffMesh) {
        _state = StateWalking;
        _totalTimeAfterMove = 0;
        dtPolyRef ref = 0;
        float nearest[3] = {0, 0, 0};
        const float target[3] = {_destination.x, _destination.y, _destination.z};
        // Snaps the destination to the nearest polygon within the crowd's placement extents. If
        // none lies that close, ref stays 0, which requestMoveTarget() refuses; the request is
        // still spent and is not repeated.
        _navMeshQuery->findNearestPoly(target, _crowd->getQueryExtents(), _crowd->getFilter(0), &ref, nearest);
        _crowd->requestMoveTarget(_agentId, ref, nearest);
        _needMove = false;
    }
}

void NavMeshAgent::syncAfterStep(float /*dt*/)
{
    if (_syncFlag & SyncAgentToNode)
        syncToNode();
}

} // namespace rook
