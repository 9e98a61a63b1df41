// Stand-in for the game-controller framework's connection notifications.
//
// On iOS a `GCController` object stands for each connected controller, and the system posts
// "GCControllerDidConnectNotification" and "GCControllerDidDisconnectNotification" with the
// controller as the notification's object. Here no controller hardware is read: a program or
// a test makes a `GameController` and calls `connect` / `disconnect`, which post the same
// notifications on the default notification centre.
// Left out: buttons, sticks, motion and every other controller input (nothing in the client
// reads them).
#pragma once

#include <string>

namespace ios {

extern const char* const kControllerDidConnectNotification;
extern const char* const kControllerDidDisconnectNotification;

class GameController {
public:
    explicit GameController(std::string vendorName = "Stand-in Controller") : _vendorName(std::move(vendorName)) {}

    const std::string& vendorName() const { return _vendorName; }
    bool isAttached() const { return _attached; }

    // Post the connection notifications with this controller as their object.
    void connect();
    void disconnect();

private:
    void postAboutSelf(const char* name);

    std::string _vendorName;
    bool _attached = false;
};

} // namespace ios
