/*
 * Keeps the list of living IME delegates and the one among them that holds the keyboard. Delegates
 * list themselves on construction and unlist themselves on destruction, so the raw pointers stay
 * valid without ownership. Attaching and detaching first ask the delegates concerned, then change
 * _delegateWithIme, then notify. Text goes to the attached delegate alone, while keyboard
 * notifications walk the whole list.
 */
#include "rook/foundation/IMEDispatcher.h"

#include <algorithm>

namespace rook {

namespace {
// getContentText returns a reference, so its default needs a string that outlives the call.
const std::string kEmptyText;
}

// ---------------------------------------------------------------------------
// IMEDelegate

IMEDelegate::IMEDelegate()
{
    // Only the address is stored here; the derived part is not yet constructed, so no virtual
    // method may be called on it.
    IMEDispatcher::getInstance()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    // The derived part is already gone, which is why removal compares pointers and sends no
    // didDetachWithIME.
    IMEDispatcher::getInstance()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::getInstance()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::getInstance()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    return kEmptyText;
}

// ---------------------------------------------------------------------------
// IMEDispatcher

IMEDispatcher::IMEDispatcher() = default;

IMEDispatcher::~IMEDispatcher() = default;

IMEDispatcher* IMEDispatcher::getInstance()
{
    // Made on first use (thread-safe initialisation) and never destroyed: delegates remove
    // themselves as they go, and at exit some go only after every static has been destroyed
    // (the autorelease pool is drained by the application object, the last of them).
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end())
        return;
    _delegates.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (delegate == nullptr)
        return;
    auto it = std::find(_delegates.begin(), _delegates.end(), delegate);
    if (it == _delegates.end())
        return;
    if (_delegateWithIme == delegate)
        _delegateWithIme = nullptr;
    _delegates.erase(it);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (delegate == nullptr)
        return false;
    // Only the address is compared, so an unlisted pointer is refused without being dereferenced.
    if (std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end())
        return false;

    if (_delegateWithIme) {
        // Attaching again succeeds without asking or notifying the delegate a second time.
        if (_delegateWithIme == delegate)
            return true;
        // Both must agree before anything changes; if either refuses, the old delegate keeps the
        // keyboard.
        if (!_delegateWithIme->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        IMEDelegate* oldDelegate = _delegateWithIme;
        // Cleared before the callback, so the old delegate sees itself detached, and a detach call
        // from inside it returns false.
        _delegateWithIme = nullptr;
        oldDelegate->didDetachWithIME();

        _delegateWithIme = delegate;
        delegate->didAttachWithIME();
        return true;
    }

    if (!delegate->canAttachWithIME())
        return false;
    _delegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (delegate == nullptr || _delegateWithIme != delegate)
        return false;
    if (!delegate->canDetachWithIME())
        return false;
    // State is settled before the callback and not touched after it, so a delegate attached from
    // inside didDetachWithIME stays attached.
    _delegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len)
{
    if (text == nullptr || len == 0 || _delegateWithIme == nullptr)
        return;
    _delegateWithIme->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_delegateWithIme)
        _delegateWithIme->deleteBackward();
}

template <typename Fn>
void IMEDispatcher::forEachDelegate(Fn fn)
{
    // A delegate may go away while it is told (its handler can destroy it or another one):
    // walk a copy and skip those that are no longer listed.
    const std::list<IMEDelegate*> delegates = _delegates;
    for (IMEDelegate* delegate : delegates) {
        // The live list is searched again before each call, as the previous handler may have
        // changed it. Delegates added during the walk are not in the copy and miss this
        // notification.
        if (std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end())
            fn(delegate);
    }
}

void IMEDispatcher::dispatchKeyboardWillShow(KeyboardNotificationInfo& info)
{
    // All delegates share one info object, so a change made by one is seen by those told after it.
    forEachDelegate([&](IMEDelegate* d) { d->keyboardWillShow(info); });
}

void IMEDispatcher::dispatchKeyboardDidShow(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](IMEDelegate* d) { d->keyboardDidShow(info); });
}

void IMEDispatcher::dispatchKeyboardWillHide(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](IMEDelegate* d) { d->keyboardWillHide(info); });
}

void IMEDispatcher::dispatchKeyboardDidHide(KeyboardNotificationInfo& info)
{
    forEachDelegate([&](IMEDelegate* d) { d->keyboardDidHide(info); });
}

} // namespace rook
