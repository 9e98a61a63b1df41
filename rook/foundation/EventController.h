// A game-controller event. Scripts create and dispatch these; no controller input reaches the
// engine on this platform, and no listener class exists: the listeners of "__rk_controller"
// are custom listeners registered under that id.
#pragma once

#include <string>

#include "rook/foundation/Event.h"

namespace rook {

class Controller;

class EventController : public Event {
public:
    static const std::string LISTENER_ID; // "__rk_controller"

    // A key or axis event of a connected controller.
    EventController(int controllerEventType, Controller* controller, int keyCode);
    // A connection event; the key code is 0.
    EventController(int controllerEventType, Controller* controller, bool isConnected);

    int getControllerEventType() const { return _controllerEventType; }
    Controller* getController() const { return _controller; }

    int getKeyCode() const { return _keyCode; }
    void setKeyCode(int keyCode) { _keyCode = keyCode; }

    bool isConnected() const { return _isConnected; }
    void setConnectStatus(bool isConnected) { _isConnected = isConnected; }

private:
    int _controllerEventType; // opaque to the engine
    Controller* _controller; // not retained
    int _keyCode;
    bool _isConnected;
};

} // namespace rook
