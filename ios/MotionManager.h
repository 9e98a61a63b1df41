// Stand-in for the motion manager (CoreMotion) behind the device's accelerometer.
//
// On iOS a motion manager samples the accelerometer at a chosen interval and hands every
// sample (acceleration in g along the device axes, with a time stamp in seconds) to a handler
// on the operation queue chosen when the updates were started. Linux machines have no such
// sensor: here samples are injected (by tests, or by the X11 window's tilt keys) with
// `injectAccelerometerSample`, which hands them at once, on the injecting thread, to the
// handler of every motion manager whose accelerometer updates are running. The update
// interval is stored and reported but paces nothing.
// Left out: gyroscope, magnetometer, device motion and pull-style polling of the last sample.
#pragma once

#include <functional>

namespace ios {

struct Acceleration3D {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct AccelerometerData {
    Acceleration3D acceleration;
    // Seconds since an arbitrary origin (the system's uptime on iOS).
    double timestamp = 0;
};

class MotionManager {
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData&)>;

    MotionManager();
    ~MotionManager();

    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    // Seconds between samples, as requested.
    double accelerometerUpdateInterval() const { return _interval; }
    void setAccelerometerUpdateInterval(double seconds) { _interval = seconds; }

    bool isAccelerometerAvailable() const { return true; }
    bool isAccelerometerActive() const { return static_cast<bool>(_handler); }
    // Replaces any running handler.
    void startAccelerometerUpdates(AccelerometerHandler handler);
    void stopAccelerometerUpdates();

    // Hands the sample to every running accelerometer handler. A sample without a time stamp
    // (0) gets the current monotonic time.
    static void injectAccelerometerSample(AccelerometerData sample);
    // The same with only the acceleration.
    static void injectAccelerometerSample(double x, double y, double z);

private:
    double _interval = 0.0;
    AccelerometerHandler _handler;
};

} // namespace ios
