// An object that can receive text from the on-screen keyboard (text fields, edit boxes).
// Every delegate is known to the IME dispatcher for as long as it exists; at most one is
// attached to the keyboard at a time. A delegate that wants the keyboard overrides at least
// canAttachWithIME and canDetachWithIME.
#pragma once

#include <cstddef>
#include <string>

#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/Geometry.h"

namespace rook {

// The keyboard's frame before and after its animation (design points, origin bottom left)
// and the animation's duration in seconds.
struct KeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Asks the dispatcher to attach / detach this delegate.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    IMEDelegate();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // UTF-8 text; len counts bytes.
    virtual void insertText(const char* text, size_t len) {}
    virtual void deleteBackward() {}
    virtual void controlKey(EventKeyboard::KeyCode keyCode) {}
    virtual const std::string& getContentText();

    virtual void keyboardWillShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(KeyboardNotificationInfo& info) {}
};

} // namespace rook
