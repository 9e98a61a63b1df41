// rookbuilder::RKBAnimationManager: the timeline of one builder document. The reader fills it
// while it reads (the sequences, each animated node's keyframe channels per sequence, the start
// value of every animated property, and in script-controlled documents the names and nodes of
// the document's outlets and callbacks); after the load it is the user object of the document's
// root and plays the document's sequences.
//
// Running a sequence turns the keyframes of every animated property into actions on its node,
// puts every property that the sequence does not animate back to its start value (tweened over
// the given tween duration), runs the callback and sound channels on the root, and at the end
// records the completed sequence, starts the chained one and tells the delegate and the
// completion callback.
//
// The manager holds no reference to the root or to the animated nodes: they belong to the
// document's tree. A run visits only the recorded nodes that are in the root's tree at the time,
// so that a node removed from the document (and perhaps gone) is left alone. The pending
// completion of a running sequence keeps its manager alive.
//
// Keyframe callbacks: in a document that is not script-controlled, a callback keyframe names a
// handler that the document root or the owner resolves (RKBSelectorResolver). In a
// script-controlled one, scripts register one call-func action per key ("<target kind>:<name>",
// listed by getKeyframeCallbacks) and a running sequence plays copies of those actions.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rook/editor-support/builder/RKBSequence.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"

namespace rook {
class ActionInterval;
class CallFunc;
class FiniteTimeAction;
class Sequence;
} // namespace rook

namespace rookbuilder {

class RKBAnimationManagerDelegate;
class RKBKeyframe;
class RKBSequenceProperty;

class RKBAnimationManager : public rook::Ref {
public:
    // The keyframe channels of one node: per sequence id, per property name.
    using PropertyTable = rook::Map<std::string, RKBSequenceProperty*>;
    using SequenceTable = std::unordered_map<int, PropertyTable>;

    RKBAnimationManager();
    ~RKBAnimationManager() override;

    // Empties the completion callback and its target; true.
    virtual bool init();

    // ---- document data ----
    rook::Vector<RKBSequence*>& getSequences() { return _sequences; }
    void setSequences(const rook::Vector<RKBSequence*>& sequences);
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }
    rook::Node* getRootNode() const { return _rootNode; }
    void setRootNode(rook::Node* node) { _rootNode = node; }
    const rook::Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const rook::Size& size) { _rootContainerSize = size; }
    // The node's content size, or the root container size for no node.
    rook::Size getContainerSize(rook::Node* node) const;
    std::string getDocumentControllerName() const { return _documentControllerName; }
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    bool isScriptControlled() const { return _scriptControlled; }
    void setScriptControlled(bool scriptControlled) { _scriptControlled = scriptControlled; }
    // The document's owner (not retained).
    rook::Ref* getOwner() const { return _owner; }
    void setOwner(rook::Ref* owner) { _owner = owner; }

    // Outlets and callbacks of script-controlled documents bound to the document root; the
    // node adders retain the node (a null node is not added), but for the root node itself,
    // which holds this manager as its user object: held here, it would keep itself and the
    // manager alive for ever. The node getters give the nodes in order.
    void addDocumentOutletName(const std::string& name) { _documentOutletNames.emplace_back(name); }
    void addDocumentOutletNode(rook::Node* node);
    void addDocumentCallbackName(const std::string& name) { _documentCallbackNames.emplace_back(name); }
    void addDocumentCallbackNode(rook::Node* node);
    void addDocumentCallbackControlEvents(int events) { _documentCallbackControlEvents.emplace_back(events); }
    rook::ValueVector& getDocumentOutletNames() { return _documentOutletNames; }
    rook::Vector<rook::Node*> getDocumentOutletNodes() const { return nodesOf(_documentOutletNodes); }
    rook::ValueVector& getDocumentCallbackNames() { return _documentCallbackNames; }
    rook::Vector<rook::Node*> getDocumentCallbackNodes() const { return nodesOf(_documentCallbackNodes); }
    rook::ValueVector& getDocumentCallbackControlEvents() { return _documentCallbackControlEvents; }
    // Script-controlled documents: the key of every callback keyframe, in file order.
    rook::ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }
    // The key of a callback keyframe: "<target kind>:<name>".
    static std::string keyframeCallbackKey(int targetKind, const std::string& name)
    {
        return std::to_string(targetKind) + ":" + name;
    }

    // ---- animated nodes ----
    // Keeps a copy of the node's table, replacing an earlier one.
    void addNode(rook::Node* node, const SequenceTable& sequences);
    // The start value of a property as the file stores it, replacing an earlier one.
    void setBaseValue(const rook::Value& value, rook::Node* node, const std::string& propertyName);
    // The stored start value, or an empty value.
    const rook::Value& getBaseValue(rook::Node* node, const std::string& propertyName) const;
    // A start value that is an object (the sprite frame of "displayFrame"), retained; the object
    // must not be null (a null one is not stored).
    void setObject(rook::Ref* object, rook::Node* node, const std::string& propertyName);
    rook::Ref* getObject(rook::Node* node, const std::string& propertyName) const;
    // Moves the base values, objects and channels recorded for one node to another (replacing
    // what that one had).
    void moveAnimationsFromNode(rook::Node* fromNode, rook::Node* toNode);

    // ---- sequences ----
    // The id of the first sequence of that name; -1 when none.
    int getSequenceId(const char* name) const;
    // The duration of the sequence of that name; 0 when the name is unknown.
    float getSequenceDuration(const char* name) const;
    // Runs a sequence, every property tweened to its first value over `tweenDuration` seconds.
    // A sequence id that no sequence has, or a manager without a root node, runs nothing (a
    // line is logged).
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceNamed(const char* name);
    // The running sequence's name, or null when none runs.
    const char* getRunningSequenceName() const;
    std::string getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }

    // Told of each completed sequence; retained when it is also an engine object.
    RKBAnimationManagerDelegate* getDelegate() const { return _delegate; }
    void setDelegate(RKBAnimationManagerDelegate* delegate);
    // Called on the target at the end of each sequence, after the delegate; the target is
    // retained (null for none).
    void setCompletedAnimationCallback(rook::Ref* target, rook::SEL_CallFunc callback);

    // ---- channels and callbacks ----
    // The action that fires the channel's callbacks at their times, or null.
    rook::Sequence* actionForCallbackChannel(RKBSequenceProperty* channel);
    // The action that plays the channel's sounds at their times, or null.
    rook::Sequence* actionForSoundChannel(RKBSequenceProperty* channel);
    // Stores the action under the key (retained; one stored before under the key is released).
    void setCallFuncForLuaCallbackNamed(rook::CallFunc* callFunc, const std::string& callbackNamed);

    // Does nothing.
    void debug() {}

private:
    RKBSequence* sequenceById(int sequenceId) const;
    rook::FiniteTimeAction* actionForKeyframes(RKBKeyframe* from, RKBKeyframe* to,
                                               const std::string& propertyName, rook::Node* node);
    void applyAnimatedProperty(const std::string& propertyName, rook::Node* node, const rook::Value& value,
                               rook::Ref* object, float tweenDuration);
    void applyFirstFrame(rook::Node* node, RKBSequenceProperty* property, float tweenDuration);
    void runPropertyChannel(rook::Node* node, RKBSequenceProperty* property, float tweenDuration);
    rook::FiniteTimeAction* easeForKeyframe(rook::ActionInterval* action, int easingKind, float easingOption);
    void sequenceCompleted();
    // The engine position of a stored position, with the reference of the node's base value.
    rook::Vec2 animatedPosition(rook::Node* node, const rook::Value& value);
    int baseKind(rook::Node* node, const char* propertyName) const;

    bool _scriptControlled = false;
    rook::Ref* _owner = nullptr;
    rook::Vector<RKBSequence*> _sequences;
    std::unordered_map<rook::Node*, SequenceTable> _nodeSequences;
    std::unordered_map<rook::Node*, rook::ValueMap> _baseValues;
    std::unordered_map<rook::Node*, rook::Map<std::string, rook::Ref*>> _objects;
    int _autoPlaySequenceId = 0;
    rook::Node* _rootNode = nullptr;
    rook::Size _rootContainerSize;
    RKBAnimationManagerDelegate* _delegate = nullptr;
    RKBSequence* _runningSequence = nullptr; // retained while it runs
    // A bound node, and whether this manager holds a reference to it.
    struct BoundNode {
        rook::Node* node;
        bool held;
    };
    void bind(std::vector<BoundNode>& list, rook::Node* node);
    static rook::Vector<rook::Node*> nodesOf(const std::vector<BoundNode>& list);

    rook::ValueVector _documentOutletNames;
    std::vector<BoundNode> _documentOutletNodes;
    rook::ValueVector _documentCallbackNames;
    std::vector<BoundNode> _documentCallbackNodes;
    rook::ValueVector _documentCallbackControlEvents;
    rook::ValueVector _keyframeCallbacks;
    rook::Map<std::string, rook::CallFunc*> _keyframeCallFuncs;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    rook::SEL_CallFunc _completionCallback = nullptr;
    rook::Ref* _completionTarget = nullptr; // retained
};

} // namespace rookbuilder
