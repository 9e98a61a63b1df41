// The script touch dispatch: one process-wide node, never in the scene graph, that receives
// every touch through one all-at-once listener of fixed priority -1 and hands the touches to
// the touch records of script-touchable nodes (LuaEventNode).
//
// A new touch sequence is offered to the records from the node drawn last downwards (a higher
// global Z order first; within one, a later sibling, or a child of non-negative local Z order,
// before the node drawn under it). For each record whose node's cascade bounding box holds a
// touch, a capturing phase runs from the outermost ancestor record down to the record itself
// (a refusal of "began" there drops the record), then the targeting phase; a swallowing record
// ends the offer. The records that took the sequence (its targets) then receive its moves,
// ends, cancellations and the touches added or lifted while others stay down, capturing phase
// first. Engine thread only.
#pragma once

#include <set>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"

namespace rook {

class Event;
class EventListenerTouchAllAtOnce;
class Touch;

// One record that took part of a touch sequence.
class LuaTouchTargetNode : public Ref {
public:
    // A new autoreleased target for the record; its mode is the record's mode of now.
    static LuaTouchTargetNode* create(LuaEventNode* record);
    ~LuaTouchTargetNode() override;

    LuaEventNode* getNode() const { return _node; }
    int getTouchMode() const { return _touchMode; }
    int getTouchId() const { return _touchId; }
    void setTouchId(int id) { _touchId = id; }
    // The touch this target follows among the given ones, or null.
    Touch* findTouch(const std::vector<Touch*>& touches) const;

private:
    explicit LuaTouchTargetNode(LuaEventNode* record);

    LuaEventNode* _node = nullptr; // retained
    int _touchMode = 1;
    int _touchId = 0;
};

class LuaTouchEventManager : public Node {
public:
    // The manager, created (and initialised) on first use; null when that fails.
    static LuaTouchEventManager* getInstance();
    // The manager when it exists, else null.
    static LuaTouchEventManager* peekInstance();

    bool init() override;
    std::string getDescription() const override;
    void cleanup() override;

    // Adds a record that has a node (once); installs the listener on first use.
    void addTouchableNode(LuaEventNode* record);
    // Removes a record; refused while a delivery runs (the purge after it does the work).
    // The manager goes when its last record does.
    void removeTouchableNode(LuaEventNode* record);

    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // For inspection: the touchable records in their current order, the targets of the
    // sequence in progress, the IDs of the touches down.
    const Vector<LuaEventNode*>& getTouchableNodes() const { return _touchableNodes; }
    const Vector<LuaTouchTargetNode*>& getTouchingTargets() const { return _touchingTargets; }
    const std::set<int>& getTouchingIds() const { return _touchingIds; }

protected:
    LuaTouchEventManager();
    ~LuaTouchEventManager() override;

private:
    // Keeps the manager alive while one of its callbacks runs: a removal that empties the
    // touchable list meanwhile destroys the manager when the outermost callback returns.
    class CallbackScope;

    void enableDispatch();
    void sortAllTouchableNodes();
    void visitTarget(Node* node, bool root);
    void dispatchToTargets(int kind, const std::vector<Touch*>& touches, Event* event);
    void purgeDisabledNodes();
    void releaseTargets();
    void destroyIfUnused();

    std::set<int> _touchingIds;
    Vector<LuaEventNode*> _touchableNodes;
    Vector<LuaTouchTargetNode*> _touchingTargets;
    bool _dispatchEnabled = false;
    EventListenerTouchAllAtOnce* _touchListener = nullptr; // retained, as the event dispatcher does
    std::unordered_map<Node*, LuaEventNode*> _nodeRecordMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::unordered_map<float, std::vector<Node*>> _globalZNodeMap;
    int _nodePriorityIndex = 0;
    bool _dispatching = false;
    int _callbackDepth = 0;
    bool _destroyPending = false;
};

} // namespace rook
