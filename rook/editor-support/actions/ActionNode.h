// rookstudio::ActionNode: the keyframes of one widget in one of the editor's older animations,
// found by the widget's action tag. It keeps a list of frames per property kind (position,
// scale, rotation, colour, opacity) and turns each list into a sequence of timed actions, all
// lists running together in one spawn. It can also put the widget in its state at any moment of
// the animation without running anything over time. Time counts in frames: a frame index times
// the unit time (seconds per frame) is a time in seconds.
#pragma once

#include <rapidjson/fwd.h>

#include "rook/editor-support/actions/ActionFrame.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {
class Node;
class Sequence;
class Spawn;
} // namespace rook

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

class ActionNode : public rook::Ref {
public:
    static constexpr int kFrameListCount = 5;

    static ActionNode* create();
    ActionNode();
    ~ActionNode() override;

    // Puts the target in its state at `time` seconds: in each list the frame reached last is
    // applied fully and the widget moved the right share towards the next one. True when the
    // last list that reached a frame was between or on its keyframes, false when the time lies
    // before its first keyframe.
    virtual bool applyTimelineTime(float time);
    virtual void startNodeAction();
    virtual void haltNodeAction();
    // Reads the node's frames from the JSON form (an element of "actionnodelist") and binds the
    // target under the root widget.
    virtual void loadFromJson(const rapidjson::Value& value, rook::Ref* root);
    // The same from the compact binary form.
    virtual void loadFromBinary(RookLoader* loader, stExpRookNode* node, rook::Ref* root);
    // True when no sequence was started or the started one has finished.
    virtual bool isActionFinished();
    virtual rook::Node* getTargetNode();
    // Builds the spawn of every list's sequence again (null without a target).
    virtual rook::Spawn* rebuildActions();
    // Runs the started sequence on the target node.
    virtual void runOnTarget();
    // Targets the widget under the root (a widget) with the node's action tag, when there is one.
    virtual void bindTargetFromRoot(rook::Ref* root);
    // Starts the destination frame's action on the target and moves it `percent` of the way.
    virtual void applyFrameAt(float duration, float percent, ActionFrame* source, ActionFrame* destination);

    void updateUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The smallest frame index among the lists' first frames, and the largest among their last;
    // 0 when there are no frames.
    int firstKeyframeIndex() const;
    int lastKeyframeIndex() const;
    void setTarget(rook::Ref* target);
    rook::Ref* getTarget() const { return _target; }
    // Appends a frame to the list of its kind (ignored for null or a frame of no kind).
    void addFrame(ActionFrame* frame);

private:
    float _unitTime = 0.1f;
    int _actionTag = 0;
    rook::Spawn* _spawn = nullptr;       // retained
    rook::Sequence* _sequence = nullptr; // retained
    rook::Ref* _target = nullptr;        // retained
    rook::Vector<ActionFrame*> _frames[kFrameListCount];
};

} // namespace rookstudio
