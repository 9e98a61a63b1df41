/*
 * Maps design-resolution points to screen pixels and turns platform touches into engine events.
 * updateDesignResolution derives the scales and the viewport rectangle from the frame size, design
 * size and policy; viewport, scissor and touch code then convert with them, so both sizes must be
 * set first. Touches live in process-wide slots from began until ended or cancelled. Scenes are
 * drawn directly or through a VR renderer that the view owns.
 */
#include "rook/platform-ios/GLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"
#include "rook/foundation/Truncate.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"

namespace rook {

namespace {

// Touch slots, one set for the whole process: a Touch per finger from began to ended, its
// engine id being its slot index, so the lowest free id goes to the next new finger.
constexpr int kMaxTouches = 15;
// These three change together: a finger in progress has its bit set, its Touch stored at that
// index and its platform id mapped to the index. Updating one alone would leak a slot or lose a
// touch.
Touch* g_touches[kMaxTouches] = {};
unsigned int g_indexBitsUsed = 0;
std::map<intptr_t, int> g_touchIdReorderMap;

int getUnUsedIndex()
{
    for (int i = 0; i < kMaxTouches; ++i) {
        // With bits 1011 in use, index 2 is the first free one, and the mask becomes 1111.
        if (!(g_indexBitsUsed & (1u << i))) {
            g_indexBitsUsed |= (1u << i);
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    // Shifting by a negative or too large index would be undefined or clear a bit outside the
    // slots.
    if (index < 0 || index >= kMaxTouches)
        return;
    g_indexBitsUsed &= ~(1u << index);
}

void dispatchTouches(EventTouch& event)
{
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
}

} // namespace

GLContextAttrs GLView::_glContextAttrs = {8, 8, 8, 8, 24, 8, 0};

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs) { _glContextAttrs = glContextAttrs; }

GLContextAttrs GLView::getGLContextAttrs() { return _glContextAttrs; }

GLView::GLView() = default;

// Cleans up and deletes the VR renderer if one is set.
GLView::~GLView() { setVR(nullptr); }

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    // Until a design size is set, the frame size stands in for it, giving one point per pixel once
    // the scales are computed. The scales are not recomputed here.
    if (std::fabs(_designResolutionSize.width) < FLT_EPSILON &&
        std::fabs(_designResolutionSize.height) < FLT_EPSILON)
        _designResolutionSize = _screenSize;
}

void GLView::updateDesignResolution()
{
    // A zero size would lead to a division by zero, so the previous scales and viewport are kept.
    if (_screenSize.width <= 0 || _screenSize.height <= 0 || _designResolutionSize.width <= 0 ||
        _designResolutionSize.height <= 0)
        return;

    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    // For a 1200x800 screen and a 400x400 design the raw scales are 3 and 2. COVER takes 3, for a
    // 1200x1200 viewport that overflows the screen; CONTAIN takes 2, for an 800x800 viewport with
    // bars at the sides. Other policies without a case keep both scales and stretch the picture.
    switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::CONTAIN:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::MATCH_HEIGHT:
        _scaleX = _scaleY;
        // The stored design width itself changes, here from 400 to ceil(1200 / 2) = 600, so later
        // reads of the design size see the new value.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::MATCH_WIDTH:
        _scaleY = _scaleX;
        // Here the height becomes ceil(800 / 3) = 267. Rounding up makes the viewport 801 pixels
        // high, so it covers the screen without a gap.
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break;
    }

    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    // Centres the viewport. The origin is negative on an axis that overflows: COVER in the example
    // gives y = (800 - 1200) / 2 = -200, and CONTAIN gives x = 200.
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2,
                          viewPortW, viewPortH);

    Director* director = Director::getInstance();
    // The policy may have changed the design size above, so the director receives it only now,
    // before its projection is set again.
    director->_winSizeInPoints = getDesignResolutionSize();
    director->_isStatusLabelUpdated = true;
    director->setProjection(director->getProjection());

    // Drawing outside a scene (the statistics) needs a viewport too.
    glViewport(0, 0, static_cast<GLsizei>(_screenSize.width), static_cast<GLsizei>(_screenSize.height));
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // A zero width or height leaves the earlier size and policy untouched.
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = policy;
    updateDesignResolution();
}

Size GLView::getVisibleSize() const
{
    // Only COVER pushes part of the design area off screen. In the example 400 x 266.7 points
    // remain visible, starting at y = (400 - 266.7) / 2 = 66.7.
    if (_resolutionPolicy == ResolutionPolicy::COVER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::COVER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const
{
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

// No insets are taken off here: the safe area equals the visible area.
Rect GLView::getSafeAreaRect() const { return getVisibleRect(); }

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    experimental::Viewport vp;
    // Positions are scaled and then shifted by the viewport origin, while sizes are only scaled.
    // With CONTAIN in the example, x = 10 becomes 10 * 2 + 200 = 220.
    vp._left = x * _scaleX + _viewPortRect.origin.x;
    vp._bottom = y * _scaleY + _viewPortRect.origin.y;
    vp._width = w * _scaleX;
    vp._height = h * _scaleY;
    Camera::setDefaultViewport(vp);
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    // glScissor takes whole pixels, so fractions are lost and getScissorRect may return slightly
    // different values from those passed in.
    glScissor(truncateToInt(x * _scaleX + _viewPortRect.origin.x), truncateToInt(y * _scaleY + _viewPortRect.origin.y),
              truncateToInt(w * _scaleX), truncateToInt(h * _scaleY));
}

bool GLView::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getScissorRect() const
{
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    // Reverses setScissorInPoints: the origin is subtracted before dividing, so pixel 220 gives
    // (220 - 200) / 2 = 10 again.
    return Rect((params[0] - _viewPortRect.origin.x) / _scaleX, (params[1] - _viewPortRect.origin.y) / _scaleY,
                params[2] / _scaleX, params[3] / _scaleY);
}

void GLView::platformTouchesBegan(int num, intptr_t ids[], float xs[], float ys[])
{
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        // A finger already being tracked keeps its slot and Touch; a second began for it is
        // ignored.
        if (g_touchIdReorderMap.count(id))
            continue;
        const int unusedIndex = getUnUsedIndex();
        if (unusedIndex == -1)
            continue;   // every slot taken: this finger is never seen
        // The Touch made here lives until handleTouchesFinished releases it.
        Touch* touch = g_touches[unusedIndex] = new Touch();
        touch->setTouchInfo(unusedIndex, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY, 0.0f, 0.0f);
        g_touchIdReorderMap.emplace(id, unusedIndex);
        touches.push_back(touch);
    }
    // When no finger was accepted, no event is sent.
    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouches(touchEvent);
}

void GLView::platformTouchesMoved(int num, intptr_t ids[], float xs[], float ys[])
{
    // Null force arrays make the longer overload report a force of 0 for each touch.
    platformTouchesMoved(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::platformTouchesMoved(int num, intptr_t ids[], float xs[], float ys[], float fs[], float ms[])
{
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        const float force = fs ? fs[i] : 0.0f;
        const float maxForce = ms ? ms[i] : 0.0f;
        auto it = g_touchIdReorderMap.find(ids[i]);
        // Covers fingers that got no slot when they began, as well as those already finished.
        if (it == g_touchIdReorderMap.end())
            continue;
        Touch* touch = g_touches[it->second];
        if (!touch)
            continue;
        touch->setTouchInfo(it->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY, force, maxForce);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouches(touchEvent);
}

// Shared end of the ended and cancelled paths; code is the EventCode to send, as an int.
void GLView::handleTouchesFinished(int code, int num, intptr_t ids[], float xs[], float ys[])
{
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = g_touchIdReorderMap.find(ids[i]);
        if (it == g_touchIdReorderMap.end())
            continue;
        const int index = it->second;
        Touch* touch = g_touches[index];
        if (touch) {
            touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                                (ys[i] - _viewPortRect.origin.y) / _scaleY, 0.0f, 0.0f);
            touches.push_back(touch);
        }
        // The slot is freed before the event goes out, so a listener calling getAllTouches no
        // longer sees this finger, and its index can be given to a new one. The local vector keeps
        // the Touch reachable until then.
        g_touches[index] = nullptr;
        removeUsedIndexBit(index);
        g_touchIdReorderMap.erase(it);
    }
    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(static_cast<EventTouch::EventCode>(code));
    dispatchTouches(touchEvent);
    // Released only after dispatch, because the listeners still read these touches.
    for (Touch* touch : touches)
        touch->release();
}

void GLView::platformTouchesEnded(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesFinished(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::platformTouchesCancelled(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesFinished(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

std::vector<Touch*> GLView::getAllTouches() const
{
    std::vector<Touch*> out;
    // The result is in slot order, which need not be the order in which the fingers came down.
    for (int i = 0; i < kMaxTouches; ++i)
        if ((g_indexBitsUsed & (1u << i)) && g_touches[i])
            out.push_back(g_touches[i]);
    return out;
}

void GLView::renderScene(Scene* scene, Renderer* renderer)
{
    if (_vrImpl) {
        _vrImpl->render(scene, renderer);
    } else {
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }
}

void GLView::setVR(VRIRenderer* vrRenderer)
{
    // Setting the current renderer again must do nothing, or the code below would delete the
    // object it is about to install.
    if (_vrImpl == vrRenderer)
        return;
    if (_vrImpl) {
        _vrImpl->cleanup();
        // The view owns the renderer it was given, so that must come from new and must not be
        // deleted by the caller.
        delete _vrImpl;
    }
    if (vrRenderer)
        vrRenderer->setup(this);
    _vrImpl = vrRenderer;
}

} // namespace rook
