/*
 * Runs a group of action nodes as one animation, with a scheduler timer that looks each frame for
 * the end. play resets and starts the nodes and schedules simulationActionUpdate; that check polls
 * the nodes and then either replays or unschedules, running the end callback in both cases. play
 * begins with stop, so a replay never leaves two timers under way. Both loaders fill the same
 * fields and pass their nodes through addLoadedNode, which gathers the longest frame span for the
 * total time.
 */
#include "rook/editor-support/actions/ActionObject.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/actions/ActionNode.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/StringUtils.h"
#include "rook/scene/actions/ActionInstant.h"

namespace rookstudio {

namespace {

// Scheduling and unscheduling must name the same selector, or the timer would not be found again.
const rook::SEL_SCHEDULE kUpdate = RK_SCHEDULE_SELECTOR(ActionObject::simulationActionUpdate);

} // namespace

ActionObject* ActionObject::create()
{
    auto* object = new (std::nothrow) ActionObject();
    if (object != nullptr)
        object->autorelease();
    return object;
}

ActionObject::ActionObject() : _scheduler(rook::Director::getInstance()->getScheduler())
{
    // Held because the destructor still calls the scheduler.
    if (_scheduler != nullptr)
        _scheduler->retain();
}

ActionObject::~ActionObject()
{
    _loop = false;
    if (_scheduler != nullptr) {
        // The timers go before the reference is given up, as the release may be the last one.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    if (_endCallback != nullptr)
        _endCallback->release();
}

void ActionObject::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    for (ActionNode* node : _actionNodes)
        node->updateUnitTime(unitTime);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (node == nullptr)
        return;
    _actionNodes.pushBack(node);
    // The node may carry another unit time; it takes the object's, so that all nodes run on one
    // time scale.
    node->updateUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (node != nullptr)
        _actionNodes.eraseObject(node);
}

// ---- playing ----

void ActionObject::play()
{
    // Halts the nodes and drops the old timer, so that no action starts on top of a running one.
    stop();
    _currentTime = 0;
    for (ActionNode* node : _actionNodes)
        node->applyTimelineTime(0);
    // A second pass, so that every widget stands at time 0 before the first action starts.
    for (ActionNode* node : _actionNodes)
        node->startNodeAction();
    if (_scheduler != nullptr) {
        // Both branches repeat without end; _loop decides only what happens once the nodes have
        // finished.
        if (_loop)
            _scheduler->scheduleSelector(kUpdate, this, 0.0f, rook::RK_REPEAT_FOREVER, 0.0f, false);
        else
            _scheduler->scheduleSelectorForever(kUpdate, this, 0.0f, false);
    }
    _playing = true;
}

void ActionObject::play(rook::CallFunc* endCallback)
{
    play();
    // Plain play leaves the callback alone, which is how a looping animation runs the same one
    // after each round.
    rook::setRetained(_endCallback, endCallback);
}

void ActionObject::pause()
{
    _pause = true;
    _playing = false;
    for (ActionNode* node : _actionNodes)
        node->haltNodeAction();
    if (_scheduler != nullptr)
        _scheduler->unscheduleSelector(kUpdate, this);
}

void ActionObject::stop()
{
    for (ActionNode* node : _actionNodes)
        node->haltNodeAction();
    _playing = false;
    if (_scheduler != nullptr)
        _scheduler->unscheduleSelector(kUpdate, this);
    _pause = false;
}

void ActionObject::updateToFrameByTime(float time)
{
    _currentTime = time;
    for (ActionNode* node : _actionNodes)
        node->applyTimelineTime(time);
}

void ActionObject::simulationActionUpdate(float)
{
    // One unfinished node is enough to wait. Without nodes the animation ends at its first check.
    for (ActionNode* node : _actionNodes)
        if (!node->isActionFinished())
            return;
    // The end callback may stop, play or release this object.
    retain();
    // Held apart from the member: the callback may call play with another one, which releases this
    // one while it still runs.
    rook::CallFunc* callback = _endCallback;
    if (callback != nullptr)
        callback->retain();
    if (_loop) {
        if (callback != nullptr)
            callback->execute();
        if (_playing)  // not stopped by the callback
            play();
    } else {
        // State and timer are settled before the callback, so that a play called from it stays in
        // force; unscheduling afterwards would cancel it.
        _playing = false;
        if (_scheduler != nullptr)
            _scheduler->unscheduleSelector(kUpdate, this);
        if (callback != nullptr)
            callback->execute();
    }
    if (callback != nullptr)
        callback->release();
    release();
}

// ---- reading ----

void ActionObject::addLoadedNode(ActionNode* node, int& longestSpan)
{
    node->updateUnitTime(_unitTime);
    _actionNodes.pushBack(node);
    longestSpan = std::max(longestSpan, node->lastKeyframeIndex() - node->firstKeyframeIndex());
}

void ActionObject::loadFromJson(const rapidjson::Value& value, rook::Ref* root)
{
    JsonValueHelper* json = JsonValueHelper::getInstance();
    if (const char* name = json->getStringValue(value, "name"))
        _name = name;
    _loop = json->getBoolValue(value, "loop");
    setUnitTime(json->getFloatValue(value, "unittime"));

    int longestSpan = 0;
    const int count = json->getArrayCount(value, "actionnodelist");
    for (int i = 0; i < count; ++i) {
        ActionNode* node = ActionNode::create();
        node->loadFromJson(json->getChildFromArray(value, "actionnodelist", i), root);
        addLoadedNode(node, longestSpan);
    }
    // The longest single span counts, not the reach over all nodes: spans 0 to 20 and 10 to 40
    // give 30 frames, which at a unit time of 0.1 make 3 seconds. Without nodes it is 0.
    _totalTime = _unitTime * float(longestSpan);
}

void ActionObject::loadFromBinary(RookLoader* loader, stExpRookNode* node, rook::Ref* root)
{
    // Only remembered in the loop and read after it, since the unit time may follow the node list
    // among the members, and addLoadedNode needs it.
    stExpRookNode* nodeList = nullptr;
    stExpRookNode* members = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i) {
        const char* key = members[i].getName(loader);
        const char* text = members[i].getValue(loader);
        if (strcmp(key, "name") == 0) {
            _name = text;
        } else if (strcmp(key, "loop") == 0) {
            // Read as a number: "1" loops, while "true" gives 0 and does not.
            _loop = atoi(text) == 1;
        } else if (strcmp(key, "unittime") == 0) {
            setUnitTime(float(rook::utils::atof(text)));
        } else if (strcmp(key, "actionnodelist") == 0) {
            nodeList = &members[i];
        }
    }

    int longestSpan = 0;
    if (nodeList != nullptr) {
        stExpRookNode* elements = nodeList->getChildRecords(loader);
        for (int i = 0; i < nodeList->getChildCount(); ++i) {
            ActionNode* actionNode = ActionNode::create();
            actionNode->loadFromBinary(loader, &elements[i], root);
            addLoadedNode(actionNode, longestSpan);
        }
    }
    _totalTime = _unitTime * float(longestSpan);
}

} // namespace rookstudio
