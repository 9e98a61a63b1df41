/*
 * Builds a keyboard event from one key and its pressed state.
 */
#include "rook/foundation/EventKeyboard.h"

namespace rook {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
{
}

} // namespace rook
