// A component that makes its node walk on its scene's navigation mesh as one agent of the
// mesh's crowd. When the node enters a running scene that has a navigation mesh the agent
// registers itself with it; each frame the mesh lets it push its node's world position and its
// pending parameter and state changes into the crowd before the crowd steps, and pull the
// crowd's result back into the node afterwards (turning the node to face where it walks when
// auto-orientation is on). move() gives it a destination and a callback told, once per frame
// while it walks, the time since the move was requested.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rook/foundation/math/Vec3.h"
#include "rook/scene/Component.h"

class dtCrowd;
class dtNavMeshQuery;

namespace rook {

class Mat4;

struct NavMeshAgentParam {
    float radius = 0.6f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float collisionQueryRange = 0.6f * 12.0f;
    float pathOptimizationRange = 0.6f * 30.0f;
    float separationWeight = 2.0f;
    // The crowd's update flags: anticipate turns (1), obstacle avoidance (2), separation (4),
    // optimise visibility (8), optimise topology (16).
    uint8_t updateFlags = 1 | 2 | 8 | 16;
    uint8_t obstacleAvoidanceType = 3;
    uint8_t queryFilterType = 0;
};

// The two ends of the off-mesh connection an agent is traversing, in its node's parent space.
struct OffMeshLinkData {
    Vec3 startPosition;
    Vec3 endPosition;
};

class NavMeshAgent : public Component {
public:
    using MoveCallback = std::function<void(NavMeshAgent* agent, float totalTimeAfterMove)>;

    enum NavMeshAgentSyncFlag {
        SyncNone = 0,
        SyncNodeToAgent = 1, // before each step: node position, parameters and state to the crowd
        SyncAgentToNode = 2, // after each step: crowd position (and orientation) to the node
        SyncBoth = SyncNodeToAgent | SyncAgentToNode,
    };
    // The crowd's agent states.
    enum : uint8_t { StateStopped = 0, StateWalking = 1, StateOffMesh = 2 };

    static NavMeshAgent* create(const NavMeshAgentParam& param);
    static const std::string& getNavMeshAgentComponentName();

    NavMeshAgent();
    ~NavMeshAgent() override;

    void onEnter() override;
    void onExit() override;

    void setRadius(float radius);
    float getRadius() const { return _param.radius; }
    void setHeight(float height);
    float getHeight() const { return _param.height; }
    void setMaxAcceleration(float maxAcceleration);
    float getMaxAcceleration() const { return _param.maxAcceleration; }
    void setMaxSpeed(float maxSpeed);
    float getMaxSpeed() const { return _param.maxSpeed; }
    void setSeparationWeight(float weight);
    float getSeparationWeight() const { return _param.separationWeight; }
    void setObstacleAvoidanceType(uint8_t type);
    uint8_t getObstacleAvoidanceType() const { return _param.obstacleAvoidanceType; }
    const NavMeshAgentParam& getParam() const { return _param; }

    void setSyncFlag(int flag) { _syncFlag = flag; }
    int getSyncFlag() const { return _syncFlag; }
    // The node's local axis that auto-orientation turns along the walking direction.
    void setOrientationRefAxes(const Vec3& axes) { _refAxes = axes; }
    void setAutoOrientation(bool enabled) { _needAutoOrientation = enabled; }

    // Requested at the next step (and not while the agent is on an off-mesh link). An empty
    // callback clears the one held.
    void move(const Vec3& destination, const MoveCallback& callback = nullptr);
    void pause();
    void stop();
    void resume();
    uint8_t getState() const { return _state; }
    const Vec3& getDestination() const { return _destination; }
    float getTotalTimeAfterMove() const { return _totalTimeAfterMove; }

    bool isOnOffMeshLink() const { return _state == StateOffMesh; }
    void completeOffMeshLink();
    // While on a link: false halts the crowd's traversal of it, true lets it go on.
    void setAutoTraverseOffMeshLink(bool enabled);
    // Both ends zero when not on a link.
    OffMeshLinkData getCurrentOffMeshLinkData() const;

    // The crowd agent's velocity (world space); zero outside a crowd.
    Vec3 getCurrentVelocity() const;
    Vec3 getVelocity() const;

    // Node (world position, pending parameters and state) to the crowd agent.
    void syncToAgent();
    // Crowd agent (position, state, orientation) to the node.
    void syncToNode();

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // What the navigation mesh calls.
    void addToCrowd(dtCrowd* crowd);
    void removeFromCrowd(dtCrowd* crowd);
    // Leaves a crowd that is being destroyed, without calling it.
    void forgetCrowd();
    void setNavMeshQuery(dtNavMeshQuery* query) { _navMeshQuery = query; }
    void syncBeforeStep(float dt);
    void syncAfterStep(float dt);
    int getId() const { return _agentId; }

private:
    bool inCrowd() const;
    Mat4 parentWorldToNode() const;

    MoveCallback _moveCallback;
    NavMeshAgentParam _param;
    int _syncFlag = SyncBoth;
    Vec3 _destination;
    Vec3 _refAxes{0, 0, 1};
    uint8_t _state = StateWalking;
    bool _needAutoOrientation = true;
    int _agentId = -1;
    bool _needUpdateAgent = true;
    bool _needMove = false;
    float _totalTimeAfterMove = 0;
    void* _userData = nullptr;
    dtCrowd* _crowd = nullptr;
    dtNavMeshQuery* _navMeshQuery = nullptr;
};

} // namespace rook
