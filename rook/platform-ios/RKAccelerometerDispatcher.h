// Runs the system's accelerometer for the engine and turns every sample into an
// EventAcceleration on the director's event dispatcher, with the axes turned to match the
// interface orientation.
#pragma once

namespace ios {
class MotionManager;
struct AccelerometerData;
} // namespace ios

namespace rook {

class Acceleration;

class RKAccelerometerDispatcher {
public:
    // Created on first use (sampling interval 0.02 s); lives as long as the process.
    static RKAccelerometerDispatcher* sharedAccelerometerDispatcher();

    // On: samples are delivered on the calling (engine) thread as they come. Off: stopped.
    void setAccelerometerEnabled(bool isEnabled);
    void setAccelerometerInterval(float interval);

    // One sample from the motion manager.
    void accelerometer(const ios::AccelerometerData& sample);

    RKAccelerometerDispatcher(const RKAccelerometerDispatcher&) = delete;
    RKAccelerometerDispatcher& operator=(const RKAccelerometerDispatcher&) = delete;

private:
    RKAccelerometerDispatcher();
    ~RKAccelerometerDispatcher();

    Acceleration* _acceleration = nullptr;     // owned, reused for every sample
    ios::MotionManager* _motionManager = nullptr; // owned
};

} // namespace rook
