// Observes game-controller connections and disconnections for whoever starts the observation.
// Nothing in the client starts it, so no controller reaches the engine; it is kept for the
// controller support that may use it.
#pragma once

#include <functional>

namespace ios {
class GameController;
struct Notification;
} // namespace ios

namespace rook {

class GCControllerConnectionEventHandler {
public:
    using ConnectionCallback = std::function<void(ios::GameController*)>;

    static GCControllerConnectionEventHandler* getInstance();
    // Stops observing and drops both callbacks.
    static void destroyInstance();

    // Stores copies of both callbacks and subscribes to the system's connect and disconnect
    // notifications (once: calling again replaces the callbacks).
    void observerConnection(const ConnectionCallback& connection, const ConnectionCallback& disconnection);

    void onControllerConnected(const ios::Notification& notification);
    void onControllerDisconnected(const ios::Notification& notification);

    GCControllerConnectionEventHandler(const GCControllerConnectionEventHandler&) = delete;
    GCControllerConnectionEventHandler& operator=(const GCControllerConnectionEventHandler&) = delete;

private:
    GCControllerConnectionEventHandler() = default;
    ~GCControllerConnectionEventHandler();

    ConnectionCallback _connectionCallback;
    ConnectionCallback _disconnectionCallback;
    bool _observing = false;

    static GCControllerConnectionEventHandler* s_instance;
};

} // namespace rook
