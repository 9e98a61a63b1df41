/*
 * Tracks a view's place in the tree, its layout flag and its input state, and turns injected input
 * into the virtual callbacks that subclasses override. Touches pass a filter and update the list
 * of fingers still down before a callback runs; cancellation later reads that list.
 * First-responder changes post keyboard notifications, with frames sent as text that
 * keyboardFrameFromString reads back. The keyboard height is one value shared by the whole
 * process.
 */
#include "ios/View.h"

#include <algorithm>
#include <cstdio>

#include "ios/NotificationCenter.h"
#include "ios/Window.h"

namespace ios {

const char* const kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
const char* const kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
const char* const kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

namespace {

float s_keyboardHeight = 0;
constexpr float kKeyboardAnimationDuration = 0.25f;

std::string frameText(const Rect& r)
{
    // A float printed with %g takes at most 12 characters, so four of them fit with their spaces.
    // Six significant digits are kept: 1234.567 becomes 1234.57.
    char buf[96];
    snprintf(buf, sizeof buf, "%g %g %g %g", r.x, r.y, r.width, r.height);
    return buf;
}

// The keyboard slides in from below the screen (show) or back out (hide).
void postKeyboardChange(bool show)
{
    const Rect screen = Screen::main().bounds();
    // On a 320 by 480 screen with a keyboard height of 216, hidden is "0 480 320 216" and shown is
    // "0 264 320 216"; with height 0 both frames are equal.
    const Rect hidden{0, screen.height, screen.width, s_keyboardHeight};
    const Rect shown{0, screen.height - s_keyboardHeight, screen.width, s_keyboardHeight};
    Notification n;
    n.userInfo[kKeyboardFrameBeginUserInfoKey] = frameText(show ? hidden : shown);
    n.userInfo[kKeyboardFrameEndUserInfoKey] = frameText(show ? shown : hidden);
    n.userInfo[kKeyboardAnimationDurationUserInfoKey] = std::to_string(kKeyboardAnimationDuration);
    auto& center = NotificationCenter::defaultCenter();
    n.name = show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification;
    center.post(n);
    n.name = show ? kKeyboardDidShowNotification : kKeyboardDidHideNotification;
    center.post(n);
}

} // namespace

Rect keyboardFrameFromString(const std::string& text)
{
    Rect r;
    // Fields read before a bad one are already stored in r, so a short text such as "0 264" has to
    // return a fresh rectangle instead.
    if (sscanf(text.c_str(), "%f %f %f %f", &r.x, &r.y, &r.width, &r.height) != 4)
        return Rect{};
    return r;
}

void View::setSoftwareKeyboardHeight(float height) { s_keyboardHeight = height < 0 ? 0 : height; }

View::View(const Rect& frame) : _frame(frame) {}

View::~View()
{
    // Otherwise the superview or window would keep a pointer to a destroyed view. The subviews
    // live on and only lose their link back.
    removeFromSuperview();
    for (View* sub : _subviews)
        sub->_superview = nullptr;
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
    if (_superview) {
        auto& list = _superview->_subviews;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        _superview = nullptr;
    }
}

void View::addSubview(View* view)
{
    if (view == nullptr || view == this)
        return;
    // Leaving the old place first keeps a view in at most one list; a view added again to the same
    // superview moves to the front.
    view->removeFromSuperview();
    view->_superview = this;
    _subviews.push_back(view);
}

void View::sendSubviewToBack(View* view)
{
    auto it = std::find(_subviews.begin(), _subviews.end(), view);
    if (it == _subviews.end())
        return;
    _subviews.erase(it);
    _subviews.insert(_subviews.begin(), view);
}

void View::layoutIfNeeded()
{
    if (!_needsLayout)
        return;
    // Cleared before the call, so a setNeedsLayout made inside layoutSubviews survives and asks
    // for another pass.
    _needsLayout = false;
    layoutSubviews();
}

bool View::becomeFirstResponder()
{
    if (_firstResponder)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Set before posting, so an observer sees the new state and a nested call returns true without
    // posting again.
    _firstResponder = true;
    postKeyboardChange(true);
    return true;
}

bool View::resignFirstResponder()
{
    if (!_firstResponder)
        return true;
    _firstResponder = false;
    postKeyboardChange(false);
    return true;
}

void View::cancelInjectedTouches()
{
    if (_touchesDown.empty())
        return;
    // The fingers move to a local list and the state is emptied before the callbacks, so a
    // callback that cancels again finds nothing left to report.
    const std::vector<TouchPoint> down = std::move(_touchesDown);
    _touchesDown.clear();
    _singleTouchDown = false;
    // The system hands a view at most ten touches per callback.
    constexpr size_t kPerCallback = 10;
    for (size_t first = 0; first < down.size(); first += kPerCallback) {
        const size_t end = std::min(down.size(), first + kPerCallback);
        touchesCancelled(std::vector<TouchPoint>(down.begin() + static_cast<long>(first),
                                                 down.begin() + static_cast<long>(end)));
    }
}

void View::injectTouches(TouchPhase phase, const std::vector<TouchPoint>& touches)
{
    std::vector<TouchPoint> delivered;
    if (_multipleTouch) {
        delivered = touches;
    } else {
        // The first finger to begin holds the view until it ends or is cancelled. If fingers 5 and
        // 6 begin together, 5 is delivered and 6 is dropped; later moves of 6 stay dropped even
        // after 5 has lifted.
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
    // Updated before the callback, so a cancel made inside touchesEnded does not report the lifted
    // finger again. Moves overwrite the stored position, which is the one cancellation reports.
    for (const TouchPoint& t : delivered) {
        auto down = std::find_if(_touchesDown.begin(), _touchesDown.end(),
                                 [&t](const TouchPoint& d) { return d.id == t.id; });
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            if (down != _touchesDown.end())
                _touchesDown.erase(down);
        } else if (down != _touchesDown.end()) {
            *down = t;
        } else if (phase == TouchPhase::Began) {
            _touchesDown.push_back(t);
        }
    }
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
    // Unlike text and deletions, keys are passed on whether or not the view is first responder.
    if (down)
        keyDown(keySym);
    else
        keyUp(keySym);
}

} // namespace ios
