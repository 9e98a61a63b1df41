// Transitions that turn the scenes over like a card, each scene turning a quarter circle in
// half the time around an orbiting camera: the out scene turns away and is hidden, then the in
// scene turns in. The zooming forms also shrink the out scene to half its size and grow the in
// scene from half size.
//
//   TransitionFlipX / TransitionZoomFlipX             – about the vertical axis
//   TransitionFlipY / TransitionZoomFlipY             – about the horizontal axis
//   TransitionFlipAngular / TransitionZoomFlipAngular – about a diagonal axis
//
// The orientation says from which side the in scene turns in (RIGHT_OVER or LEFT_OVER for the
// X and angular flips, UP_OVER or DOWN_OVER for the Y flips).
#pragma once

#include "rook/scene/transitions/TransitionScene.h"

namespace rook {

// The six flips share their set-up; each class fixes its axis and zoom.
class TransitionFlip : public TransitionSceneOriented {
public:
    void onEnter() override;

protected:
    // The camera's start angle X for the out and the in scene, whether the flip turns about
    // the horizontal axis (its orientation then reads up or down), and whether it zooms.
    virtual void flipStyle(float& outAngleX, float& inAngleX, bool& vertical, bool& zoom) const = 0;

    template <class T>
    static T* makeFlip(float t, Scene* scene, int orientation)
    {
        return makeAutoreleased(new (std::nothrow) T(),
                                [&](T* s) { return s->initWithDuration(t, scene, orientation); });
    }
};

#define ROOK_FLIP_TRANSITION_CLASS(Name)                                                                           \
    class Name : public TransitionFlip {                                                                           \
    public:                                                                                                        \
        static Name* create(float t, Scene* scene, int orientation);                                               \
        static Name* create(float t, Scene* scene);                                                                \
                                                                                                                   \
    protected:                                                                                                     \
        void flipStyle(float& outAngleX, float& inAngleX, bool& vertical, bool& zoom) const override;              \
    };

ROOK_FLIP_TRANSITION_CLASS(TransitionFlipX)
ROOK_FLIP_TRANSITION_CLASS(TransitionFlipY)
ROOK_FLIP_TRANSITION_CLASS(TransitionFlipAngular)
ROOK_FLIP_TRANSITION_CLASS(TransitionZoomFlipX)
ROOK_FLIP_TRANSITION_CLASS(TransitionZoomFlipY)
ROOK_FLIP_TRANSITION_CLASS(TransitionZoomFlipAngular)

#undef ROOK_FLIP_TRANSITION_CLASS

} // namespace rook
