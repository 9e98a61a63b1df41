/*
 * Implements timed property changes as actions that record start values and then write
 * interpolated values to a node. The create functions hand a configuring lambda to
 * createAutoreleased, and initWithDuration stores only the parameters. startWithTarget must run
 * before update, since it reads the node's present value and turns the parameters into a start and
 * a difference. update then computes start + difference * progress, so progress may go back or
 * overshoot, as easing does. The movers also keep the last position they wrote, to notice outside
 * moves. clone and reverse build unstarted actions from the stored parameters, never from running
 * state.
 */
#include "rook/scene/actions/PropertyActions.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Truncate.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rook {

namespace {

// An angle difference turned into the shorter way round.
float shortestTurn(float diff)
{
    // At most one turn is taken off: 270 becomes -90, while 720 becomes 360 and stays there.
    // Exactly 180 or -180 is left alone, so a half turn keeps the direction its sign gives.
    if (diff > 180.f)
        diff -= 360.f;
    // The mirror case: -200 becomes 160. A value lowered by the test above is greater than -180,
    // so the two corrections never undo each other.
    if (diff < -180.f)
        diff += 360.f;
    return diff;
}

// from + (to - from) * t written the way the colour and opacity actions need it: the signed
// difference scaled, truncated toward zero, then cut to its low byte; from and the difference
// as floats (a fade keeps them so). A progress far past the ends (an extreme easing or span
// of a file's keyframes) saturates at the ends of int first, and one that is not a number
// gives 0, so that the conversion never overflows.
uint8_t lerpLevel(float from, float delta, float t) { return truncateToLowBits<uint8_t>(delta * t + from); }

uint8_t lerpByte(int from, int delta, float t)
{
    // From 200 with a delta of -150, progress 0.5 gives 125. The delta must be signed, or a
    // falling channel could not be expressed.
    return lerpLevel(static_cast<float>(from), static_cast<float>(delta), t);
}

float bezierAt(float a, float b, float c, float d, float t)
{
    // The cubic Bézier polynomial for one coordinate: a at t = 0, d at t = 1, with b and c pulling
    // the curve between them. For 0, 0, 100, 100 at t = 0.25 it gives 14.0625 + 1.5625 = 15.625,
    // so equal steps of t are not equal distances.
    return (std::pow(1.f - t, 3.f) * a + 3.f * t * std::pow(1.f - t, 2.f) * b +
            3.f * std::pow(t, 2.f) * (1.f - t) * c) +
           std::pow(t, 3.f) * d;
}

} // namespace

// ---------------------------------------------------------------------------
// RotateTo

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    return create(duration, dstAngle, dstAngle);
}

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY)
{
    return createAutoreleased<RotateTo>(
        [&](RotateTo* a) { return a->initWithDuration(duration, dstAngleX, dstAngleY); });
}

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D)
{
    return createAutoreleased<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, dstAngle3D); });
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY)
{
    ActionInterval::initWithDuration(duration);
    // x and y hold the angles of the two skew axes in this mode, not rotations about the x and y
    // axes; z is unused and kept at 0.
    _dstAngle = Vec3(dstAngleX, dstAngleY, 0.f);
    _is3D = false;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& dstAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = dstAngle3D;
    _is3D = true;
    return true;
}

RotateTo* RotateTo::clone() const
{
    // The overload picks the mode: passing the Vec3 for a flat rotation would set _is3D in the
    // copy and make it drive setRotation3D instead.
    return _is3D ? RotateTo::create(_duration, _dstAngle) : RotateTo::create(_duration, _dstAngle.x, _dstAngle.y);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D) {
        _startAngle = target->getRotation3D();
    } else {
        _startAngle.x = target->getRotationSkewX();
        _startAngle.y = target->getRotationSkewY();
        _startAngle.z = 0.f;
    }
    // fmod keeps the sign and drops whole turns, so 730 becomes 10 and -730 becomes -10. Without
    // it a node that had spun many times would unwind all of its turns, as shortestTurn removes
    // only one.
    _startAngle.x = std::fmod(_startAngle.x, 360.f);
    _startAngle.y = std::fmod(_startAngle.y, 360.f);
    _startAngle.z = std::fmod(_startAngle.z, 360.f);
    // From 350 to 10 the difference is -340, which becomes 20, so the node turns forward and ends
    // at 370. The final value can thus differ from _dstAngle by whole turns while showing the same
    // orientation.
    _diffAngle.x = shortestTurn(_dstAngle.x - _startAngle.x);
    _diffAngle.y = shortestTurn(_dstAngle.y - _startAngle.y);
    _diffAngle.z = shortestTurn(_dstAngle.z - _startAngle.z);
}

namespace {

// Writes start + diff * t as one rotation when both axes agree, else as the two skew angles.
void applyRotation(Node* target, bool is3D, const Vec3& start, const Vec3& diff, float t)
{
    // The angles come from start and diff on each call, not from the node, so rounding does not
    // build up, but a rotation set by other code during the action is overwritten.
    if (is3D) {
        target->setRotation3D(Vec3(start.x + diff.x * t, start.y + diff.y * t, start.z + diff.z * t));
    } else if (start.x == start.y && diff.x == diff.y) {
        // The comparison is exact and needs both start and diff to agree: equal starts with diffs
        // of 90 and 45 part after the first moment, and one angle could not describe them.
        target->setRotation(start.x + diff.x * t);
    } else {
        target->setRotationSkewX(start.x + diff.x * t);
        target->setRotationSkewY(start.y + diff.y * t);
    }
}

} // namespace

void RotateTo::update(float time)
{
    if (_target)
        applyRotation(_target, _is3D, _startAngle, _diffAngle, time);
}

// ---------------------------------------------------------------------------
// RotateBy

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return create(duration, deltaAngle, deltaAngle);
}

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    return createAutoreleased<RotateBy>(
        [&](RotateBy* a) { return a->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y); });
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D)
{
    return createAutoreleased<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, deltaAngle3D); });
}

bool RotateBy::initWithDuration(float duration, float deltaAngle)
{
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = Vec3(deltaAngleZ_X, deltaAngleZ_Y, 0.f);
    _is3D = false;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? RotateBy::create(_duration, _deltaAngle) : RotateBy::create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const
{
    // Reversing needs no start value, because the new action reads its own start when it runs. The
    // mode is carried over by the choice of overload, as in clone.
    if (_is3D)
        return RotateBy::create(_duration, Vec3(-_deltaAngle.x, -_deltaAngle.y, -_deltaAngle.z));
    return RotateBy::create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // The delta is applied in full, with no shortest way round: 720 turns the node twice. The
    // start needs no reduction either, since no difference is taken from it.
    if (_is3D)
        _startAngle = target->getRotation3D();
    else
        _startAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.f);
}

void RotateBy::update(float time)
{
    if (_target)
        applyRotation(_target, _is3D, _startAngle, _deltaAngle, time);
}

// ---------------------------------------------------------------------------
// MoveBy and MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    return create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.f));
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition)
{
    return createAutoreleased<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, deltaPosition); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    return initWithDuration(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.f));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return MoveBy::create(_duration, Vec3(-_positionDelta.x, -_positionDelta.y, -_positionDelta.z));
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // typeid compares the exact dynamic class, so a subclass of Node gives null here even if it
    // leaves the position accessors alone. The pointer is renewed on each start, including a start
    // with a null target.
    _plainNodeTarget = target && typeid(*target) == typeid(Node) ? target : nullptr;
    // Both positions begin equal, so the first update sees no outside movement unless something
    // moves the node between the start and that update.
    if (target)
        _previousPosition = _startPosition = target->getPosition3D();
}

// The move of next frame's position: what others moved the target by since the last frame is
// added to the start, so that several moves of one node add up.
template <bool plain>
inline void MoveBy::moveTarget(float t)
{
#if defined(__SSE__)
    // The template argument is a constant, so each instantiation keeps one way of reaching the
    // node. The qualified Node:: call bypasses virtual dispatch, which is right only for a target
    // whose class is exactly Node.
    if (plain) {
        // The same sums lane by lane: the move's three coordinates at once.
        const Vec3 c = _target->Node::getPosition3D();
        const __m128 current = _mm_setr_ps(c.x, c.y, c.z, 0.f);
        // current - previous is what others moved the node by, and adding it to the start carries
        // that shift into the rest of the move. The aligned loads need the 16-byte boundary that
        // Vec3Lanes guarantees.
        const __m128 start =
            _mm_add_ps(_mm_load_ps(&_startPosition.x), _mm_sub_ps(current, _mm_load_ps(&_previousPosition.x)));
        const __m128 next = _mm_add_ps(start, _mm_mul_ps(_mm_load_ps(&_positionDelta.x), _mm_set1_ps(t)));
        // Both stores write four floats, the last into the spare member. With a bare Vec3 they
        // would overwrite whatever follows it.
        _mm_store_ps(&_startPosition.x, start);
        _mm_store_ps(&_previousPosition.x, next);
        // Takes lanes 0, 1 and 2 out of the vector: the lowest directly, the second through a
        // shuffle, the third by moving the high half down. The fourth lane is dropped.
        _target->setPosition3DDirect(Vec3(_mm_cvtss_f32(next), _mm_cvtss_f32(_mm_shuffle_ps(next, next, 1)),
                                          _mm_cvtss_f32(_mm_movehl_ps(next, next))));
        return;
    }
#endif
    const Vec3 current = plain ? _target->Node::getPosition3D() : _target->getPosition3D();
    // Say the start is 100 and the delta 50. At t = 0.4 the node is put at 120; if other code then
    // moves it to 130, the update at t = 0.6 finds moved = 10, raises the start to 110 and writes
    // 110 + 30 = 140.
    const Vec3 moved = current - _previousPosition;
    _startPosition = _startPosition + moved;
    const Vec3 next = _startPosition + _positionDelta * t;
    if (plain)
        _target->setPosition3DDirect(next);
    else
        _target->setPosition3D(next);
    // Must hold exactly what was written to the node, or this action's own step would be taken for
    // an outside move next time and counted twice. If a subclass's setter alters the value, the
    // alteration counts as an outside move.
    _previousPosition = next;
}

void MoveBy::update(float t)
{
    // A target of a subclass (which may override the accessors), or one set after the start,
    // is asked through the virtual calls, out of this path.
    if (_target && _target == _plainNodeTarget)
        moveTarget<true>(t);
    else
        moveThroughAccessors(t);
}

__attribute__((noinline)) void MoveBy::moveThroughAccessors(float t)
{
    // A null target also arrives here, because update's fast path needs a non-null one, so this
    // test is what makes an update without a target do nothing.
    if (_target)
        moveTarget<false>(t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    return createAutoreleased<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    return initWithDuration(duration, Vec3(position.x, position.y, 0.f));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target)
{
    // The base start comes first and records the start position; only then is the absolute end
    // turned into the delta that MoveBy's update uses. The delta is not revised later, so a node
    // pushed by 10 during the move ends 10 past _endPosition.
    MoveBy::startWithTarget(target);
    if (target)
        _positionDelta = _endPosition - target->getPosition3D();
}

// ---------------------------------------------------------------------------
// SkewTo and SkewBy

SkewTo* SkewTo::create(float duration, float sx, float sy)
{
    return createAutoreleased<SkewTo>([&](SkewTo* a) { return a->initWithDuration(duration, sx, sy); });
}

bool SkewTo::initWithDuration(float duration, float sx, float sy)
{
    ActionInterval::initWithDuration(duration);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const
{
    return SkewTo::create(_duration, _endSkewX, _endSkewY);
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startSkewX = std::fmod(target->getSkewX(), 180.f);
    // The shorter way round is taken, so a start of 170 aimed at -170 goes up by 20 rather than
    // down by 340. SkewBy replaces this difference with its own after the base start.
    _deltaX = shortestTurn(_endSkewX - _startSkewX);
    _startSkewY = std::fmod(target->getSkewY(), 360.f);
    _deltaY = shortestTurn(_endSkewY - _startSkewY);
}

void SkewTo::update(float t)
{
    if (!_target)
        return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY)
{
    return createAutoreleased<SkewBy>(
        [&](SkewBy* a) { return a->initWithDuration(duration, deltaSkewX, deltaSkewY); });
}

bool SkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY)
{
    SkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
    // The deltas are kept apart from _endSkewX and _endSkewY, which startWithTarget overwrites
    // with absolute angles. clone and reverse read these copies, so they work before and after a
    // run.
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const
{
    return SkewBy::create(_duration, _skewX, _skewY);
}

SkewBy* SkewBy::reverse() const
{
    return SkewBy::create(_duration, -_skewX, -_skewY);
}

void SkewBy::startWithTarget(Node* target)
{
    SkewTo::startWithTarget(target);
    // Replaces the shortest-way difference that SkewTo has just worked out, so a skew by 270 goes
    // the full 270 and not -90. The base call must come first, as it would otherwise overwrite
    // these values.
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// ---------------------------------------------------------------------------
// JumpBy and JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps)
{
    return createAutoreleased<JumpBy>(
        [&](JumpBy* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    // Checked before any field is written, so a refused call leaves the action as it was. Zero is
    // accepted and gives a straight move without hops.
    if (jumps < 0) {
        log("JumpBy::initWithDuration error: Number of jumps must be >= 0");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const
{
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const
{
    // The displacement is turned round but the height keeps its sign, so the way back arcs to the
    // same side as the way out.
    return JumpBy::create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPos = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!_target)
        return;
    // The fraction of the current hop that is done, starting again at 0 for each hop. With 2
    // jumps, t = 0.625 gives 1.25 and so 0.25: a quarter into the second hop.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.f);
    // 4 * frac * (1 - frac) is a parabola that is 0 at both ends of a hop and 1 in the middle, so
    // _height is the peak. A height of 100 gives 75 at frac 0.25. The straight-line rise is added
    // on top; at t = 1 frac is 0 and only the displacement remains.
    const float y = _height * 4.f * frac * (1.f - frac) + _delta.y * t;
    const float x = _delta.x * t;
    const Vec2 current = _target->getPosition();
    // Outside moves are folded into the start as in MoveBy, here in two dimensions. The hop itself
    // is not mistaken for one, since _previousPos includes it.
    _startPosition = _startPosition + (current - _previousPos);
    const Vec2 next = _startPosition + Vec2(x, y);
    _target->setPosition(next);
    _previousPos = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    return createAutoreleased<JumpTo>(
        [&](JumpTo* a) { return a->initWithDuration(duration, position, height, jumps); });
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    if (jumps < 0) {
        log("JumpTo::initWithDuration error:Number of jumps must be >= 0");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpTo* JumpTo::clone() const
{
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // Uses the _startPosition that the base start has just recorded, so the order matters.
    // _endPosition stays untouched, which lets a clone or a second start aim at the same point
    // from elsewhere.
    _delta = _endPosition - _startPosition;
}

// ---------------------------------------------------------------------------
// BezierBy and BezierTo

BezierBy* BezierBy::create(float t, const BezierConfig& c)
{
    return createAutoreleased<BezierBy>([&](BezierBy* a) { return a->initWithDuration(t, c); });
}

bool BezierBy::initWithDuration(float t, const BezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const
{
    return BezierBy::create(_duration, _config);
}

BezierBy* BezierBy::reverse() const
{
    BezierConfig r;
    // The same curve run backwards: the control points swap places and are measured from the old
    // end, which is the new start. With end (100, 0) and controls (20, 50) and (80, 50), the
    // result is end (-100, 0) with controls (-20, 50) and (-80, 50).
    r.endPosition = -_config.endPosition;
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float time)
{
    if (!_target)
        return;
    // The first point is 0 because the configuration is relative to the start; the start is added
    // below, after any outside move has been folded into it.
    const float x = bezierAt(0.f, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, time);
    const float y = bezierAt(0.f, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, time);
    const Vec2 current = _target->getPosition();
    _startPosition = _startPosition + (current - _previousPosition);
    const Vec2 next = _startPosition + Vec2(x, y);
    _target->setPosition(next);
    _previousPosition = next;
}

BezierTo* BezierTo::create(float t, const BezierConfig& c)
{
    return createAutoreleased<BezierTo>([&](BezierTo* a) { return a->initWithDuration(t, c); });
}

bool BezierTo::initWithDuration(float t, const BezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const
{
    return BezierTo::create(_duration, _toConfig);
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // _toConfig holds absolute points and _config the relative ones that BezierBy's update reads.
    // Keeping both lets the action start again from another place, and lets clone pass on the
    // absolute points.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ---------------------------------------------------------------------------
// ScaleTo and ScaleBy

ScaleTo* ScaleTo::create(float duration, float s)
{
    return create(duration, s, s, s);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    // The z scale is given a target of 1 and not left out: a node whose z scale is 3 is brought to
    // 1 along with the other two.
    return create(duration, sx, sy, 1.f);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    return createAutoreleased<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(duration, sx, sy, sz); });
}

bool ScaleTo::initWithDuration(float duration, float s)
{
    return initWithDuration(duration, s, s, s);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy)
{
    return initWithDuration(duration, sx, sy, 1.f);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // Differences toward absolute end values. ScaleBy runs this too and then replaces them,
    // because its _endScale fields hold factors.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    return create(duration, s, s, s);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    return create(duration, sx, sy, 1.f);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    return createAutoreleased<ScaleBy>([&](ScaleBy* a) { return a->initWithDuration(duration, sx, sy, sz); });
}

ScaleBy* ScaleBy::clone() const
{
    return ScaleBy::create(_duration, _endScaleX, _endScaleY, _endScaleZ);
}

ScaleBy* ScaleBy::reverse() const
{
    // The factors are inverted and not negated, since scaling multiplies: after a scale by 2, a
    // scale by 0.5 restores the size.
    return ScaleBy::create(_duration, 1.f / _endScaleX, 1.f / _endScaleY, 1.f / _endScaleZ);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // From a scale of 3 with a factor of 2 the difference becomes 3, so the node passes 4.5 at
    // halfway and ends at 6. The base start had read the factor as an end value and left -1, so
    // this must follow it.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// ---------------------------------------------------------------------------
// Blink

Blink* Blink::create(float duration, int blinks)
{
    return createAutoreleased<Blink>([&](Blink* a) { return a->initWithDuration(duration, blinks); });
}

bool Blink::initWithDuration(float duration, int blinks)
{
    if (blinks < 0) {
        log("Blink::initWithDuration error:blinks should be >= 0");
        return false;
    }
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }
// A blink run backwards is just another blink with the same count, so this returns the same thing
// as clone.
Blink* Blink::reverse() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _originalState = target->isVisible();
}

void Blink::update(float time)
{
    // Once the action is done the visibility is left alone, and stop puts back the state found at
    // the start.
    if (!_target || isDone())
        return;
    const float slice = 1.f / static_cast<float>(_times);
    // Each slice is one blink, hidden in its first half and visible in its second. With 4 blinks a
    // slice is 0.25: time 0.3 is 0.05 into the second slice, so hidden, and time 0.4 is 0.15 into
    // it, so visible.
    _target->setVisible(std::fmod(time, slice) > slice / 2.f);
}

void Blink::stop()
{
    // Restores the visibility before the base stop runs, while the target is still at hand.
    // Without this, an action stopped in a hidden half would leave the node invisible.
    if (_target)
        _target->setVisible(_originalState);
    ActionInterval::stop();
}

// ---------------------------------------------------------------------------
// Fades

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    return createAutoreleased<FadeTo>([&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return FadeTo::create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (!_target)
        return;
    // lerpByte, with the two opacities turned to floats only when they change.
    if (__builtin_expect(levelsKey() != _levelsKey, false))
        takeLevelsAndUpdate(time);
    else
        setLevel(time);
}

inline void FadeTo::setLevel(float time)
{
    _target->setOpacity(lerpLevel(_fromLevel, _levelSpan, time));
}

__attribute__((noinline)) void FadeTo::takeLevelsAndUpdate(float time)
{
    // The cached floats are valid only for the pair of opacities in the key, so the three are
    // renewed together. The initial key 0 stands for opacities 0 and 0, which the initial level
    // and span of 0 already match, so no separate first-time flag is needed.
    _levelsKey = levelsKey();
    _fromLevel = static_cast<float>(_fromOpacity);
    _levelSpan = static_cast<float>(static_cast<int>(_toOpacity) - static_cast<int>(_fromOpacity));
    setLevel(time);
}

FadeTo::~FadeTo()
{
    // Leaves the linked fade's list first, then clears the links of the fades pointing here, so no
    // pointer to this object remains on either side. A fade linked to itself removes its own entry
    // in the first step, so the loop does not meet it.
    setLink(nullptr);
    for (FadeTo* from : _linkedFrom)
        from->_reverseAction = nullptr;
}

void FadeTo::setLink(FadeTo* linked)
{
    if (_reverseAction == linked)
        return;
    if (_reverseAction) {
        auto& back = _reverseAction->_linkedFrom;
        // A link and its entry in the other fade's _linkedFrom exist together, so find must
        // succeed; erasing at end() would be undefined. The early return above keeps a repeated
        // link from adding a second entry.
        back.erase(std::find(back.begin(), back.end(), this));
    }
    _reverseAction = linked;
    if (linked)
        linked->_linkedFrom.push_back(this);
}

void FadeTo::startLinked(Node* target, uint8_t fallback)
{
    ActionInterval::startWithTarget(target);
    // Read at start and not when linking, because the linked fade learns its opacity only when it
    // runs; it should have started by now. A node at 40 faded in goes to 255, and the linked fade
    // out then aims at 40. This precedes the write to _fromOpacity, so a fade linked to itself
    // aims at its previous start.
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : fallback;
    if (target)
        _fromOpacity = target->getOpacity();
}

FadeIn* FadeIn::create(float d)
{
    return createAutoreleased<FadeIn>([d](FadeIn* a) { return a->initWithDuration(d, 255); });
}

FadeIn* FadeIn::clone() const
{
    // The link is not copied, so a clone of a linked fade aims at full opacity.
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* out = FadeOut::create(_duration);
    // The new fade points back at this one, and setLink also records it in this object's
    // _linkedFrom, which is why the const has to be cast away. If this fade is destroyed first,
    // the new one falls back to opacity 0.
    if (out)
        out->setReverseAction(const_cast<FadeIn*>(this));
    return out;
}

void FadeIn::startWithTarget(Node* target)
{
    // Sets the end opacity afresh on each start, so the 255 given at creation is only a
    // placeholder until then.
    startLinked(target, 255);
}

FadeOut* FadeOut::create(float d)
{
    return createAutoreleased<FadeOut>([d](FadeOut* a) { return a->initWithDuration(d, 0); });
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* in = FadeIn::create(_duration);
    if (in)
        in->setReverseAction(const_cast<FadeOut*>(this));
    return in;
}

void FadeOut::startWithTarget(Node* target)
{
    startLinked(target, 0);
}

// ---------------------------------------------------------------------------
// Tints

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    return createAutoreleased<TintTo>([&](TintTo* a) { return a->initWithDuration(duration, red, green, blue); });
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return TintTo::create(_duration, _to);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _from = target->getColor();
}

void TintTo::update(float time)
{
    if (!_target)
        return;
    // Each channel moves on its own by a signed difference, so red can fall from 200 to 50 while
    // blue rises. The start colour is fixed at the start, so a colour set by other code meanwhile
    // is overwritten.
    _target->setColor(Color3B(lerpByte(_from.r, int(_to.r) - int(_from.r), time),
                              lerpByte(_from.g, int(_to.g) - int(_from.g), time),
                              lerpByte(_from.b, int(_to.b) - int(_from.b), time)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    return createAutoreleased<TintBy>(
        [&](TintBy* a) { return a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue); });
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const
{
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const
{
    // Negating an int16_t yields an int, hence the casts back to the parameter type.
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time)
{
    if (!_target)
        return;
    // The sum is not clamped to 0 to 255: a channel at 250 with a delta of 20 ends at 270, whose
    // low byte is 14. Reversing from 14 by -20 gives -6, whose low byte is 250 again.
    _target->setColor(Color3B(lerpByte(_fromR, _deltaR, time), lerpByte(_fromG, _deltaG, time),
                              lerpByte(_fromB, _deltaB, time)));
}

} // namespace rook
