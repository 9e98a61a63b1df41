/*
 * Fans injected accelerometer samples out to the live managers that have a handler. Constructors
 * and destructors keep a process-wide list of managers, and one mutex guards both that list and
 * each manager's handler. A sample is stamped if needed, the handlers are copied under the mutex,
 * and the copies then run on the injecting thread.
 */
#include "ios/MotionManager.h"

#include <time.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ios {

namespace {

// Every live motion manager. Handlers are called outside the lock, on a copy taken under it,
// so that a handler may start or stop updates.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<MotionManager*>& registry()
{
    static std::vector<MotionManager*> managers;
    return managers;
}

double monotonicSeconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

MotionManager::MotionManager()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().push_back(this);
}

MotionManager::~MotionManager()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& managers = registry();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    _handler = std::move(handler);
}

void MotionManager::stopAccelerometerUpdates()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    _handler = nullptr;
}

void MotionManager::injectAccelerometerSample(AccelerometerData sample)
{
    // Zero counts as not stamped. Stamping once, before the loop, gives all handlers the same
    // time.
    if (sample.timestamp == 0)
        sample.timestamp = monotonicSeconds();
    std::vector<AccelerometerHandler> handlers;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (MotionManager* manager : registry())
            if (manager->_handler)
                handlers.push_back(manager->_handler);
    }
    // A handler stopped by an earlier one in this loop still gets this sample, since the copies
    // were already taken.
    for (const AccelerometerHandler& handler : handlers)
        handler(sample);
}

void MotionManager::injectAccelerometerSample(double x, double y, double z)
{
    AccelerometerData sample;
    sample.acceleration = Acceleration3D{x, y, z};
    injectAccelerometerSample(sample);
}

} // namespace ios
