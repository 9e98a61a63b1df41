/*
 * Builds controller events in two forms, chosen by the third argument's type: an int gives a key
 * event marked connected, a bool a connection event with key code 0.
 */
#include "rook/foundation/EventController.h"

namespace rook {

const std::string EventController::LISTENER_ID = "__rk_controller";

EventController::EventController(int controllerEventType, Controller* controller, int keyCode)
    : Event(Type::GAME_CONTROLLER), _controllerEventType(controllerEventType), _controller(controller), _keyCode(keyCode),
      _isConnected(true)
{
}

EventController::EventController(int controllerEventType, Controller* controller, bool isConnected)
    : Event(Type::GAME_CONTROLLER), _controllerEventType(controllerEventType), _controller(controller), _keyCode(0),
      _isConnected(isConnected)
{
}

} // namespace rook
