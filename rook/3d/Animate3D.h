// The timed action that plays a 3D animation clip on a node: on a 3D sprite it drives the bones
// of the sprite's skeleton (and child nodes named like animated non-bones), on any other node
// the nodes of its subtree found by name. It plays the whole clip or a part, forwards or
// backwards, at a speed and with a blend weight; a second animate action started on a node
// cross-fades with the one running there over a process-wide transition time. Key frames can
// carry user data: passing one dispatches the custom event "RKAnimate3DDisplayedNotification".
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rook/3d/Animation3D.h"
#include "rook/foundation/Value.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

class Bone3D;
class EventCustom;
class Node;

enum class Animate3DQuality {
    None = 0, // nothing is evaluated
    Low = 1,  // nearest keys
    High = 2, // linear values, slerped rotations
};

enum class Animate3DState {
    FadingIn = 0,
    FadingOut = 1,
    Running = 2,
};

// The payload of a key-frame event.
struct Animate3DFrameEventInfo {
    int frame = 0;
    Node* target = nullptr;
    const ValueMap* userInfo = nullptr;
};

class Animate3D : public ActionInterval {
public:
    // The whole clip, or a part of it given in seconds; null without a clip.
    static Animate3D* create(Animation3D* animation);
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    // A part given in frames at a frame rate.
    static Animate3D* createWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate = 30);

    bool init(Animation3D* animation);
    bool init(Animation3D* animation, float fromTime, float duration);
    bool initWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate);

    // A negative speed plays backwards; the duration becomes the speed-1 duration / |speed|.
    void setSpeed(float speed);
    float getSpeed() const { return _playReverse ? -_absSpeed : _absSpeed; }
    void setWeight(float weight);
    float getWeight() const { return _weight; }
    void setOriginInterval(float interval) { _originInterval = interval; }
    float getOriginInterval() const { return _originInterval; }
    void setQuality(Animate3DQuality quality);
    Animate3DQuality getQuality() const { return _quality; }
    // The user data of a key frame (a copy), replacing an earlier one.
    void setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo);
    // Removes this action's own entries from the running, fading-in and fading-out tables.
    void removeFromMap();

    // Seconds a cross-fade lasts (0.1 to start with); negative values are ignored.
    static void setTransitionTime(float transTime);
    static float getTransitionTime();

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Let go of by the action manager without being stopped (its node's actions removed, or the
    // action itself): it leaves the tables of node before it forgets node (node need not be
    // its target any more), so that no entry outlives it there.
    void forgetTarget(const Node* node) override;

    Animate3D();
    ~Animate3D() override;

    // Cross-fade state and the action running on a node (for tests and tools).
    Animate3DState getState() const { return _state; }
    static Animate3D* getRunningAction(Node* target);

protected:
    // Holds the clip and takes the configured quality.
    void takeClip(Animation3D* animation);
    static Node* findNodeByName(Node* node, const std::string& name);
    void mapCurves(Node* target);

    // The tag of this action's states in the bones: a number no other action is given, where a
    // later action may be given this one's address once it is freed and meet its states.
    void* const _poseTag;
    Animate3DState _state = Animate3DState::Running;
    Animation3D* _animation = nullptr; // retained
    float _absSpeed = 1.0f;
    float _weight = 1.0f;
    float _start = 0.0f;
    float _last = 1.0f;
    bool _playReverse = false;
    float _accTransTime = 0.0f;
    float _lastTime = 0.0f;
    float _originInterval = 0.0f;
    float _frameRate = 30.0f;
    CurveEvaluation _translateEvaluate = CurveEvaluation::Linear;
    CurveEvaluation _roteEvaluate = CurveEvaluation::QuaternionSlerp;
    CurveEvaluation _scaleEvaluate = CurveEvaluation::Linear;
    Animate3DQuality _quality = Animate3DQuality::High;
    // A bone the clip drives, its curves and the running key index of each (translation,
    // rotation, scale): the time of a playing action mostly grows.
    struct BoneTrack {
        Bone3D* bone;
        const Animation3D::BoneCurves* curves;
        int keys[3];
    };
    std::vector<BoneTrack> _boneCurves; // one per bone
    std::unordered_map<Node*, const Animation3D::BoneCurves*> _nodeCurves;
    std::unordered_map<int, ValueMap> _keyFrameUserInfos;
    std::unordered_map<int, EventCustom*> _keyFrameEvent; // owned
    std::unordered_map<int, Animate3DFrameEventInfo> _displayedEventInfo;
};

} // namespace rook
