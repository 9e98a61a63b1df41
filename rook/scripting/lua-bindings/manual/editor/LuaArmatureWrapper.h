// LuaArmatureWrapper: carries an armature event to the script function that a script gave for
// it (an animation's movement or frame listener, or the progress of an asynchronous armature
// load). The function is registered under the wrapper as its armature-event handler; the
// script engine finds it there when the wrapper hands it an event. The wrapper lives as long as
// the engine keeps the listener or the load that holds it, and drops its handler, and with it
// the script function, when it goes.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"

namespace rookstudio {
class Armature;
class Bone;
} // namespace rookstudio

class LuaArmatureWrapper : public rook::Ref {
public:
    // Autoreleased, with `handler` (0: none) registered under it.
    static LuaArmatureWrapper* create(int handler);
    ~LuaArmatureWrapper() override;

    // The script function runs with the percent.
    virtual void onAsyncLoadProgress(float percent);
    // ... with the armature, the movement event type and the movement id.
    void movementEvent(rookstudio::Armature* armature, int movementType, const std::string& movementId);
    // ... with the bone, the event name, the key frame index and the played frame index.
    void frameEvent(rookstudio::Bone* bone, const std::string& eventName, int keyFrameIndex, int playedFrameIndex);

private:
    LuaArmatureWrapper() = default;
    void send(int kind, void* payload);
};
