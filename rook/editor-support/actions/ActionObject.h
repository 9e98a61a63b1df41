// rookstudio::ActionObject: one named animation of a widget file of the editor's older form: a
// loop flag, a unit time (seconds per editor frame) and one action node per animated widget.
// Playing puts every widget in its state at time 0, starts the nodes' actions and watches them
// each frame on the scheduler; when all have finished the end callback runs, and a looping
// animation starts again.
#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "rook/editor-support/actions/ActionNode.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {
class CallFunc;
class Scheduler;
} // namespace rook

namespace rookstudio {

class RookLoader;
struct stExpRookNode;

class ActionObject : public rook::Ref {
public:
    static ActionObject* create();
    // Takes the director's scheduler, which drives the object while it plays.
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name) { _name = name != nullptr ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    // Sets the unit time of the object and of every node.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setCurrentTime(float time) { _currentTime = time; }
    float getCurrentTime() const { return _currentTime; }
    // Unit time times the longest frame span of the nodes.
    float getTotalTime() const { return _totalTime; }
    // True from play until the animation is stopped, paused or, when it does not loop, ends.
    bool isPlaying() const { return _playing; }

    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    const rook::Vector<ActionNode*>& getActionNodes() const { return _actionNodes; }

    // Plays from the start (stopping a play under way).
    void play();
    // The same; `endCallback` runs each time every node has finished.
    void play(rook::CallFunc* endCallback);
    // Holds the widgets where they are and stops watching; play starts again from the start.
    void pause();
    void stop();
    // Puts every widget in its state at `time` seconds.
    void updateToFrameByTime(float time);
    // The per-frame check while playing.
    void simulationActionUpdate(float delta);

    // Reads the animation from an element of the JSON form's "actionlist", binding its nodes
    // under the root widget.
    void loadFromJson(const rapidjson::Value& value, rook::Ref* root);
    // The same from the compact binary form.
    void loadFromBinary(RookLoader* loader, stExpRookNode* node, rook::Ref* root);

private:
    // Adds a loaded node and widens the total time by its span.
    void addLoadedNode(ActionNode* node, int& longestSpan);

    rook::Vector<ActionNode*> _actionNodes;
    std::string _name;
    bool _loop = false;
    bool _pause = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0;
    rook::Scheduler* _scheduler = nullptr;  // retained
    rook::CallFunc* _endCallback = nullptr; // retained
    float _totalTime = 0;
};

} // namespace rookstudio
