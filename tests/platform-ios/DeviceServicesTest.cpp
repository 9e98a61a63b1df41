/*
 * Checks the device services by changing shared iOS objects and watching what comes back. Injected
 * motion samples travel through the enabled accelerometer and the director's dispatcher to a
 * recording listener; the other tests read the density, the idle timer flag, the list of played
 * sounds and the controller callbacks. Screen and application state is shared between tests, so
 * those that depend on it set it first and reset it afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ios/Application.h"
#include "ios/GameController.h"
#include "ios/MotionManager.h"
#include "ios/Screen.h"
#include "ios/SystemSound.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/platform-ios/Device.h"
#include "rook/platform-ios/GCControllerConnectionEventHandler.h"

using namespace rook;

namespace {

// Values are copied out of the event's acceleration, so they can be checked after the dispatch has
// ended.
struct Sample {
    double x, y, z, timestamp;
};

// An acceleration listener on the director's dispatcher, recording what reaches it.
class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher = Director::getInstance()->getEventDispatcher();
        // The director enables its dispatcher with the GL view; there is none here.
        dispatcher->setEnabled(true);
        listener = EventListenerAcceleration::create([this](Acceleration* acc, Event* event) {
            EXPECT_EQ(event->getType(), Event::Type::ACCELERATION);
            received.push_back(Sample{acc->x, acc->y, acc->z, acc->timestamp});
        });
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override
    {
        // Delivery stops first, then the listener goes: its lambda holds a pointer to this fixture
        // and must not run once the fixture is gone.
        Device::setAccelerometerEnabled(false);
        dispatcher->removeEventListener(listener);
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // The orientation is shared, so the one set by a test must not turn the samples of the
        // next.
        ios::Application::shared().setStatusBarOrientation(ios::InterfaceOrientation::LandscapeRight);
    }

    static void inject(double x, double y, double z, double timestamp)
    {
        ios::AccelerometerData data;
        data.acceleration = ios::Acceleration3D{x, y, z};
        data.timestamp = timestamp;
        ios::MotionManager::injectAccelerometerSample(data);
    }

    EventDispatcher* dispatcher = nullptr;
    EventListenerAcceleration* listener = nullptr;
    std::vector<Sample> received;
};

} // namespace

TEST_F(AccelerometerTest, SamplesReachTheListenerTurnedToTheInterfaceOrientation)
{
    using O = ios::InterfaceOrientation;
    // Each case injects x 0.1 and y 0.2. LandscapeLeft yields (y, -x), so 0.2 and -0.1;
    // LandscapeRight is the opposite turn, (-y, x). z and the time stamp pass through unchanged.
    struct Case {
        O orientation;
        double x, y;
    } cases[] = {
        {O::LandscapeLeft, 0.2, -0.1},
        {O::LandscapeRight, -0.2, 0.1},
        {O::Portrait, 0.1, 0.2},
        // Half a turn: both device axes reversed.
        {O::PortraitUpsideDown, -0.1, -0.2},
        // Never reported while running; kept as the device gives it.
        {O::Unknown, 0.1, 0.2},
    };
    Device::setAccelerometerEnabled(true);
    for (const Case& c : cases) {
        received.clear();
        ios::Application::shared().setStatusBarOrientation(c.orientation);
        inject(0.1, 0.2, -0.9, 42.5);
        ASSERT_EQ(received.size(), 1u) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(received[0].x, c.x) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(received[0].y, c.y) << static_cast<int>(c.orientation);
        EXPECT_DOUBLE_EQ(received[0].z, -0.9);
        EXPECT_DOUBLE_EQ(received[0].timestamp, 42.5);
    }
}

TEST_F(AccelerometerTest, NothingArrivesWhileDisabled)
{
    inject(0.5, 0.5, 0.5, 1);
    EXPECT_TRUE(received.empty()) << "never enabled";

    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    ios::MotionManager::injectAccelerometerSample(0, 0, -1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_GT(received[0].timestamp, 0.0) << "a sample without a time stamp gets the current time";

    Device::setAccelerometerEnabled(false);
    inject(0.5, 0.5, 0.5, 2);
    EXPECT_EQ(received.size(), 1u);

    // Enabling twice keeps one handler: each sample arrives once.
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerEnabled(true);
    // The count was 1 before this sample; a second handler would bring it to 3 instead of 2.
    inject(0.5, 0.5, 0.5, 3);
    EXPECT_EQ(received.size(), 2u);
}

TEST(DeviceServices, DpiIsScaleTimesThePhoneDensityAndComputedOnce)
{
    // The first getDPI call in the process fixes the result, so the scale and the phone setting
    // must be in place before it: 2 times 163 is 326.
    ios::Screen::main().setScale(2);
    ios::Application::shared().setTablet(false);
    EXPECT_EQ(Device::getDPI(), 326);
    // Later changes do not reach the cached value.
    ios::Screen::main().setScale(3);
    ios::Application::shared().setTablet(true);
    EXPECT_EQ(Device::getDPI(), 326);
    ios::Screen::main().setScale(1);
    ios::Application::shared().setTablet(false);
}

TEST(DeviceServices, KeepScreenOnSwitchesTheIdleTimer)
{
    Device::setKeepScreenOn(true);
    EXPECT_TRUE(ios::Application::shared().isIdleTimerDisabled());
    Device::setKeepScreenOn(false);
    EXPECT_FALSE(ios::Application::shared().isIdleTimerDisabled());
}

TEST(DeviceServices, VibrateAsksForThePhonesVibrationSoundOrTheAlertSound)
{
    ios::SystemSound::clearPlayed();
    ios::Application::shared().setTablet(false);
    Device::vibrate(0.5f);
    ios::Application::shared().setTablet(true);
    Device::vibrate(10.0f);
    ios::Application::shared().setTablet(false);
    // One entry per call, in call order: the phone gives 1352, the tablet 4095, and the different
    // durations leave no trace in the list.
    EXPECT_EQ(ios::SystemSound::played(), (std::vector<uint32_t>{1352, 4095}));
}

TEST(DeviceServices, ControllerObserverCallsBackWithTheControllerUntilDestroyed)
{
    std::vector<std::pair<char, ios::GameController*>> calls;
    ios::GameController pad("Test Pad");
    pad.connect(); // nobody observes yet
    auto* handler = GCControllerConnectionEventHandler::getInstance();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(GCControllerConnectionEventHandler::getInstance(), handler);
    handler->observerConnection([&](ios::GameController* c) { calls.emplace_back('+', c); },
                                [&](ios::GameController* c) { calls.emplace_back('-', c); });
    pad.disconnect();
    pad.connect();
    // Observing again replaces the callbacks; each notification still arrives once.
    handler->observerConnection([&](ios::GameController* c) { calls.emplace_back('C', c); },
                                [&](ios::GameController* c) { calls.emplace_back('D', c); });
    pad.disconnect();
    // The callbacks refer to the local calls vector, so the handler is destroyed while that still
    // exists; the connect that follows must add nothing.
    GCControllerConnectionEventHandler::destroyInstance();
    pad.connect();
    // The first connect came before there was an observer and the last after the handler's end, so
    // three of five notifications are recorded. C is absent because no connect happens between the
    // replacement and the destruction.
    std::vector<std::pair<char, ios::GameController*>> expected = {{'-', &pad}, {'+', &pad}, {'D', &pad}};
    EXPECT_EQ(calls, expected);
}
