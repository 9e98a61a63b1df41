// Keyboard focus of widgets: the current focused widget, focus events, the widget's part of the
// directional search, and the directional-pad navigation controller.
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventFocus.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/Macros.h"
#include "rook/widgets/Layout.h"
#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

// Keeps one focused widget for all widgets and moves the focus on request or by directional-pad
// keys. requestFocus and a widget's own onNextFocusedWidget answer go through dispatchFocusEvent,
// which runs callbacks and sends an EventFocus but sets no flag itself. The flags and
// _focusedWidget change in setFocused, which onFocusChange calls for both sides. The navigation
// controller exists only while pad navigation is enabled, and each search starts from the widget
// that setFocused or the previous search left in it.
Widget* Widget::_focusedWidget = nullptr;
Widget::FocusNavigationController* Widget::_focusNavigationController = nullptr;

static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_LEFT) == 159,
              "directional-pad key codes are read as 159 to 162");

// Gaining focus moves the shared pointer and the controller's starting point; losing it clears
// only this widget's flag.
void Widget::setFocused(bool focus)
{
    _focused = focus;
    if (focus) {
        _focusedWidget = this;
        if (_focusNavigationController)
            _focusNavigationController->setFirstFocusedWidget(this);
    }
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus)
{
    // The loser goes first, so a widget passed for both sides ends up focused.
    if (widgetLostFocus)
        widgetLostFocus->setFocused(false);
    if (widgetGetFocus)
        widgetGetFocus->setFocused(true);
}

Widget* Widget::getCurrentFocusedWidget() { return _focusedWidget; }

void Widget::requestFocus()
{
    if (this == _focusedWidget)
        return;
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    // A loser that does not hold the focus is replaced by the current focused widget, so callbacks
    // and event name the real one.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused())
        widgetLoseFocus = _focusedWidget;
    if (widgetGetFocus == widgetLoseFocus)
        return;
    // The gaining widget hears of the change before the losing one, and both get the same pair.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    // The event lives on the stack, so a listener must not keep its address after the dispatch
    // returns.
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (onNextFocusedWidget && onNextFocusedWidget(direction)) {
        Widget* next = onNextFocusedWidget(direction);
        dispatchFocusEvent(this, next);
        return next;
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    // A plain widget without focus has nowhere to search from and answers current unchanged.
    if (!isFocused() && !currentLayout)
        return current;
    // The enclosing layout knows the neighbours, so it takes over the search; a layout without a
    // layout parent searches itself.
    if (auto* parent = dynamic_cast<Layout*>(getParent()))
        return parent->findNextFocusedWidget(direction, current);
    if (currentLayout)
        return currentLayout->findNextFocusedWidget(direction, current);
    return current;
}

void Widget::enableDpadNavigation(bool enable)
{
    if (enable) {
        if (!_focusNavigationController) {
            _focusNavigationController = new FocusNavigationController();
            if (_focusedWidget)
                _focusNavigationController->setFirstFocusedWidget(_focusedWidget);
        }
        _focusNavigationController->enableFocusNavigation(true);
    } else {
        // The destructor takes the key listener away, and deleting a null controller does nothing.
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
    }
}

Widget::FocusNavigationController::~FocusNavigationController() { removeKeyboardEventListener(); }

void Widget::FocusNavigationController::enableFocusNavigation(bool flag)
{
    if (_enableFocusNavigation == flag)
        return;
    _enableFocusNavigation = flag;
    if (flag)
        addKeyboardEventListener();
    else
        removeKeyboardEventListener();
}

void Widget::FocusNavigationController::onKeypadKeyPressed(int keyCode)
{
    if (!_enableFocusNavigation || !_firstFocusedWidget)
        return;
    if (keyCode < 159 || keyCode > 162)
        return;
    // The codes follow the order of FocusDirection: 161 - 159 gives 2, which is UP.
    const auto direction = static_cast<FocusDirection>(keyCode - 159);
    // The result becomes the start of the next search, so successive keys walk on from there.
    _firstFocusedWidget = _firstFocusedWidget->findNextFocusedWidget(direction, _firstFocusedWidget);
}

void Widget::FocusNavigationController::addKeyboardEventListener()
{
    if (!_keyboardListener) {
        _keyboardListener = EventListenerKeyboard::create();
        // Held here too, so that the pointer stays valid when the director's reset drops it.
        _keyboardListener->retain();
        // The lambda captures this, so the listener must be gone before the controller is.
        _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
            onKeypadKeyPressed(static_cast<int>(key));
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyboardListener,
                                                                                         _keyboardEventPriority);
    }
}

void Widget::FocusNavigationController::removeKeyboardEventListener()
{
    if (_keyboardListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_keyboardListener);
        RK_SAFE_RELEASE_NULL(_keyboardListener);
    }
}

} // namespace ui
} // namespace rook
