/*
 * Builds a focus event of type FOCUS that stores both widget pointers unretained.
 */
#include "rook/foundation/EventFocus.h"

namespace rook {

EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus)
{
}

} // namespace rook
