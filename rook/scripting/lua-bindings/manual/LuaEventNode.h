// Touch records of script-touchable nodes: each node whose touch settings a script sets gets
// one LuaEventNode (touch on/off, capture, swallow, one-touch or all-touches mode), kept by
// the process-wide LuaNodeManager. A record whose touch is on takes part in the script touch
// dispatch (LuaTouchEventManager), and each delivery becomes one call of the scripts'
// function rk.Node.EventDispatcher(node, eventIndex, eventTable). Engine thread only.
#pragma once

#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {

class Event;
class Node;
class Touch;

class LuaEventNode : public Ref {
public:
    // Kinds of a delivery, as the scripts see them in "name".
    enum Kind { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3, kAdded = 4, kRemoved = 5 };
    // Phases of a delivery: capturing (outermost record first) and targeting.
    enum Phase { kCapturing = 0, kTargeting = 1 };

    // A new autoreleased record for the node (retained when not null).
    static LuaEventNode* create(Node* node);
    ~LuaEventNode() override;

    // The nearest ancestor node's record, or null.
    virtual LuaEventNode* getParent();
    // The node and every node above it are visible.
    virtual bool isVisible();
    virtual bool isRunning();
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    virtual bool isTouchCaptureEnabled() { return _touchCaptureEnabled; }
    virtual void setTouchCaptureEnabled(bool enabled) { _touchCaptureEnabled = enabled; }
    virtual bool isTouchSwallowEnabled() { return _touchSwallowEnabled; }
    virtual void setTouchSwallowEnabled(bool enabled) { _touchSwallowEnabled = enabled; }

    // Capturing phase (the target record is not used by the call).
    virtual bool touchCaptureBegan(Touch* touch, LuaEventNode* target);
    virtual bool touchCaptureMoved(Touch* touch, LuaEventNode* target);
    virtual bool touchCaptureEnded(Touch* touch, LuaEventNode* target);
    virtual bool touchCaptureCancelled(Touch* touch, LuaEventNode* target);
    virtual bool touchesCaptureBegan(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual bool touchesCaptureMoved(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual bool touchesCaptureEnded(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual bool touchesCaptureCancelled(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual bool touchesCaptureAdded(const std::vector<Touch*>& touches, LuaEventNode* target);
    virtual bool touchesCaptureRemoved(const std::vector<Touch*>& touches, LuaEventNode* target);

    // True when the record still has its node and touch is on.
    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool enabled);
    // 1: one touch at a time; 0: all touches at once. Changing it while touch is on makes
    // the record leave and re-enter the dispatch.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return _touchMode; }

    // Targeting phase. touchBegan always answers true: a target that the scan chose follows
    // its touch whatever the script said.
    virtual bool touchBegan(Touch* touch, Event* event);
    virtual bool touchMoved(Touch* touch, Event* event);
    virtual bool touchEnded(Touch* touch, Event* event);
    virtual bool touchCancelled(Touch* touch, Event* event);
    virtual bool touchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual bool touchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual bool touchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual bool touchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual bool touchesAdded(const std::vector<Touch*>& touches, Event* event);
    virtual bool touchesRemoved(const std::vector<Touch*>& touches, Event* event);

    // One call of rk.Node.EventDispatcher; true when it answered true (or 1).
    virtual bool executeScriptTouchHandler(int kind, Touch* touch, int phase);
    virtual bool executeScriptTouchesHandler(int kind, const std::vector<Touch*>& touches, int phase);

    Node* getNode() const { return _node; }
    // The node, or after detachment the node the record wrapped (for map look-ups only).
    Node* getNodeKey() const { return _node ? _node : _keyNode; }
    // Drops the node for good (the record then reports not running, not visible, touch off).
    void detachNode();

private:
    explicit LuaEventNode(Node* node);

    Node* _node = nullptr;    // retained
    Node* _keyNode = nullptr; // not retained; set by detachNode
    bool _touchCaptureEnabled = true;
    bool _touchSwallowEnabled = true;
    bool _touchEnabled = false;
    int _touchMode = 1;
};

// The records, at most one per node, in creation order.
class LuaNodeManager : public Ref {
public:
    // The manager, created on first use.
    static LuaNodeManager* getInstance();
    // The manager when it exists, else null.
    static LuaNodeManager* peekInstance();

    // The node's record; a new one when it has none and create is set, else null.
    LuaEventNode* findEventNode(Node* node, bool create);
    // Forgets the record; the manager goes when its last record does.
    void removeLuaNode(LuaEventNode* record);
    // For inspection: the records in creation order.
    const Vector<LuaEventNode*>& getRecords() const { return _records; }

    ~LuaNodeManager() override;

private:
    LuaNodeManager();

    Vector<LuaEventNode*> _records;
};

} // namespace rook
