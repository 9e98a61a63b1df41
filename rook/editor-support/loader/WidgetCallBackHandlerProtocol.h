// rookstudio::WidgetCallBackHandlerProtocol: a node class that supplies the callbacks that the
// editor names on widgets. While a layout loads, a node of such a class becomes the callback
// target of the widgets read after it (its own subtree included); each widget's callback name
// and type ("Click", "Touch" or "Event") pick one of its functions. An empty function means the
// handler has no callback of that name.
#pragma once

#include <string>

#include "rook/widgets/Widget.h"

namespace rookstudio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() {}
    virtual rook::ui::Widget::ccWidgetTouchCallback locateTouchCallback(const std::string& callbackName) = 0;
    virtual rook::ui::Widget::ccWidgetClickCallback locateClickCallback(const std::string& callbackName) = 0;
    virtual rook::ui::Widget::ccWidgetEventCallback locateEventCallback(const std::string& callbackName) = 0;
};

} // namespace rookstudio
