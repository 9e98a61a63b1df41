// A scene that moves from an outgoing to an incoming scene over time; it starts and stops
// those scenes itself, which is why the director does not when it switches to or from one.
// (First version: only the class, which the director recognises; the transitions join later.)
#pragma once

#include "rook/scene/Scene.h"

namespace rook {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override = default;
};

} // namespace rook
