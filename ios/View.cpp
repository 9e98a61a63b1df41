#include "ios/View.h"

#include "ios/Window.h"

namespace ios {

View::View(const Rect& frame) : _frame(frame) {}

View::~View()
{
    if (_window)
        _window->setRootView(nullptr);
}

void View::setFrame(const Rect& frame)
{
    if (frame.width != _frame.width || frame.height != _frame.height)
        _needsLayout = true;
    _frame = frame;
}

void View::setContentScaleFactor(float scale)
{
    if (scale != _contentScale)
        _needsLayout = true;
    _contentScale = scale;
}

void View::removeFromSuperview()
{
    if (_window)
        _window->setRootView(nullptr);
}

void View::layoutIfNeeded()
{
    if (!_needsLayout)
        return;
    _needsLayout = false;
    layoutSubviews();
}

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    _firstResponder = true;
    return true;
}

bool View::resignFirstResponder()
{
    _firstResponder = false;
    return true;
}

void View::injectTouches(TouchPhase phase, const std::vector<TouchPoint>& touches)
{
    std::vector<TouchPoint> delivered;
    if (_multipleTouch) {
        delivered = touches;
    } else {
        for (const TouchPoint& t : touches) {
            if (phase == TouchPhase::Began) {
                if (_singleTouchDown)
                    continue;
                _singleTouchDown = true;
                _singleTouch = t.id;
                delivered.push_back(t);
                continue;
            }
            if (!_singleTouchDown || t.id != _singleTouch)
                continue;
            delivered.push_back(t);
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                _singleTouchDown = false;
        }
    }
    if (delivered.empty())
        return;
    switch (phase) {
    case TouchPhase::Began: touchesBegan(delivered); break;
    case TouchPhase::Moved: touchesMoved(delivered); break;
    case TouchPhase::Ended: touchesEnded(delivered); break;
    case TouchPhase::Cancelled: touchesCancelled(delivered); break;
    }
}

bool View::injectText(const std::string& utf8)
{
    if (!_firstResponder)
        return false;
    insertText(utf8);
    return true;
}

bool View::injectDeleteBackward()
{
    if (!_firstResponder)
        return false;
    deleteBackward();
    return true;
}

void View::injectKey(int keySym, bool down)
{
    if (down)
        keyDown(keySym);
    else
        keyUp(keySym);
}

} // namespace ios
