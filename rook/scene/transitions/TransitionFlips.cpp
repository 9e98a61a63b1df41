/*
 * Each flip is a timeline of two halves, built in TransitionFlip::onEnter. The concrete class
 * supplies camera angles, axis and zoom through flipStyle, the orientation picks the direction,
 * and the two scenes then run separate sequences that meet at half time. The macro writes create
 * and flipStyle for the six classes, so they differ in data alone.
 */
#include "rook/scene/transitions/TransitionFlips.h"

#include "rook/scene/actions/ActionCamera.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/PropertyActions.h"

namespace rook {

void TransitionFlip::onEnter()
{
    TransitionScene::onEnter();

    float outAngleX = 0, inAngleX = 0;
    bool vertical = false, zoom = false;
    flipStyle(outAngleX, inAngleX, vertical, zoom);

    // Which way round: the in scene starts at angle Z 270 and both turn by +90, or it starts
    // at 90 and both turn by -90.
    const bool positive = vertical ? _orientation == UP_OVER : _orientation == RIGHT_OVER;
    // In the positive direction the out scene orbits from 0 to 90 and the in scene from 270 to
    // 360; in the negative one, from 0 to -90 and from 90 to 0. The change falls where both are
    // edge-on. An orientation other than the one tested above counts as negative.
    const float inAngleZ = positive ? 270.f : 90.f;
    const float deltaZ = positive ? 90.f : -90.f;
    const float half = _duration / 2;

    // Stays hidden through the first half, until the Show in its own sequence.
    _inScene->setVisible(false);
    FiniteTimeAction* outTurn = OrbitCamera::create(half, 1, 0, 0, deltaZ, outAngleX, 0);
    FiniteTimeAction* inTurn = OrbitCamera::create(half, 1, 0, inAngleZ, deltaZ, inAngleX, 0);
    if (zoom) {
        _inScene->setScale(0.5f);
        outTurn = Spawn::create(outTurn, ScaleTo::create(half, 0.5f), nullptr);
        inTurn = Spawn::create(inTurn, ScaleTo::create(half, 1.0f), Show::create(), nullptr);
        _inScene->runAction(Sequence::create(DelayTime::create(half), inTurn, finishCall(), nullptr));
    } else {
        _inScene->runAction(Sequence::create(DelayTime::create(half), Show::create(), inTurn, finishCall(), nullptr));
    }
    // The closing delay makes this sequence as long as the in scene's, which alone carries the
    // finish call.
    _outScene->runAction(Sequence::create(outTurn, Hide::create(), DelayTime::create(half), nullptr));
}

#define ROOK_FLIP_TRANSITION_IMPL(Name, defaultOrientation, outX, inX, isVertical, zooms)                         \
    Name* Name::create(float t, Scene* scene, int orientation) { return makeFlip<Name>(t, scene, orientation); }   \
    Name* Name::create(float t, Scene* scene) { return create(t, scene, defaultOrientation); }                     \
    void Name::flipStyle(float& outAngleX, float& inAngleX, bool& vertical, bool& zoom) const                      \
    {                                                                                                              \
        outAngleX = outX;                                                                                          \
        inAngleX = inX;                                                                                            \
        vertical = isVertical;                                                                                     \
        zoom = zooms;                                                                                              \
    }

// The zooming rows repeat the plain ones with the last flag set.
ROOK_FLIP_TRANSITION_IMPL(TransitionFlipX, RIGHT_OVER, 0.f, 0.f, false, false)
ROOK_FLIP_TRANSITION_IMPL(TransitionFlipY, UP_OVER, 90.f, 90.f, true, false)
ROOK_FLIP_TRANSITION_IMPL(TransitionFlipAngular, RIGHT_OVER, 45.f, -45.f, false, false)
ROOK_FLIP_TRANSITION_IMPL(TransitionZoomFlipX, RIGHT_OVER, 0.f, 0.f, false, true)
ROOK_FLIP_TRANSITION_IMPL(TransitionZoomFlipY, UP_OVER, 90.f, 90.f, true, true)
ROOK_FLIP_TRANSITION_IMPL(TransitionZoomFlipAngular, RIGHT_OVER, 45.f, -45.f, false, true)

#undef ROOK_FLIP_TRANSITION_IMPL

} // namespace rook
