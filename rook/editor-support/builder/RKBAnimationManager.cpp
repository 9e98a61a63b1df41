/*
 * Plays the timelines of a builder file on the node tree under the root node. Each animated node
 * is first recorded with its sequences and its start values or objects. A run then stops what is
 * playing, sets the recorded nodes to the sequence's first frame or their start values, and turns
 * keyframes into engine actions. A timed action on the root ends the run in sequenceCompleted,
 * which starts a chained sequence and then tells the delegate and the completion callback. The
 * root node and the sequences must be set before a run.
 */
#include "rook/editor-support/builder/RKBAnimationManager.h"

#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include "rook/editor-support/builder/NodeLoader.h"
#include "rook/editor-support/builder/RKBAnimationManagerDelegate.h"
#include "rook/editor-support/builder/RKBKeyframe.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/editor-support/builder/RKBSelectorResolver.h"
#include "rook/editor-support/builder/RKBSequenceProperty.h"
#include "rook/editor-support/builder/RKBTypes.h"
#include "rook/editor-support/builder/actions/RKBEaseInstant.h"
#include "rook/editor-support/builder/actions/RKBRotateTo.h"
#include "rook/editor-support/builder/actions/RKBSetSpriteFrame.h"
#include "rook/editor-support/builder/actions/RKBSoundEffect.h"
#include "rook/foundation/Log.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/PropertyActions.h"

using rook::Node;
using rook::Value;

namespace rookbuilder {

namespace {

// One counted reference that the copies of a function object share, dropped with the last copy.
std::shared_ptr<rook::Ref> sharedReference(rook::Ref* object)
{
    object->retain();
    return std::shared_ptr<rook::Ref>(object, [](rook::Ref* held) { held->release(); });
}

// Keeps the manager alive for the length of a call that may drop the last other reference (a
// run stops the pending completion action, which holds one).
class KeepAlive {
public:
    explicit KeepAlive(rook::Ref* object) : _object(object) { _object->retain(); }
    ~KeepAlive() { _object->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    rook::Ref* _object;
};

// The (x, y) of a value [x, y, ...]; zeros for anything else.
rook::Vec2 pairOf(const Value& value)
{
    if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 2)
        return rook::Vec2(0, 0);
    const rook::ValueVector& v = value.asValueVector();
    return rook::Vec2(v[0].asFloat(), v[1].asFloat());
}

// The colour of a value {r, g, b}; a missing channel (or a value that is no map) reads 0.
rook::Color3B colorOf(const Value& value)
{
    if (value.getType() != Value::Type::MAP)
        return rook::Color3B(0, 0, 0);
    const rook::ValueMap& map = value.asValueMap();
    auto channel = [&map](const char* key) -> uint8_t {
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second.asByte();
    };
    return rook::Color3B(channel("r"), channel("g"), channel("b"));
}

// The recorded nodes of the root's tree, root first, in tree order.
std::vector<Node*>
liveRecordedNodes(Node* root, const std::unordered_map<Node*, RKBAnimationManager::SequenceTable>& recorded)
{
    // The walk follows the live tree and uses the map only for lookup: its keys are plain
    // pointers, and one whose node has left the tree must not be followed. Nodes detached from the
    // root are thus left out of a run.
    std::vector<Node*> found;
    std::vector<Node*> pending{root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (recorded.count(node))
            found.push_back(node);
        const auto& children = node->getChildren();
        // Pushed in reverse because the stack pops its last entry first: for children A and B it
        // holds B, A and visits A with its whole subtree before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
    return found;
}

} // namespace

RKBAnimationManager::RKBAnimationManager()
{
    init();
}

RKBAnimationManager::~RKBAnimationManager()
{
    // The flag set by bind decides what is released here, not a comparison with _rootNode, so the
    // count stays balanced even if the root has changed since the node was bound.
    for (const auto* list : {&_documentOutletNodes, &_documentCallbackNodes})
        for (const BoundNode& bound : *list)
            if (bound.held)
                bound.node->release();
    setDelegate(nullptr);
    if (_completionTarget)
        _completionTarget->release();
    if (_runningSequence)
        _runningSequence->release();
}

bool RKBAnimationManager::init()
{
    // Clears only the completion callback and its target; sequences, recorded nodes and the
    // delegate stay as they are.
    _completionCallback = nullptr;
    if (_completionTarget)
        _completionTarget->release();
    _completionTarget = nullptr;
    return true;
}

void RKBAnimationManager::setSequences(const rook::Vector<RKBSequence*>& sequences)
{
    // Leaves a run in progress alone: _runningSequence has its own reference, so it stays valid
    // even when the new list lacks it.
    _sequences = sequences;
}

rook::Size RKBAnimationManager::getContainerSize(Node* node) const
{
    // A null node comes from animatedPosition when the animated node has no parent; its position
    // is then worked out against _rootContainerSize.
    return node ? node->getContentSize() : _rootContainerSize;
}

void RKBAnimationManager::bind(std::vector<BoundNode>& list, Node* node)
{
    if (!node)
        return;
    // The root is listed without a reference of its own. _rootNode has to be set before binding,
    // or the root is retained like any other node. Duplicates are not filtered: a node bound twice
    // is listed, retained and later released twice.
    const bool held = node != _rootNode;
    if (held)
        node->retain();
    list.push_back(BoundNode{node, held});
}

rook::Vector<Node*> RKBAnimationManager::nodesOf(const std::vector<BoundNode>& list)
{
    rook::Vector<Node*> nodes;
    for (const BoundNode& bound : list)
        nodes.pushBack(bound.node);
    return nodes;
}

void RKBAnimationManager::addDocumentOutletNode(Node* node)
{
    bind(_documentOutletNodes, node);
}

void RKBAnimationManager::addDocumentCallbackNode(Node* node)
{
    bind(_documentCallbackNodes, node);
}

// ---- animated nodes ----------------------------------------------------------------------

void RKBAnimationManager::addNode(Node* node, const SequenceTable& sequences)
{
    // Replaces the whole table recorded earlier for the node instead of merging the two. Only
    // nodes recorded here are set up by a run; start values alone do not make a node take part.
    _nodeSequences[node] = sequences;
}

void RKBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName)
{
    _baseValues[node][propertyName] = value;
}

const Value& RKBAnimationManager::getBaseValue(Node* node, const std::string& propertyName) const
{
    // Static because a reference is returned and a local would be gone by then. An unknown node
    // and an unknown property both give this empty value.
    static const Value kNone;
    auto values = _baseValues.find(node);
    if (values == _baseValues.end())
        return kNone;
    auto it = values->second.find(propertyName);
    return it == values->second.end() ? kNone : it->second;
}

void RKBAnimationManager::setObject(rook::Ref* object, Node* node, const std::string& propertyName)
{
    // A null object is ignored, so passing one does not clear an object recorded before.
    if (object)
        _objects[node].insert(propertyName, object);
}

rook::Ref* RKBAnimationManager::getObject(Node* node, const std::string& propertyName) const
{
    auto objects = _objects.find(node);
    return objects == _objects.end() ? nullptr : objects->second.at(propertyName);
}

namespace {
// Moves the entry of `from` to `to` in one of the per-node maps.
template <class Table> void moveEntry(Table& table, Node* from, Node* to)
{
    auto it = table.find(from);
    if (it == table.end())
        return;
    // Taken out before the insert, since adding a key may rehash the table and invalidate the
    // iterator. An entry that `to` already has is overwritten; when `from` has none, the entry of
    // `to` stays.
    auto moved = std::move(it->second);
    table.erase(it);
    table[to] = std::move(moved);
}
} // namespace

void RKBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode)
{
    if (fromNode == toNode)
        return;
    moveEntry(_baseValues, fromNode, toNode);
    moveEntry(_objects, fromNode, toNode);
    moveEntry(_nodeSequences, fromNode, toNode);
}

// ---- sequences ---------------------------------------------------------------------------

int RKBAnimationManager::getSequenceId(const char* name) const
{
    // A null name is looked up as the empty string, since a std::string cannot be built from a
    // null pointer. With duplicate names the first in the list wins. -1 means not found here and
    // "no chained sequence" in sequenceCompleted, so a sequence must not use it as its id.
    const std::string wanted = name ? name : "";
    for (RKBSequence* sequence : _sequences)
        if (wanted == sequence->getName())
            return sequence->getSequenceId();
    return -1;
}

float RKBAnimationManager::getSequenceDuration(const char* name) const
{
    const int id = getSequenceId(name);
    // An unknown name and a sequence of zero length both give 0; getSequenceId tells them apart.
    if (id == -1)
        return 0;
    RKBSequence* sequence = sequenceById(id);
    return sequence ? sequence->getDuration() : 0;
}

RKBSequence* RKBAnimationManager::sequenceById(int sequenceId) const
{
    for (RKBSequence* sequence : _sequences)
        if (sequence->getSequenceId() == sequenceId)
            return sequence;
    return nullptr;
}

const char* RKBAnimationManager::getRunningSequenceName() const
{
    // Changes to the new name only at the end of a run's setup, and is null after a completion
    // that started no chained sequence.
    return _runningSequence ? _runningSequence->getName() : nullptr;
}

void RKBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration)
{
    runAnimationsForSequenceIdTweenDuration(getSequenceId(name), tweenDuration);
}

void RKBAnimationManager::runAnimationsForSequenceNamed(const char* name)
{
    runAnimationsForSequenceNamedTweenDuration(name, 0);
}

void RKBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    // Works in a fixed order: stop the old actions, set up each recorded node, start the
    // completion and the channels on the root, then swap the running sequence. An unknown id or a
    // missing root returns before anything is stopped, so a current run goes on undisturbed.
    RKBSequence* sequence = sequenceById(sequenceId);
    if (!sequence) {
        rook::log("RKBAnimationManager: no sequence with id %d", sequenceId);
        return;
    }
    if (!_rootNode) {
        rook::log("RKBAnimationManager: no root node to run sequence %d on", sequenceId);
        return;
    }
    KeepAlive keep(this);
    // Held while the run replaces the running sequence, which may be this one.
    sequence->retain();
    // This also drops the completion action of an interrupted run, so that run reports no
    // completion and its chained sequence does not start.
    _rootNode->stopAllActions();

    for (Node* node : liveRecordedNodes(_rootNode, _nodeSequences)) {
        node->stopAllActions();
        std::unordered_set<std::string> animated;
        const SequenceTable& table = _nodeSequences[node];
        auto channels = table.find(sequenceId);
        if (channels != table.end()) {
            const PropertyTable properties = channels->second; // a copy: the run may change the tables
            for (const auto& entry : properties) {
                animated.insert(entry.first);
                // With a tween both calls start their actions now, side by side: the first-frame
                // action fills the tween while the channel waits it out in its opening delay, so
                // the two do not move the property at the same time.
                applyFirstFrame(node, entry.second, tweenDuration);
                runPropertyChannel(node, entry.second, tweenDuration);
            }
        }
        // What this sequence does not animate goes back to its start value.
        const rook::ValueMap baseValues = _baseValues[node];
        // If the last sequence faded a node to opacity 0 and this one only moves it, the opacity
        // recorded with setBaseValue is put back here. A property without a recorded start value
        // keeps whatever the last run left.
        for (const auto& entry : baseValues)
            if (!animated.count(entry.first))
                applyAnimatedProperty(entry.first, node, entry.second, nullptr, tweenDuration);
        auto objects = _objects.find(node);
        if (objects != _objects.end()) {
            // Properties whose start value is an object, such as a sprite frame, are recorded
            // apart from the plain values and restored with an empty Value.
            const rook::Map<std::string, rook::Ref*> held = objects->second;
            for (const auto& entry : held)
                if (!animated.count(entry.first))
                    applyAnimatedProperty(entry.first, node, Value(), entry.second, tweenDuration);
        }
    }

    // The completion, which keeps this manager alive until it has run or is dropped.
    std::shared_ptr<rook::Ref> self = sharedReference(this);
    auto* completion = rook::CallFunc::create(
        [self]() { static_cast<RKBAnimationManager*>(self.get())->sequenceCompleted(); });
    // Added after the node loop, because the root may itself be a recorded node and the loop's
    // stopAllActions would remove it. A sequence of 2 s with a tween of 0.5 s completes after 2.5
    // s.
    _rootNode->runAction(rook::Sequence::createWithTwoActions(
        rook::DelayTime::create(sequence->getDuration() + tweenDuration), completion));
    // The channels start with the sequence, not after the tween.
    if (sequence->getCallbackChannel())
        if (rook::Sequence* action = actionForCallbackChannel(sequence->getCallbackChannel()))
            _rootNode->runAction(action);
    if (sequence->getSoundChannel())
        if (rook::Sequence* action = actionForSoundChannel(sequence->getSoundChannel()))
            _rootNode->runAction(action);

    // When the same sequence is restarted, the old and the new pointer are one object; the
    // reference taken at the start of the run keeps it alive through this release.
    if (_runningSequence)
        _runningSequence->release();
    _runningSequence = sequence; // the reference taken above
}

void RKBAnimationManager::sequenceCompleted()
{
    KeepAlive keep(this);
    std::string name;
    int chained = -1;
    if (_runningSequence) {
        // Copied, because the release below may destroy the sequence and its name with it, and the
        // delegate still needs the name.
        name = _runningSequence->getName();
        chained = _runningSequence->getChainedSequenceId();
        _runningSequence->release();
        _runningSequence = nullptr;
    }
    _lastCompletedSequenceName = name;
    // The chained sequence starts before anyone is told. A delegate that asks for the running
    // sequence therefore sees the next one, and a run it starts itself replaces the chained one.
    if (chained != -1)
        runAnimationsForSequenceIdTweenDuration(chained, 0);
    if (_delegate)
        _delegate->onSequenceCompleted(name.c_str());
    // Read only after the delegate has returned, so a callback that the delegate has just set or
    // cleared already counts for this completion.
    if (_completionTarget && _completionCallback)
        (_completionTarget->*_completionCallback)();
}

void RKBAnimationManager::setDelegate(RKBAnimationManagerDelegate* delegate)
{
    // The delegate need not be a Ref, so the cast finds out whether this one is counted. A counted
    // delegate gets a reference; any other must be kept alive by its owner until it is replaced
    // here or the manager is gone.
    if (auto* old = dynamic_cast<rook::Ref*>(_delegate))
        old->release();
    _delegate = delegate;
    if (auto* held = dynamic_cast<rook::Ref*>(_delegate))
        held->retain();
}

void RKBAnimationManager::setCompletedAnimationCallback(rook::Ref* target, rook::SEL_CallFunc callback)
{
    // The target is held until it is replaced, init() runs or the manager is destroyed.
    // sequenceCompleted needs both parts, so a null target or a null callback turns the
    // notification off.
    rook::setRetained(_completionTarget, target);
    _completionCallback = callback;
}

// ---- property channels ---------------------------------------------------------------------

void RKBAnimationManager::applyFirstFrame(Node* node, RKBSequenceProperty* property, float tweenDuration)
{
    // The first keyframe's value is shown from the start, even when its time is later: with a
    // first keyframe at 1 s and no tween, the property holds that value for the whole first
    // second. A channel without keyframes falls back to the start value. A channel with a single
    // keyframe is finished here, as runPropertyChannel does nothing for it.
    const auto& keyframes = property->getKeyframes();
    if (!keyframes.empty()) {
        RKBKeyframe* first = keyframes.front();
        applyAnimatedProperty(property->getName(), node, first->getValue(), first->getObject(),
                              tweenDuration);
    } else {
        applyAnimatedProperty(property->getName(), node, getBaseValue(node, property->getName()),
                              getObject(node, property->getName()), tweenDuration);
    }
}

void RKBAnimationManager::runPropertyChannel(Node* node, RKBSequenceProperty* property, float tweenDuration)
{
    const auto& keyframes = property->getKeyframes();
    if (keyframes.size() < 2)
        return;
    rook::Vector<rook::FiniteTimeAction*> actions;
    // Keyframe times count from the end of the tween. Keyframes at 0, 1 and 3 s with a tween of
    // 0.5 s give a delay of 0.5 s, then actions of 1 s and 2 s, ending at 3.5 s.
    const float firstDelay = keyframes.front()->getTime() + tweenDuration;
    if (firstDelay > 0)
        actions.pushBack(rook::DelayTime::create(firstDelay));
    for (ptrdiff_t i = 0; i + 1 < keyframes.size(); ++i) {
        RKBKeyframe* from = keyframes.at(i);
        rook::FiniteTimeAction* action =
            actionForKeyframes(from, keyframes.at(i + 1), property->getName(), node);
        if (!action)
            continue;
        // Easing comes from the keyframe where the segment starts, so the last keyframe's easing
        // has no effect. Only interval actions have a course over time that can be eased.
        if (auto* interval = dynamic_cast<rook::ActionInterval*>(action))
            action = easeForKeyframe(interval, from->getEasingKind(), from->getEasingOption());
        actions.pushBack(action);
    }
    if (actions.empty())
        return;
    if (rook::Sequence* sequence = rook::Sequence::create(actions))
        node->runAction(sequence);
}

int RKBAnimationManager::baseKind(Node* node, const char* propertyName) const
{
    // Only the two numbers of a keyframe value are read; the kind that says how to interpret them
    // is the third element of the start value. A start value of [10, 20, 4] gives 4, while a
    // missing or shorter one gives 0.
    const Value& base = getBaseValue(node, propertyName);
    if (base.getType() != Value::Type::VECTOR || base.asValueVector().size() < 3)
        return 0;
    return base.asValueVector()[2].asInt();
}

rook::Vec2 RKBAnimationManager::animatedPosition(Node* node, const Value& value)
{
    // The parent's size is read at the time of the call, so an action built from the result does
    // not follow a later resize; the new size takes effect with the next run.
    const rook::Vec2 stored = pairOf(value);
    return positionForReference(stored, baseKind(node, "position"), getContainerSize(node->getParent()),
                                "position");
}

rook::FiniteTimeAction* RKBAnimationManager::actionForKeyframes(RKBKeyframe* from, RKBKeyframe* to,
                                                                const std::string& propertyName, Node* node)
{
    // From a keyframe at 1 s to one at 2.5 s gives 1.5 s. Without a start keyframe the duration is
    // the target's own time, which is how applyAnimatedProperty passes its tween length.
    const float duration = to->getTime() - (from ? from->getTime() : 0);
    const Value& value = to->getValue();
    if (propertyName == "rotation")
        return RKBRotateTo::create(duration, value.asFloat());
    if (propertyName == "rotationX")
        return RKBRotateXTo::create(duration, value.asFloat());
    if (propertyName == "rotationY")
        return RKBRotateYTo::create(duration, value.asFloat());
    if (propertyName == "opacity")
        return rook::FadeTo::create(duration, value.asByte());
    if (propertyName == "color")
        return rook::TintTo::create(duration, colorOf(value));
    if (propertyName == "visible") {
        rook::FiniteTimeAction* change = value.asBool()
                                             ? static_cast<rook::FiniteTimeAction*>(rook::Show::create())
                                             : static_cast<rook::FiniteTimeAction*>(rook::Hide::create());
        // A switch has no steps in between, so the segment waits its full length and changes at
        // the end, when the later keyframe is due. In a tween the change likewise comes when the
        // tween is over.
        return rook::Sequence::createWithTwoActions(rook::DelayTime::create(duration), change);
    }
    if (propertyName == "displayFrame") {
        auto* frame = dynamic_cast<rook::SpriteFrame*>(to->getObject());
        return rook::Sequence::createWithTwoActions(rook::DelayTime::create(duration),
                                                    RKBSetSpriteFrame::create(frame));
    }
    if (propertyName == "position")
        return rook::MoveTo::create(duration, animatedPosition(node, value));
    if (propertyName == "scale") {
        // This has to agree with setScaleForKind, which sets the scale when there is no tween, or
        // the node would jump between its first frame and the animation. With a resolution scale
        // of 2, a stored (0.5, 1) becomes (1, 2) for the multiplying kind.
        rook::Vec2 scale = pairOf(value);
        if (baseKind(node, "scale") == kScaleMultiplyResolution)
            scale *= RKBReader::getResolutionScale();
        return rook::ScaleTo::create(duration, scale.x, scale.y);
    }
    if (propertyName == "skew") {
        const rook::Vec2 skew = pairOf(value);
        return rook::SkewTo::create(duration, skew.x, skew.y);
    }
    rook::log("RKBReader: Failed to create animation for property: %s", propertyName.c_str());
    return nullptr;
}

rook::FiniteTimeAction* RKBAnimationManager::easeForKeyframe(rook::ActionInterval* action, int easingKind,
                                                             float easingOption)
{
    // Visibility and frame changes are sequences, never eased.
    if (dynamic_cast<rook::Sequence*>(action))
        return action;
    // easingOption reaches only the cubic and elastic kinds; the rest ignore it. A number outside
    // the enumeration is logged and the action runs uneased, so the channel keeps its timing.
    switch (static_cast<EasingKind>(easingKind)) {
    case EasingKind::Instant:
        return RKBEaseInstant::create(action);
    case EasingKind::Linear:
        return action;
    case EasingKind::CubicIn:
        return rook::EaseIn::create(action, easingOption);
    case EasingKind::CubicOut:
        return rook::EaseOut::create(action, easingOption);
    case EasingKind::CubicInOut:
        return rook::EaseInOut::create(action, easingOption);
    case EasingKind::ElasticIn:
        return rook::EaseElasticIn::create(action, easingOption);
    case EasingKind::ElasticOut:
        return rook::EaseElasticOut::create(action, easingOption);
    case EasingKind::ElasticInOut:
        return rook::EaseElasticInOut::create(action, easingOption);
    case EasingKind::BounceIn:
        return rook::EaseBounceIn::create(action);
    case EasingKind::BounceOut:
        return rook::EaseBounceOut::create(action);
    case EasingKind::BounceInOut:
        return rook::EaseBounceInOut::create(action);
    case EasingKind::BackIn:
        return rook::EaseBackIn::create(action);
    case EasingKind::BackOut:
        return rook::EaseBackOut::create(action);
    case EasingKind::BackInOut:
        return rook::EaseBackInOut::create(action);
    }
    rook::log("RKBReader: Unknown easing type %d", easingKind);
    return action;
}

void RKBAnimationManager::applyAnimatedProperty(const std::string& propertyName, Node* node,
                                                const Value& value, rook::Ref* object, float tweenDuration)
{
    if (tweenDuration > 0) {
        // From the current state to the value over the tween, without easing.
        auto* target = new RKBKeyframe();
        // The temporary keyframe lets a tween use the same conversion as a channel. The
        // autorelease pool takes over its creation reference, so it needs no release here.
        target->autorelease();
        target->setObject(object);
        target->setValue(value);
        target->setTime(tweenDuration);
        target->setEasingKind(static_cast<int>(EasingKind::Linear));
        if (rook::FiniteTimeAction* action = actionForKeyframes(nullptr, target, propertyName, node))
            node->runAction(action);
        return;
    }
    if (propertyName == "position") {
        node->setPosition(animatedPosition(node, value));
    } else if (propertyName == "scale") {
        const rook::Vec2 scale = pairOf(value);
        setScaleForKind(node, scale.x, scale.y, baseKind(node, "scale"), propertyName.c_str());
    } else if (propertyName == "skew") {
        const rook::Vec2 skew = pairOf(value);
        node->setSkewX(skew.x);
        node->setSkewY(skew.y);
    } else if (propertyName == "rotation") {
        node->setRotation(value.asFloat());
    } else if (propertyName == "rotationX") {
        node->setRotationSkewX(value.asFloat());
    } else if (propertyName == "rotationY") {
        node->setRotationSkewY(value.asFloat());
    } else if (propertyName == "opacity") {
        node->setOpacity(value.asByte());
    } else if (propertyName == "displayFrame") {
        auto* sprite = dynamic_cast<rook::Sprite*>(node);
        auto* frame = dynamic_cast<rook::SpriteFrame*>(object);
        // Both casts must succeed: a node that is no sprite, or a missing frame, leaves the node
        // unchanged without a log entry.
        if (sprite && frame)
            sprite->setSpriteFrame(frame);
    } else if (propertyName == "color") {
        node->setColor(colorOf(value));
    } else if (propertyName == "visible") {
        node->setVisible(value.asBool());
    } else {
        rook::log("unsupported property name is %s", propertyName.c_str());
    }
}

// ---- callback and sound channels ---------------------------------------------------------------

namespace {

// The action of a callback or sound channel: each keyframe's action (when there is one) after a
// delay from the previous keyframe's time (from 0 for the first); null when nothing is in it.
template <class ActionOf> rook::Sequence* timedChannel(RKBSequenceProperty* channel, ActionOf actionOf)
{
    if (!channel)
        return nullptr;
    rook::Vector<rook::FiniteTimeAction*> actions;
    float previous = 0;
    for (RKBKeyframe* keyframe : channel->getKeyframes()) {
        // Keyframes at 0.5, 0.5 and 2 s give a delay of 0.5 s, two actions in a row, and a delay
        // of 1.5 s before the third. The delay is added even when a keyframe yields no action, so
        // the later ones stay on time. Keyframes have to be in time order, since a negative gap
        // adds no delay.
        const float gap = keyframe->getTime() - previous;
        previous = keyframe->getTime();
        if (gap > 0)
            actions.pushBack(rook::DelayTime::create(gap));
        if (rook::FiniteTimeAction* action = actionOf(keyframe->getValue()))
            actions.pushBack(action);
    }
    return actions.empty() ? nullptr : rook::Sequence::create(actions);
}

} // namespace

rook::Sequence* RKBAnimationManager::actionForCallbackChannel(RKBSequenceProperty* channel)
{
    // Handlers are looked up when the run starts, not when the keyframe is reached. Returning null
    // drops just this callback; timedChannel still keeps its delay.
    return timedChannel(channel, [this](const Value& value) -> rook::FiniteTimeAction* {
        // [callback name, target kind]
        if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 2)
            return nullptr;
        const std::string name = value.asValueVector()[0].asString();
        const int kind = value.asValueVector()[1].asInt();
        // In this mode neither the root nor the owner is asked for a handler: a key without a
        // registered action does nothing.
        if (_scriptControlled) {
            // A copy of the action a script registered for the key, if any.
            rook::CallFunc* registered = _keyframeCallFuncs.at(keyframeCallbackKey(kind, name));
            return registered ? dynamic_cast<rook::FiniteTimeAction*>(registered->clone()) : nullptr;
        }
        rook::Ref* target = kind == static_cast<int>(TargetType::DocumentRoot)
                                ? static_cast<rook::Ref*>(_rootNode)
                            : kind == static_cast<int>(TargetType::Owner) ? _owner
                                                                          : nullptr;
        // A dynamic_cast of a null pointer gives null, so the check below covers a missing target,
        // a target kind other than root and owner, and an object that cannot resolve names.
        auto* resolver = dynamic_cast<RKBSelectorResolver*>(target);
        if (!resolver || name.empty())
            return nullptr;
        rook::SEL_CallFuncN handler = resolver->resolveCallFuncSelector(target, name.c_str());
        if (!handler)
            return nullptr;
        // The target lives as long as a copy of the function.
        std::shared_ptr<rook::Ref> held = sharedReference(target);
        return rook::CallFuncN::create([held, handler](Node* sender) { (held.get()->*handler)(sender); });
    });
}

rook::Sequence* RKBAnimationManager::actionForSoundChannel(RKBSequenceProperty* channel)
{
    return timedChannel(channel, [](const Value& value) -> rook::FiniteTimeAction* {
        // [sound file, pitch, pan, gain], the numbers read from their text
        if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 4)
            return nullptr;
        const rook::ValueVector& v = value.asValueVector();
        // strtof gives 0 for text that does not start with a number, so such an entry is passed on
        // as 0 instead of being rejected: "0.5" gives 0.5 and "x" gives 0.
        auto number = [](const Value& text) { return std::strtof(text.asString().c_str(), nullptr); };
        return RKBSoundEffect::create(v[0].asString(), number(v[1]), number(v[2]), number(v[3]));
    });
}

void RKBAnimationManager::setCallFuncForLuaCallbackNamed(rook::CallFunc* callFunc,
                                                         const std::string& callbackNamed)
{
    // The name must have the form that keyframeCallbackKey builds from target kind and callback
    // name, because actionForCallbackChannel looks it up by that key. Register the action before
    // the run that needs it, since the channel is built when the run starts.
    if (callFunc)
        _keyframeCallFuncs.insert(callbackNamed, callFunc);
}

} // namespace rookbuilder
