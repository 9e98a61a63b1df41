/*
 * Forwards the system's controller connect and disconnect notifications to two stored callbacks,
 * through a single instance created on first use. Nothing is forwarded until observerConnection
 * has been called, and destroyInstance ends the forwarding.
 */
#include "rook/platform-ios/GCControllerConnectionEventHandler.h"

#include <new>

#include "ios/GameController.h"
#include "ios/NotificationCenter.h"

namespace rook {

GCControllerConnectionEventHandler* GCControllerConnectionEventHandler::s_instance = nullptr;

GCControllerConnectionEventHandler* GCControllerConnectionEventHandler::getInstance()
{
    // If the allocation fails the pointer stays null, so the caller can receive null and the next
    // call tries again.
    if (!s_instance)
        s_instance = new (std::nothrow) GCControllerConnectionEventHandler();
    return s_instance;
}

void GCControllerConnectionEventHandler::destroyInstance()
{
    delete s_instance;
    // Clearing the pointer lets a later getInstance build a fresh object, which has no callbacks
    // and is not observing.
    s_instance = nullptr;
}

GCControllerConnectionEventHandler::~GCControllerConnectionEventHandler()
{
    // The registered handlers capture this, so they must be gone before the object is.
    ios::NotificationCenter::defaultCenter().removeObserver(this);
}

void GCControllerConnectionEventHandler::observerConnection(const ConnectionCallback& connection,
                                                            const ConnectionCallback& disconnection)
{
    _connectionCallback = connection;
    _disconnectionCallback = disconnection;
    // A second registration would run the callbacks twice for one notification.
    if (_observing)
        return;
    _observing = true;
    auto& center = ios::NotificationCenter::defaultCenter();
    center.addObserver(this, ios::kControllerDidConnectNotification,
                       [this](const ios::Notification& n) { onControllerConnected(n); });
    center.addObserver(this, ios::kControllerDidDisconnectNotification,
                       [this](const ios::Notification& n) { onControllerDisconnected(n); });
}

void GCControllerConnectionEventHandler::onControllerConnected(const ios::Notification& notification)
{
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (_connectionCallback)
        _connectionCallback(static_cast<ios::GameController*>(notification.object));
}

void GCControllerConnectionEventHandler::onControllerDisconnected(const ios::Notification& notification)
{
    if (_disconnectionCallback)
        _disconnectionCallback(static_cast<ios::GameController*>(notification.object));
}

} // namespace rook
