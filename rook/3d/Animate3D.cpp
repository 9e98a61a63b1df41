/*
 * Plays a clip by evaluating its curves at a time derived from the action's progress t.
 * startWithTarget matches curve names to bones or nodes and enters the action in process-wide
 * tables keyed by node; update then advances the fade, writes the poses and sends key-frame
 * events. When an action starts on a node where another is running, the older one fades out and
 * stops itself from update, while the newer gains weight and takes the running slot. The tables
 * hold bare pointers, so stop, forgetTarget and the destructor remove the action's entries.
 */
#include "rook/3d/Animate3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "rook/3d/Bone3D.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/scene/Node.h"

namespace rook {

namespace {

float g_transitionTime = 0.1f;
// The pose tag given to the latest action made.
std::uintptr_t g_lastPoseTag = 0;
// The action running, fading in and fading out on each node (not retained).
std::unordered_map<Node*, Animate3D*> g_runningActions;
std::unordered_map<Node*, Animate3D*> g_fadeInActions;
std::unordered_map<Node*, Animate3D*> g_fadeOutActions;

// Another action may have taken the node's slot since, and its entry must stay, so the owner is
// compared before erasing.
void eraseIf(std::unordered_map<Node*, Animate3D*>& table, Node* target, const Animate3D* action)
{
    auto found = table.find(target);
    if (found != table.end() && found->second == action)
        table.erase(found);
}

const char* const kDisplayedEvent = "RKAnimate3DDisplayedNotification";

} // namespace

// The counter is raised before use, so the first tag is 1 and not a null pointer. The tag serves
// as an identity and does not point to an object.
Animate3D::Animate3D() : _poseTag(reinterpret_cast<void*>(++g_lastPoseTag)) {}

Animate3D::~Animate3D()
{
    // Every entry of this action, under whichever node: none may outlive it.
    for (auto* table : {&g_runningActions, &g_fadeInActions, &g_fadeOutActions}) {
        // erase returns the following entry, so the walk goes on without the iterator it has just
        // invalidated.
        for (auto entry = table->begin(); entry != table->end();)
            entry = entry->second == this ? table->erase(entry) : std::next(entry);
    }
    for (auto& entry : _keyFrameEvent)
        delete entry.second;
    if (_animation)
        _animation->release();
}

namespace {

// A new autoreleased action initialised by init, or null.
template <typename Init>
Animate3D* make(Init init)
{
    auto* action = new (std::nothrow) Animate3D();
    if (action && init(action)) {
        action->autorelease();
        return action;
    }
    // An action whose init failed has not been autoreleased yet, so it is deleted here directly.
    // After a failed allocation this deletes null, which does nothing.
    delete action;
    return nullptr;
}

} // namespace

Animate3D* Animate3D::create(Animation3D* animation)
{
    return make([animation](Animate3D* a) { return a->init(animation); });
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration)
{
    return make([=](Animate3D* a) { return a->init(animation, fromTime, duration); });
}

Animate3D* Animate3D::createWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate)
{
    return make([=](Animate3D* a) { return a->initWithFrames(animation, startFrame, endFrame, frameRate); });
}

void Animate3D::takeClip(Animation3D* animation)
{
    // Retained before the old clip is released, so that passing the clip already held cannot free
    // it in between.
    animation->retain();
    if (_animation)
        _animation->release();
    _animation = animation;
    setQuality(static_cast<Animate3DQuality>(Configuration::getInstance()->getAnimate3DQuality()));
}

bool Animate3D::init(Animation3D* animation)
{
    if (!animation)
        return false;
    setDuration(animation->getDuration());
    setOriginInterval(animation->getDuration());
    takeClip(animation);
    return true;
}

bool Animate3D::init(Animation3D* animation, float fromTime, float duration)
{
    if (!animation)
        return false;
    const float fullDuration = animation->getDuration();
    // A clip without length has no part to play: the whole (empty) clip.
    if (fullDuration <= 0.0f)
        return init(animation);
    // _start and _last are fractions of the whole clip. In a 10 s clip, 3 s from second 2 give 0.2
    // and 0.3; 5 s from second 8 are cut to the remaining 2 s, so _last is 0.2.
    _start = fromTime / fullDuration;
    if (duration > fullDuration - fromTime)
        duration = fullDuration - fromTime;
    _last = duration / fullDuration;
    setDuration(duration);
    setOriginInterval(duration);
    takeClip(animation);
    return true;
}

bool Animate3D::initWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate)
{
    _frameRate = frameRate;
    // Frames 30 to 90 at 30 frames a second become a part that starts at 1 s and lasts 2 s.
    const float perFrame = 1.0f / frameRate;
    // The frame count in float: the difference of two ints need not be one.
    return init(animation, static_cast<float>(startFrame) * perFrame,
                (static_cast<float>(endFrame) - static_cast<float>(startFrame)) * perFrame);
}

void Animate3D::setSpeed(float speed)
{
    _absSpeed = std::fabs(speed);
    _playReverse = speed < 0;
    // Derived from the speed-1 interval and not from the current duration, so that repeated calls
    // do not pile up: 4 s at speed -2 last 2 s, and a later speed of 4 makes it 1 s.
    setDuration(_originInterval / _absSpeed);
}

void Animate3D::setWeight(float weight) { _weight = std::fabs(weight); }

void Animate3D::setQuality(Animate3DQuality quality)
{
    if (quality == Animate3DQuality::High) {
        _translateEvaluate = CurveEvaluation::Linear;
        _roteEvaluate = CurveEvaluation::QuaternionSlerp;
        _scaleEvaluate = CurveEvaluation::Linear;
    } else if (quality == Animate3DQuality::Low) {
        _translateEvaluate = CurveEvaluation::Nearest;
        _roteEvaluate = CurveEvaluation::Nearest;
        _scaleEvaluate = CurveEvaluation::Nearest;
    }
    // None matches neither branch and leaves the evaluators as they were; update returns before it
    // would use them.
    _quality = quality;
}

void Animate3D::setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo) { _keyFrameUserInfos[keyFrame] = userInfo; }

void Animate3D::removeFromMap()
{
    if (!_target)
        return;
    eraseIf(g_runningActions, _target, this);
    eraseIf(g_fadeInActions, _target, this);
    eraseIf(g_fadeOutActions, _target, this);
}

void Animate3D::setTransitionTime(float transTime)
{
    if (transTime >= 0.0f)
        g_transitionTime = transTime;
}

float Animate3D::getTransitionTime() { return g_transitionTime; }

Animate3D* Animate3D::getRunningAction(Node* target)
{
    auto found = g_runningActions.find(target);
    return found == g_runningActions.end() ? nullptr : found->second;
}

Animate3D* Animate3D::clone() const
{
    // create sets the copy up for the whole clip at speed 1; the assignments below then restore
    // the part, the speed and the duration. Without a clip create fails, and so does clone.
    Animate3D* copy = Animate3D::create(_animation);
    if (!copy)
        return nullptr;
    copy->_elapsed = _elapsed;
    copy->_absSpeed = _absSpeed;
    copy->_weight = _weight;
    copy->_start = _start;
    copy->_last = _last;
    copy->_playReverse = _playReverse;
    copy->setDuration(getDuration());
    copy->setOriginInterval(_originInterval);
    return copy;
}

Animate3D* Animate3D::reverse() const
{
    Animate3D* copy = clone();
    if (copy)
        copy->_playReverse = !copy->_playReverse;
    return copy;
}

Node* Animate3D::findNodeByName(Node* node, const std::string& name)
{
    if (!node)
        return nullptr;
    // The search is depth first and includes the starting node, so of several nodes with the same
    // name the first one met wins.
    if (node->getName() == name)
        return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = findNodeByName(child, name))
            return found;
    }
    return nullptr;
}

void Animate3D::mapCurves(Node* target)
{
    _boneCurves.clear();
    _nodeCurves.clear();
    if (!_animation)
        return;
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    for (const auto& entry : _animation->getAllCurves()) {
        const std::string& name = entry.first;
        if (sprite) {
            // On a sprite without a skeleton the curve is dropped altogether. With one, a name
            // that is no bone falls through to the search among the nodes.
            Skeleton3D* skeleton = sprite->getSkeleton();
            if (!skeleton)
                continue;
            if (Bone3D* bone = skeleton->getBoneByName(name)) {
                _boneCurves.push_back({bone, entry.second, {0, 0, 0}});
                continue;
            }
        }
        if (Node* node = findNodeByName(target, name))
            _nodeCurves[node] = entry.second;
    }
}

void Animate3D::startWithTarget(Node* target)
{
    // Compared before the base class takes over the target; afterwards the two would be equal and
    // the curves would not be mapped. Starting again on the same target keeps the existing
    // mapping.
    const bool newTarget = target != _target;
    ActionInterval::startWithTarget(target);
    if (newTarget)
        mapCurves(target);

    auto running = g_runningActions.find(target);
    if (running != g_runningActions.end()) {
        Animate3D* previous = running->second;
        // The action is being started again where it already runs, so its state and weight stay as
        // they are.
        if (previous == this)
            return;
        // Under a millisecond there is no fade: this action takes the slot at full weight, and no
        // fade starts that would divide by a transition time near zero.
        if (g_transitionTime < 0.001f) {
            running->second = this;
            _state = Animate3DState::Running;
            _weight = 1.0f;
        } else {
            previous->_state = Animate3DState::FadingOut;
            previous->_weight = 1.0f;
            previous->_accTransTime = 0.0f;
            // With _lastTime at 0 the next update only records t, and the fade counts from there.
            // Otherwise an outgoing action could add time that passed before the fade began.
            previous->_lastTime = 0.0f;
            // An action still fading out here from an earlier change loses its slot but goes on
            // fading, since update follows its own _state.
            g_fadeOutActions[target] = previous;
            // Until the fade-in completes the node has no running entry, and getRunningAction
            // returns null for it.
            g_runningActions.erase(running);
            _accTransTime = 0.0f;
            _lastTime = 0.0f;
            _state = Animate3DState::FadingIn;
            _weight = 0.0f;
            g_fadeInActions[target] = this;
        }
    } else {
        // Nothing is running, but an action may still be fading in. Its entry is dropped, and this
        // action starts at full weight.
        g_fadeInActions.erase(target);
        g_runningActions[target] = this;
        _state = Animate3DState::Running;
        _weight = 1.0f;
    }
}

void Animate3D::stop()
{
    removeFromMap();
    ActionInterval::stop();
}

void Animate3D::forgetTarget(const Node* node)
{
    // The tables are keyed by the node. By the node let go of, which need not be the target any
    // more: an action a script ran on two nodes has the second as its target and is in the
    // tables under both.
    Node* key = const_cast<Node*>(node);
    eraseIf(g_runningActions, key, this);
    eraseIf(g_fadeInActions, key, this);
    eraseIf(g_fadeOutActions, key, this);
    ActionInterval::forgetTarget(node);
}

void Animate3D::update(float t)
{
    if (!_target)
        return;
    if (_state == Animate3DState::FadingIn && _lastTime > 0.0f) {
        // t is a fraction of the duration, so the product is in seconds: a step of 0.02 in a 2 s
        // action adds 0.04 s, which is a weight of 0.4 with a transition of 0.1 s.
        _accTransTime += (t - _lastTime) * getDuration();
        _weight = _accTransTime / g_transitionTime;
        if (_weight >= 1.0f) {
            _accTransTime = g_transitionTime;
            _weight = 1.0f;
            _state = Animate3DState::Running;
            eraseIf(g_fadeInActions, _target, this);
            // Only now does the action become the running one, the one that a later start on this
            // node would fade out.
            g_runningActions[_target] = this;
        }
    } else if (_state == Animate3DState::FadingOut && _lastTime > 0.0f) {
        _accTransTime += (t - _lastTime) * getDuration();
        _weight = 1.0f - _accTransTime / g_transitionTime;
        if (_weight <= 0.0f) {
            _accTransTime = g_transitionTime;
            _weight = 0.0f;
            eraseIf(g_fadeOutActions, _target, this);
            // Stopping may drop the last reference to this action, so the table entry is erased
            // beforehand and update returns without touching a member again.
            _target->stopAction(this);
            return;
        }
    }
    const float previous = _lastTime;
    // Recorded before the early return below. A fade-in begins at weight 0 and leaves there on its
    // first update; without the recorded time its weight would not start to rise.
    _lastTime = t;
    if (_quality == Animate3DQuality::None || _weight <= 0.0f)
        return;

    // With _start 0.2 and _last 0.4, t = 0.25 gives a clip time of 0.3 forwards; backwards, played
    // is 0.75 and the clip time 0.5.
    const float played = _playReverse ? 1.0f - t : t;
    const float playedBefore = _playReverse ? 1.0f - previous : previous;
    const float clipTime = _start + played * _last;
    const float clipTimeBefore = _start + playedBefore * _last;

    // Each bone's values go straight into its state for this action (Bone3D::setAnimationPose),
    // under its own tag, for this frame.
    const unsigned int frame = Director::getInstance()->getTotalFrames();
    for (BoneTrack& track : _boneCurves) {
        const Animation3D::BoneCurves* curves = track.curves;
        Bone3D::BoneBlendState& state = track.bone->blendStateOf(_poseTag, frame);
        // evaluate fills consecutive floats beginning at x. A channel without a curve keeps what
        // blendStateOf returned.
        if (curves->translation)
            curves->translation->evaluate(clipTime, &state.translation.x, _translateEvaluate, track.keys[0]);
        if (curves->rotation)
            curves->rotation->evaluate(clipTime, &state.rotation.x, _roteEvaluate, track.keys[1]);
        if (curves->scale)
            curves->scale->evaluate(clipTime, &state.scale.x, _scaleEvaluate, track.keys[2]);
        state.weight = _weight;
    }

    // Plain nodes get the evaluated transform as it is; unlike a bone's state it carries no
    // weight.
    for (const auto& entry : _nodeCurves) {
        const Animation3D::BoneCurves* curves = entry.second;
        Mat4 transform;
        if (curves->translation) {
            float v[3];
            curves->translation->evaluate(clipTime, v, _translateEvaluate);
            transform.translate(v[0], v[1], v[2]);
        }
        if (curves->rotation) {
            float q[4];
            curves->rotation->evaluate(clipTime, q, _roteEvaluate);
            transform.rotate(Quaternion(q[0], q[1], q[2], q[3]));
        }
        if (curves->scale) {
            float v[3];
            curves->scale->evaluate(clipTime, v, _scaleEvaluate);
            transform.scale(v[0], v[1], v[2]);
        }
        entry.first->setAdditionalTransform(transform);
    }

    if (_keyFrameUserInfos.empty())
        return;
    const float keyTime = clipTime * getDuration() * _frameRate;
    const float keyTimeBefore = clipTimeBefore * getDuration() * _frameRate;
    std::vector<Animate3DFrameEventInfo*> passed;
    for (const auto& entry : _keyFrameUserInfos) {
        const float frame = static_cast<float>(entry.first);
        // The ranges are half open, so neighbouring updates do not both report a frame. Forwards,
        // a step from 29.5 to 30 leaves frame 30 to the next update; backwards, a step from 30.5
        // to 30 reports it at once.
        const bool crossed = _playReverse ? (keyTime <= frame && frame < keyTimeBefore)
                                          : (keyTimeBefore <= frame && frame < keyTime);
        if (!crossed)
            continue;
        // The event is made the first time its frame is passed, then reused; the destructor
        // deletes it.
        EventCustom*& event = _keyFrameEvent[entry.first];
        if (!event)
            event = new EventCustom(kDisplayedEvent);
        // The event and the list keep this entry's address. An unordered_map does not move its
        // elements when it grows, so the address holds while further frames are added.
        Animate3DFrameEventInfo& info = _displayedEventInfo[entry.first];
        info.target = _target;
        info.frame = entry.first;
        info.userInfo = &entry.second;
        event->setUserData(&info);
        passed.push_back(&info);
    }
    // The map has no order, so frames passed in one update are sorted into playing order: 10
    // before 12 forwards, 12 before 10 backwards.
    std::sort(passed.begin(), passed.end(), [this](const Animate3DFrameEventInfo* a, const Animate3DFrameEventInfo* b) {
        return _playReverse ? a->frame > b->frame : a->frame < b->frame;
    });
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Sent only after the walk over _keyFrameUserInfos has ended, so a listener that calls
    // setKeyFrameUserInfo does not disturb that loop.
    for (Animate3DFrameEventInfo* info : passed)
        dispatcher->dispatchEvent(_keyFrameEvent[info->frame]);
}

} // namespace rook
