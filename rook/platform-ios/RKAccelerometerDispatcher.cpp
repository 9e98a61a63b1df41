/*
 * Feeds motion samples into the engine's event system. Enabling registers a callback with the
 * motion manager; each sample passes through accelerometer(), which stores it in the one shared
 * Acceleration, turns x and y to the status bar's orientation and dispatches an event built from
 * it. The interval can be changed separately from switching updates on or off.
 */
#include "rook/platform-ios/RKAccelerometerDispatcher.h"

#include <new>

#include "ios/Application.h"
#include "ios/MotionManager.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventDispatcher.h"

namespace rook {

namespace {
constexpr double kDefaultInterval = 0.02; // 50 samples per second
} // namespace

RKAccelerometerDispatcher* RKAccelerometerDispatcher::sharedAccelerometerDispatcher()
{
    // The local static is initialised once, on the first call, and nothing here deletes it.
    static RKAccelerometerDispatcher* shared = new (std::nothrow) RKAccelerometerDispatcher();
    return shared;
}

RKAccelerometerDispatcher::RKAccelerometerDispatcher()
    : _acceleration(new Acceleration()), _motionManager(new ios::MotionManager())
{
    _motionManager->setAccelerometerUpdateInterval(kDefaultInterval);
}

RKAccelerometerDispatcher::~RKAccelerometerDispatcher()
{
    // Updates stop before the manager is deleted, because their callback captures this.
    _motionManager->stopAccelerometerUpdates();
    delete _motionManager;
    _acceleration->release();
}

void RKAccelerometerDispatcher::setAccelerometerEnabled(bool isEnabled)
{
    if (isEnabled)
        _motionManager->startAccelerometerUpdates(
            [this](const ios::AccelerometerData& sample) { accelerometer(sample); });
    else
        _motionManager->stopAccelerometerUpdates();
}

void RKAccelerometerDispatcher::setAccelerometerInterval(float interval)
{
    _motionManager->setAccelerometerUpdateInterval(interval);
}

void RKAccelerometerDispatcher::accelerometer(const ios::AccelerometerData& sample)
{
    _acceleration->x = sample.acceleration.x;
    _acceleration->y = sample.acceleration.y;
    _acceleration->z = sample.acceleration.z;
    _acceleration->timestamp = sample.timestamp;

    // Device axes to interface axes: the interface turned by a half or a quarter turn. An
    // orientation the status bar never reports while the application runs (unknown) keeps
    // the device axes, as portrait does.
    double x = _acceleration->x;
    // Both values are copied first, since the cases overwrite x before they compute y. A device
    // reading of (1, 0) becomes (0, 1) in LandscapeRight and (0, -1) in LandscapeLeft.
    double y = _acceleration->y;
    switch (ios::Application::shared().statusBarOrientation()) {
    case ios::InterfaceOrientation::PortraitUpsideDown:
        _acceleration->x = -x;
        _acceleration->y = -y;
        break;
    case ios::InterfaceOrientation::LandscapeRight:
        _acceleration->x = -y;
        _acceleration->y = x;
        break;
    case ios::InterfaceOrientation::LandscapeLeft:
        _acceleration->x = y;
        _acceleration->y = -x;
        break;
    case ios::InterfaceOrientation::Portrait:
    default:
        break;
    }

    // The event lives on the stack and is gone when this method returns, so a listener must not
    // keep its address.
    EventAcceleration event(*_acceleration);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
}

} // namespace rook
