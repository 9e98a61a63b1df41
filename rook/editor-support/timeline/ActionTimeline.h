// rookstudio::timeline::ActionTimeline: the action that plays an editor animation on a node
// tree loaded from a layout. Run on the tree's root, it binds each of its timelines to the node
// of the tree that carries the timeline's action tag (in its "ComExtensionData" component),
// turns elapsed time into a frame index (60 frames a second, scaled by the time speed; a tick
// reaches a frame when it comes within a small tolerance of the frame's time) and moves every
// timeline to it. It reports through frame events (event frames), frame-end callbacks of
// a frame index, a last-frame callback, and the end callbacks of named animations (a name with
// a start and an end frame). It never ends by itself; stopping it only pauses it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "rook/editor-support/timeline/Timeline.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/PlayableProtocol.h"
#include "rook/scene/actions/Action.h"

namespace rookstudio {
namespace timeline {

struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(const std::string& otherName, int otherStartIndex, int otherEndIndex)
        : name(otherName), startIndex(otherStartIndex), endIndex(otherEndIndex)
    {
    }

    std::string name;
    int startIndex = 0;
    int endIndex = 0;
    std::function<void()> endCallback;
};

class ActionTimeline : public rook::Action, public rook::PlayableProtocol {
public:
    static ActionTimeline* create();

    // ---- playing ----
    virtual void play(const std::string& animationName, bool loop);
    virtual bool init() { return true; }
    virtual void gotoFrameAndPlay(int startIndex);
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }
    virtual void setTimeSpeed(float speed) { _timeSpeed = speed; }
    virtual float getTimeSpeed() const { return _timeSpeed; }
    virtual void setDuration(int duration) { _duration = duration; }
    virtual int getDuration() const { return _duration; }
    virtual int getStartFrame() const { return _startFrame; }
    virtual int getEndFrame() const { return _endFrame; }
    // Only within the range being played; the timelines are not moved.
    virtual void setCurrentFrame(int frameIndex);
    virtual int getCurrentFrame() const { return _currentFrame; }

    // ---- timelines ----
    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    virtual const rook::Vector<Timeline*>& getTimelines() const { return _timelines; }

    // ---- named animations ----
    // A name already registered keeps its first animation.
    virtual void addAnimationInfo(const AnimationInfo& info);
    virtual void removeAnimationInfo(const std::string& name);
    virtual bool IsAnimationInfoExists(const std::string& name) const;
    // The animation of that name; an empty one for an unknown name.
    virtual const AnimationInfo& getAnimationInfo(const std::string& name) const;
    virtual void setAnimationEndCallFunc(const std::string& name, const std::function<void()>& callback);

    // ---- callbacks ----
    void setFrameEventCallFunc(const std::function<void(Frame*)>& callback) { _frameEventCallFunc = callback; }
    void clearFrameEventCallFunc() { _frameEventCallFunc = nullptr; }
    void setLastFrameCallFunc(const std::function<void()>& callback) { _lastFrameCallFunc = callback; }
    void clearLastFrameCallFunc() { _lastFrameCallFunc = nullptr; }
    // Stored under (frame index, key), replacing what was stored there; an empty function is
    // ignored. Called in ascending order of key when playback lands on the frame.
    virtual void addFrameEndCallFunc(int frameIndex, const std::string& key, const std::function<void()>& callback);
    virtual void removeFrameEndCallFunc(int frameIndex, const std::string& key);
    virtual void removeFrameEndCallFuncs(int frameIndex);
    virtual void clearFrameEndCallFuncs();

    // ---- the action ----
    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void startWithTarget(rook::Node* target) override;
    void step(float delta) override;
    // Plays frames 0 to the duration in a loop.
    void start() override { gotoFrameAndPlay(0); }
    // Pauses.
    void stop() override { pause(); }

    virtual void gotoFrameOnTimelines(int frameIndex);
    virtual void stepToFrameOnTimelines(int frameIndex);
    virtual void callFrameEndCallFuncs(int frameIndex);
    // Hands an event frame to the frame-event callback.
    virtual void fireFrameEvent(Frame* frame);

    // An empty action timeline; create() gives one autoreleased.
    ActionTimeline() = default;

protected:
    // How close to a frame's time a tick must come to reach the frame, in frames.
    static constexpr double kFrameTolerance = 1e-4;

    // Timelines that outlive the action no longer name it as their owner.
    ~ActionTimeline() override;

    double frameTime(int frameIndex) const { return double(_frameInterval) * double(frameIndex); }
    template <class F>
    void forEachTimeline(const F& visit);

    std::map<int, rook::Vector<Timeline*>> _timelinesByTag;
    rook::Vector<Timeline*> _timelines;
    int _duration = 0;
    double _elapsedTime = 0;
    float _timeSpeed = 1.0f;
    float _frameInterval = 1.0f / 60.0f;
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _looping = false;
    std::function<void(Frame*)> _frameEventCallFunc;
    std::function<void()> _lastFrameCallFunc;
    std::map<int, std::map<std::string, std::function<void()>>> _frameEndCallFuncs;
    std::map<std::string, AnimationInfo> _animationInfos;
};

} // namespace timeline
} // namespace rookstudio
