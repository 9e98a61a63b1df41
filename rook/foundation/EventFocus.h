// Focus moved from one widget to another (sent by the widgets' focus navigation).
#pragma once

#include "rook/foundation/Event.h"

namespace rook {

namespace ui {
class Widget;
}

class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetGetFocus;  // not retained
    ui::Widget* _widgetLoseFocus; // not retained
};

} // namespace rook
