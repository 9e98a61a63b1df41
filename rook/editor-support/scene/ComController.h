// rookstudio::ComController: the scene editor's controller component: a component with the input
// of an InputDelegate that keeps its owner's per-frame update running (the owner's update
// updates its components). A game derives its controllers from it.
#pragma once

#include "rook/editor-support/scene/InputDelegate.h"
#include "rook/scene/Component.h"

namespace rookstudio {

class ComController : public rook::Component, public InputDelegate {
public:
    static const char* const kComponentName;

    static ComController* create();
    static rook::Ref* createInstance();

    ComController();
    ~ComController() override;
    bool init() override { return true; }
    void update(float delta) override {}
    void onEnter() override;
    void onExit() override {}
    void onAdd() override;
    void onRemove() override {}
};

} // namespace rookstudio
