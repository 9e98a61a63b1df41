// Stand-in for a view: a rectangle on screen that receives touches and keyboard input.
//
// On iOS a view has a frame in points, a content scale, a window it is shown in, a layout
// pass, and is a responder: the system calls its touch callbacks, and while it is the first
// responder (the keyboard is up) the keyboard sends it text and deletions. Here the same
// callbacks are virtual functions that subclasses override; the "system" that calls them is
// the window's event pump (mouse and keyboard of an X11 window) or a test through the
// `inject...` functions. Touch positions are in the view's points, like a touch's location in
// its view. The keyboard: a view that becomes first responder brings it up, resigning takes
// it down, and each change posts the system's keyboard notifications (will/did show/hide) with
// the keyboard's frames before and after in screen points (userInfo keys below, values
// "x y width height"). Keys come from the hardware keyboard, so the on-screen keyboard is 0
// points high unless a test sets a height. A view may hold subviews (native views placed over
// the GL view): they are kept in order with their frame, hidden flag, alpha and opacity, but
// the stand-in draws none of them and delivers no input to them. Left out: gesture
// recognizers, animations, hit testing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ios/Screen.h"

namespace ios {

class Window;

struct TouchPoint {
    intptr_t id = 0;      // stable for one finger from began to ended (the touch object)
    float x = 0, y = 0;   // in the view's points, origin top left, y downwards
    float force = 0;
    float maxForce = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

extern const char* const kKeyboardWillShowNotification;
extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidHideNotification;
extern const char* const kKeyboardFrameBeginUserInfoKey;
extern const char* const kKeyboardFrameEndUserInfoKey;
extern const char* const kKeyboardAnimationDurationUserInfoKey;

// Parses a "x y width height" frame of the keyboard notifications (zero rect when malformed).
Rect keyboardFrameFromString(const std::string& text);

class View {
public:
    explicit View(const Rect& frame);
    virtual ~View();

    const Rect& frame() const { return _frame; }
    // Changing the size asks for a new layout.
    void setFrame(const Rect& frame);
    Rect bounds() const { return Rect{0, 0, _frame.width, _frame.height}; }
    float contentScaleFactor() const { return _contentScale; }
    void setContentScaleFactor(float scale);

    Window* window() const { return _window; }
    // Detaches the view from its window, or from its superview.
    void removeFromSuperview();

    // Subviews, back to front; not owned (a view leaving its superview, or destroyed, is
    // removed from the list). Adding a view that has another superview moves it.
    void addSubview(View* view);
    View* superview() const { return _superview; }
    const std::vector<View*>& subviews() const { return _subviews; }
    void sendSubviewToBack(View* view);

    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }
    float alpha() const { return _alpha; }
    void setAlpha(float alpha) { _alpha = alpha; }
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    // Whether touches reach the view (true unless set).
    bool isUserInteractionEnabled() const { return _userInteraction; }
    void setUserInteractionEnabled(bool enabled) { _userInteraction = enabled; }

    bool isMultipleTouchEnabled() const { return _multipleTouch; }
    void setMultipleTouchEnabled(bool enabled) { _multipleTouch = enabled; }

    // Layout: `setNeedsLayout` marks, `layoutIfNeeded` runs `layoutSubviews` once when marked.
    void setNeedsLayout() { _needsLayout = true; }
    bool needsLayout() const { return _needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Called after the view was placed in a window or removed from one.
    virtual void didMoveToWindow() {}

    // Responder chain (one level: the view itself).
    virtual bool canBecomeFirstResponder() { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }

    // Height in points of the on-screen keyboard that comes up with a first responder.
    static void setSoftwareKeyboardHeight(float height);

    // What the system calls. Subclasses override these.
    virtual void touchesBegan(const std::vector<TouchPoint>&) {}
    virtual void touchesMoved(const std::vector<TouchPoint>&) {}
    virtual void touchesEnded(const std::vector<TouchPoint>&) {}
    virtual void touchesCancelled(const std::vector<TouchPoint>&) {}
    virtual void insertText(const std::string&) {}
    virtual void deleteBackward() {}
    // Hardware key presses, by X11 key symbol.
    virtual void keyDown(int /*keySym*/) {}
    virtual void keyUp(int /*keySym*/) {}

    // Input injection, as the system would deliver it. Without multiple touch only the first
    // finger that is down reaches the view (as on iOS). Text and deletions reach the view only
    // while it is first responder (the keyboard is up); both return whether they were delivered.
    void injectTouches(TouchPhase phase, const std::vector<TouchPoint>& touches);
    // Cancels the injected fingers that are still down, where they were last, as the system
    // does when it takes a view's touches away (at most ten per callback).
    void cancelInjectedTouches();
    bool injectText(const std::string& utf8);
    bool injectDeleteBackward();
    void injectKey(int keySym, bool down);

private:
    friend class Window;
    Rect _frame;
    float _contentScale = 1;
    Window* _window = nullptr;
    View* _superview = nullptr;
    std::vector<View*> _subviews;
    bool _hidden = false;
    float _alpha = 1;
    bool _opaque = true;
    bool _userInteraction = true;
    bool _multipleTouch = false;
    bool _needsLayout = true;
    bool _firstResponder = false;
    intptr_t _singleTouch = 0;      // the finger tracked without multiple touch
    bool _singleTouchDown = false;
    std::vector<TouchPoint> _touchesDown; // injected and delivered, not yet ended
};

} // namespace ios
