// Transitions that move, turn or scale the two scenes themselves.
//
//   TransitionRotoZoom   – the out scene spins away shrinking, the in scene spins back growing
//   TransitionJumpZoom   – the out scene shrinks and jumps out, the in scene jumps in and grows
//   TransitionMoveInL/R/T/B  – the in scene moves in over the still out scene from the left,
//                              right, top or bottom
//   TransitionSlideInL/R/T/B – the in scene slides in, pushing the out scene out
//   TransitionShrinkGrow – the out scene shrinks while the in scene grows
//
// The move-in, slide-in and shrink-grow transitions ease their moves out at rate 2.
#pragma once

#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

class ActionInterval;

class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float t, Scene* scene);
    void onEnter() override;
};

class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float t, Scene* scene);
    void onEnter() override;
};

class TransitionMoveInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionMoveInL* create(float t, Scene* scene);

    // The in scene's move to the origin.
    virtual ActionInterval* action();
    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;

protected:
    // Puts the in scene where it starts.
    virtual void placeScenes();
};

class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create(float t, Scene* scene);

protected:
    void placeScenes() override;
};

class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create(float t, Scene* scene);

protected:
    void placeScenes() override;
};

class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create(float t, Scene* scene);

protected:
    void placeScenes() override;
};

class TransitionSlideInL : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionSlideInL* create(float t, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    // The move both scenes make (a new action each call).
    virtual ActionInterval* action();
    void onEnter() override;

protected:
    void orderScenes() override;
    virtual void placeScenes();
};

class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    void orderScenes() override;
    void placeScenes() override;
};

class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    void orderScenes() override;
    void placeScenes() override;
};

class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create(float t, Scene* scene);
    ActionInterval* action() override;

protected:
    void orderScenes() override;
    void placeScenes() override;
};

class TransitionShrinkGrow : public TransitionScene, public TransitionEaseScene {
public:
    static TransitionShrinkGrow* create(float t, Scene* scene);

    ActionInterval* easeActionWithAction(ActionInterval* action) override;
    void onEnter() override;
};

} // namespace rook
