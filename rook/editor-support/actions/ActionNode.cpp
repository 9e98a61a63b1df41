// Sections: frames and time; actions; JSON; compact binary.
#include "rook/editor-support/actions/ActionNode.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/editor-support/actions/ActionFrame.h"
#include "rook/editor-support/actions/ActionManagerEx.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/formats/NameMatch.h"
#include "rook/editor-support/formats/RookLoader.h"
#include "rook/foundation/StringUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/widgets/Helper.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/Widget.h"

namespace rookstudio {

namespace {

// Makes a frame of the kind, gives it the shared frame values and adds it to the node.
template <class Kind>
Kind* addNewFrame(ActionNode* node, int index, int easing, const std::vector<float>& parameters)
{
    auto* frame = new (std::nothrow) Kind();
    if (frame == nullptr)
        return nullptr;
    frame->autorelease();
    frame->setFrameIndex(index);
    frame->setEasingType(easing);
    frame->setEasingParameter(parameters);
    node->addFrame(frame);
    return frame;
}

} // namespace

ActionNode* ActionNode::create()
{
    auto* node = new (std::nothrow) ActionNode();
    if (node != nullptr)
        node->autorelease();
    return node;
}

ActionNode::ActionNode() = default;

ActionNode::~ActionNode()
{
    if (_sequence != nullptr)
        _sequence->release();
    if (_spawn != nullptr)
        _spawn->release();
    if (_target != nullptr)
        _target->release();
}

// ---- frames and time ----

void ActionNode::addFrame(ActionFrame* frame)
{
    if (frame == nullptr || frame->getFrameType() < 0 || frame->getFrameType() >= kFrameListCount)
        return;
    _frames[frame->getFrameType()].pushBack(frame);
}

void ActionNode::updateUnitTime(float unitTime)
{
    _unitTime = unitTime;
    rebuildActions();
}

int ActionNode::firstKeyframeIndex() const
{
    bool found = false;
    int first = 0;
    for (const auto& list : _frames) {
        if (list.empty())
            continue;
        const int index = list.front()->getFrameIndex();
        if (!found || index < first)
            first = index;
        found = true;
    }
    return first;
}

int ActionNode::lastKeyframeIndex() const
{
    bool found = false;
    int last = 0;
    for (const auto& list : _frames) {
        if (list.empty())
            continue;
        const int index = list.back()->getFrameIndex();
        if (!found || index > last)
            last = index;
        found = true;
    }
    return last;
}

void ActionNode::setTarget(rook::Ref* target)
{
    rook::setRetained(_target, target);
}

rook::Node* ActionNode::getTargetNode() { return dynamic_cast<rook::Node*>(_target); }

void ActionNode::bindTargetFromRoot(rook::Ref* root)
{
    auto* widget = dynamic_cast<rook::ui::Widget*>(root);
    if (widget == nullptr)
        return;
    if (rook::ui::Widget* found = rook::ui::Helper::seekActionWidgetByActionTag(widget, _actionTag))
        setTarget(found);
}

bool ActionNode::applyTimelineTime(float time)
{
    bool result = false;
    for (auto& list : _frames) {
        const ptrdiff_t count = list.size();
        for (ptrdiff_t i = 0; i < count; ++i) {
            ActionFrame* frame = list.at(i);
            const float frameTime = float(frame->getFrameIndex()) * _unitTime;
            if (frameTime < time)
                continue;
            if (frameTime == time || i == 0) {
                applyFrameAt(1, 1, nullptr, frame);
                result = frameTime == time;
            } else {
                ActionFrame* previous = list.at(i - 1);
                const float span = float(frame->getFrameIndex() - previous->getFrameIndex()) * _unitTime;
                const float previousTime = float(previous->getFrameIndex()) * _unitTime;
                applyFrameAt(span, 1, nullptr, previous);
                // Frames of one index twice (lists keep the file's order) have no span to divide.
                applyFrameAt(span, span > 0 ? (time - previousTime) / span : 1.0f, previous, frame);
                result = true;
            }
            break;
        }
    }
    return result;
}

void ActionNode::applyFrameAt(float duration, float percent, ActionFrame* source, ActionFrame* destination)
{
    if (destination == nullptr)
        return;
    rook::ActionInterval* action = destination->getAction(duration, source);
    rook::Node* node = getTargetNode();
    if (action == nullptr || node == nullptr)
        return;
    action->startWithTarget(node);
    action->update(percent);
}

// ---- actions ----

rook::Spawn* ActionNode::rebuildActions()
{
    if (_target == nullptr)
        return nullptr;
    rook::Vector<rook::FiniteTimeAction*> sequences;
    for (auto& list : _frames) {
        if (list.empty())
            continue;
        rook::Vector<rook::FiniteTimeAction*> steps;
        if (list.size() == 1) {
            if (rook::ActionInterval* action = list.front()->getAction(0))
                steps.pushBack(action);
        } else {
            for (ptrdiff_t i = 1; i < list.size(); ++i) {
                const int span = list.at(i)->getFrameIndex() - list.at(i - 1)->getFrameIndex();
                if (rook::ActionInterval* action = list.at(i)->getAction(float(span) * _unitTime))
                    steps.pushBack(action);
            }
        }
        if (rook::Sequence* sequence = rook::Sequence::create(steps))
            sequences.pushBack(sequence);
    }
    if (_sequence != nullptr)
        _sequence->release();
    _sequence = nullptr;
    if (_spawn != nullptr)
        _spawn->release();
    _spawn = rook::Spawn::create(sequences);
    if (_spawn != nullptr)
        _spawn->retain();
    return _spawn;
}

void ActionNode::startNodeAction()
{
    if (_target == nullptr || _spawn == nullptr)
        return;
    if (_sequence != nullptr)
        _sequence->release();
    _sequence = rook::Sequence::create(_spawn, nullptr);
    if (_sequence != nullptr)
        _sequence->retain();
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    rook::Node* node = getTargetNode();
    if (node != nullptr && _sequence != nullptr)
        node->runAction(_sequence);
}

void ActionNode::haltNodeAction()
{
    rook::Node* node = getTargetNode();
    if (node != nullptr && _sequence != nullptr)
        node->stopAction(_sequence);
}

bool ActionNode::isActionFinished() { return _sequence == nullptr || _sequence->isDone(); }

// ---- JSON ----

void ActionNode::loadFromJson(const rapidjson::Value& value, rook::Ref* root)
{
    auto* rootWidget = dynamic_cast<rook::ui::Widget*>(root);
    if (rootWidget == nullptr)
        return;
    JsonValueHelper* json = JsonValueHelper::getInstance();
    _actionTag = json->getIntValue(value, "ActionTag");

    // Positions of the editors before 1.6 were relative to the parent's anchor point.
    rook::Vec2 offset;
    rook::ui::Widget* widget = rook::ui::Helper::seekActionWidgetByActionTag(rootWidget, _actionTag);
    if (widget != nullptr && dynamic_cast<rook::ui::Layout*>(widget) == nullptr && widget->getParent() != nullptr &&
        ActionManagerEx::getInstance()->getStudioVersionNumber() < 1600)
        offset = widget->getParent()->getAnchorPointInPoints();

    const int frames = json->getArrayCount(value, "actionframelist");
    for (int i = 0; i < frames; ++i) {
        const rapidjson::Value& element = json->getChildFromArray(value, "actionframelist", i);
        const int index = json->getIntValue(element, "frameid");
        const int easing = json->getIntValue(element, "tweenType");
        std::vector<float> parameters;
        const int parameterCount = json->getArrayCount(element, "tweenParameter");
        for (int p = 0; p < parameterCount; ++p)
            parameters.push_back(json->getFloatValueFromArray(element, "tweenParameter", p, 0));

        if (json->hasMember(element, "positionx")) {
            const rook::Vec2 position(json->getFloatValue(element, "positionx"), json->getFloatValue(element, "positiony"));
            if (auto* frame = addNewFrame<ActionMoveFrame>(this, index, easing, parameters))
                frame->setPosition(position + offset);
        }
        if (json->hasMember(element, "scalex")) {
            if (auto* frame = addNewFrame<ActionScaleFrame>(this, index, easing, parameters)) {
                frame->setScaleX(json->getFloatValue(element, "scalex"));
                frame->setScaleY(json->getFloatValue(element, "scaley"));
            }
        }
        if (json->hasMember(element, "rotation")) {
            if (auto* frame = addNewFrame<ActionRotationFrame>(this, index, easing, parameters))
                frame->setRotation(json->getFloatValue(element, "rotation"));
        }
        if (json->hasMember(element, "opacity")) {
            if (auto* frame = addNewFrame<ActionFadeFrame>(this, index, easing, parameters))
                frame->setOpacity(json->getIntValue(element, "opacity"));
        }
        if (json->hasMember(element, "colorr")) {
            if (auto* frame = addNewFrame<ActionTintFrame>(this, index, easing, parameters))
                frame->setColor(rook::Color3B(uint8_t(json->getIntValue(element, "colorr")),
                                              uint8_t(json->getIntValue(element, "colorg")),
                                              uint8_t(json->getIntValue(element, "colorb"))));
        }
    }
    bindTargetFromRoot(root);
}

// ---- compact binary ----

void ActionNode::loadFromBinary(RookLoader* loader, stExpRookNode* node, rook::Ref* root)
{
    stExpRookNode* frameList = nullptr;
    stExpRookNode* members = node->getChildRecords(loader);
    for (int i = 0; i < node->getChildCount(); ++i) {
        const char* key = members[i].getName(loader);
        if (is(key, "ActionTag"))
            _actionTag = atoi(members[i].getValue(loader));
        else if (is(key, "actionframelist"))
            frameList = &members[i];
    }

    if (frameList != nullptr) {
        // The frame index and easing carry over from one frame object to the next, as do the
        // x of a position and of a scale; colours start afresh in each frame object.
        int index = 0;
        int easing = 0;
        float x = 0;
        float scaleX = 0;
        stExpRookNode* frameObjects = frameList->getChildRecords(loader);
        for (int f = 0; f < frameList->getChildCount(); ++f) {
            stExpRookNode* object = &frameObjects[f];
            std::vector<float> parameters;
            int green = -1;
            int blue = -1;
            stExpRookNode* values = object->getChildRecords(loader);
            for (int v = 0; v < object->getChildCount(); ++v) {
                const char* key = values[v].getName(loader);
                const char* text = values[v].getValue(loader);
                if (is(key, "frameid")) {
                    index = atoi(text);
                } else if (is(key, "tweenType")) {
                    easing = atoi(text);
                } else if (is(key, "tweenParameter")) {
                    stExpRookNode* numbers = values[v].getChildRecords(loader);
                    for (int p = 0; p < values[v].getChildCount(); ++p)
                        parameters.push_back(float(rook::utils::atof(numbers[p].getValue(loader))));
                } else if (is(key, "positionx")) {
                    x = float(rook::utils::atof(text));
                } else if (is(key, "positiony")) {
                    if (auto* frame = addNewFrame<ActionMoveFrame>(this, index, easing, parameters))
                        frame->setPosition(rook::Vec2(x, float(rook::utils::atof(text))));
                } else if (is(key, "scalex")) {
                    scaleX = float(rook::utils::atof(text));
                } else if (is(key, "scaley")) {
                    if (auto* frame = addNewFrame<ActionScaleFrame>(this, index, easing, parameters)) {
                        frame->setScaleX(scaleX);
                        frame->setScaleY(float(rook::utils::atof(text)));
                    }
                } else if (is(key, "rotation")) {
                    if (auto* frame = addNewFrame<ActionRotationFrame>(this, index, easing, parameters))
                        frame->setRotation(float(rook::utils::atof(text)));
                } else if (is(key, "opacity")) {
                    if (auto* frame = addNewFrame<ActionFadeFrame>(this, index, easing, parameters))
                        frame->setOpacity(atoi(text));
                } else if (is(key, "colorb")) {
                    blue = atoi(text);
                } else if (is(key, "colorg")) {
                    green = atoi(text);
                } else if (is(key, "colorr")) {
                    if (auto* frame = addNewFrame<ActionTintFrame>(this, index, easing, parameters))
                        frame->setColor(rook::Color3B(uint8_t(atoi(text)), uint8_t(green), uint8_t(blue)));
                }
            }
        }
    }
    bindTargetFromRoot(root);
}

} // namespace rookstudio
