/*
 * Records whether a controller is attached and announces each connect or disconnect call through
 * the default notification centre.
 */
#include "ios/GameController.h"

#include "ios/NotificationCenter.h"

namespace ios {

const char* const kControllerDidConnectNotification = "GCControllerDidConnectNotification";
const char* const kControllerDidDisconnectNotification = "GCControllerDidDisconnectNotification";

// The flag changes before the post, so an observer reading isAttached already sees true. A
// repeated call posts again.
void GameController::connect()
{
    _attached = true;
    postAboutSelf(kControllerDidConnectNotification);
}

void GameController::disconnect()
{
    _attached = false;
    postAboutSelf(kControllerDidDisconnectNotification);
}

void GameController::postAboutSelf(const char* name)
{
    Notification notification;
    notification.name = name;
    notification.object = this;
    NotificationCenter::defaultCenter().post(notification);
}

} // namespace ios
