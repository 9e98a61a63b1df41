// Runs the actions of every target once per frame. The director makes one and schedules its
// update at the system priority, before every other per-frame callback.
// (First version: only the per-frame entry the director schedules; actions join later.)
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override = default;

    // Steps every running action by dt seconds.
    virtual void update(float dt);
};

} // namespace rook
