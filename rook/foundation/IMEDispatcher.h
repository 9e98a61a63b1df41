// Routes the on-screen keyboard's text to the one attached IME delegate, and its show and
// hide notifications to every delegate. Engine thread only.
#pragma once

#include <cstddef>
#include <list>

#include "rook/foundation/IMEDelegate.h"

namespace rook {

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // Newest first; a null or already listed delegate is ignored.
    void addDelegate(IMEDelegate* delegate);
    // Forgets the delegate; if it was attached, no delegate is attached afterwards (no
    // didDetachWithIME call).
    void removeDelegate(IMEDelegate* delegate);

    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    // To the attached delegate, if any; an empty text is not delivered.
    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();

    // To every delegate, newest first, attached or not.
    void dispatchKeyboardWillShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(KeyboardNotificationInfo& info);

private:
    IMEDispatcher();
    ~IMEDispatcher();

    template <typename Fn>
    void forEachDelegate(Fn fn);

    std::list<IMEDelegate*> _delegates;
    IMEDelegate* _delegateWithIme = nullptr;
};

} // namespace rook
