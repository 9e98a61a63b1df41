// Transitions that take a picture of one scene once and uncover or cover it with a progress
// timer over the live other scene.
//
//   TransitionProgressRadialCCW / CW – the out picture is swept away like a clock hand
//   TransitionProgressHorizontal     – the out picture is wiped away from the right
//   TransitionProgressVertical       – the out picture is wiped away from the bottom
//   TransitionProgressInOut          – the in picture grows from the middle
//   TransitionProgressOutIn          – the out picture shrinks to the middle
#pragma once

#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

class ProgressTimer;
class RenderTexture;

class TransitionProgress : public TransitionScene {
public:
    // A plain progress transition has no timer: it switches to the in scene at once.
    static TransitionProgress* create(float t, Scene* scene);

    void onEnter() override;
    void onExit() override;

    TransitionProgress() = default;

protected:
    void orderScenes() override;
    // The timer showing the picture in texture (none in the base).
    virtual ProgressTimer* makeProgressTimer(RenderTexture* texture);
    // Chooses the scene to take a picture of and the percentages (the base: the out scene,
    // from 100 to 0).
    virtual void prepareProgress();
    // A timer showing the picture, upside up, centred in the window.
    static ProgressTimer* pictureTimer(RenderTexture* texture);

    float _to = 0.f;
    float _from = 0.f;
    Scene* _sceneToBeModified = nullptr; // not retained: one of the two scenes
};

#define ROOK_PROGRESS_TRANSITION_CLASS(Name)                                                                       \
    class Name : public TransitionProgress {                                                                       \
    public:                                                                                                        \
        static Name* create(float t, Scene* scene);                                                                \
                                                                                                                   \
    protected:                                                                                                     \
        ProgressTimer* makeProgressTimer(RenderTexture* texture) override;                                         \
    };

ROOK_PROGRESS_TRANSITION_CLASS(TransitionProgressRadialCCW)
ROOK_PROGRESS_TRANSITION_CLASS(TransitionProgressRadialCW)
ROOK_PROGRESS_TRANSITION_CLASS(TransitionProgressHorizontal)
ROOK_PROGRESS_TRANSITION_CLASS(TransitionProgressVertical)
ROOK_PROGRESS_TRANSITION_CLASS(TransitionProgressOutIn)

#undef ROOK_PROGRESS_TRANSITION_CLASS

class TransitionProgressInOut : public TransitionProgress {
public:
    static TransitionProgressInOut* create(float t, Scene* scene);

protected:
    ProgressTimer* makeProgressTimer(RenderTexture* texture) override;
    // The in scene, from 0 to 100.
    void prepareProgress() override;
};

} // namespace rook
