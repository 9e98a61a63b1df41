// The device, application and GL view rows from scripts, answered by the platform stand-ins:
// what a script asks for is checked on the stand-in, and what the stand-in says is what the
// script reads.
#include <vector>

#include "ios/Application.h"
#include "ios/Screen.h"
#include "ios/SystemSound.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// The program's own application class, as the client's delegate is: registered by no module.
class PlatformTestApp : public rook::Application {
public:
    // The application callbacks stay empty, since these tests need an application object to exist
    // but don't launch it.
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class PlatformBindingsTest : public rooktest::ScriptFixture {
protected:
    void TearDown() override
    {
        ios::Application& shared = ios::Application::shared();
        shared.setPreferredLanguages({});
        shared.setBundleShortVersion("");
        shared.setTablet(false);
        shared.setIdleTimerDisabled(false);
        // The director caller keeps the interval a script has set, 2 after the application test,
        // so it is destroyed to give the next test a fresh one.
        rook::RKDirectorCaller::destroy();
        ScriptFixture::TearDown();
    }

    // As a member it exists before SetUp and until after TearDown, so scripts find a current
    // application during the whole test.
    PlatformTestApp app;
};

} // namespace

TEST_F(PlatformBindingsTest, DeviceRowsReachTheStandIns)
{
    // Played sounds add up in a static list; emptying it first lets the check at the end compare
    // the whole list.
    ios::SystemSound::clearPlayed();
    // The sample of 0.25 is sent after the accelerometer is switched off and gets its own frame,
    // so a late delivery would show as a second entry in samples.
    EXPECT_SCRIPT_OK(runString(R"lua(
        local expect = require "expect"
        expect.eq(rk.Device:setKeepScreenOn(true), rk.Device, "static rows return the class table")
        rk.Device:vibrate(0.5)
        -- A phone of scale 1 has 163 points per inch.
        expect.eq(rk.Device:getDPI(), 163, "dots per inch")
        expect.failsEnding(function() rk.Device:getDPI(1) end, "rk.Device:getDPI has wrong number of arguments: 1, was expecting 0\n ")
        expect.failsEnding(function() rk.Device:vibrate("long") end, "invalid arguments in function 'lua_rook_Device_vibrate'")

        -- Samples of the motion sensor reach a listener while the accelerometer is on.
        local samples = {}
        local listener = rk.EventListenerAcceleration:create(function(event, x, y, z) samples[#samples + 1] = z end)
        rk.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
        rk.Device:setAccelerometerInterval(0.05)
        rk.Device:setAccelerometerEnabled(true)
        test.accelerate(0, 0, 0.5)
        test.frame()
        rk.Device:setAccelerometerEnabled(false)
        test.accelerate(0, 0, 0.25)
        test.frame()
        expect.eq(#samples, 1, "one sample while on")
        expect.near(samples[1], 0.5, 1e-6, "its value")
        rk.Director:getInstance():getEventDispatcher():removeEventListener(listener)
    )lua"));
    // setKeepScreenOn(true) arrives as a disabled idle timer; TearDown enables the timer again.
    EXPECT_TRUE(ios::Application::shared().isIdleTimerDisabled());
    // One entry is expected, not two: vibrate(0.5) plays the sound, while the refused
    // vibrate("long") must fail before reaching it.
    EXPECT_EQ(ios::SystemSound::played(), (std::vector<uint32_t>{ios::SystemSound::kVibrateIPhone}));
}

TEST_F(PlatformBindingsTest, ApplicationRowsAnswerForTheProgramsApplication)
{
    ios::Application& shared = ios::Application::shared();
    // The first entry decides: "fr-FR" gives the code "fr" and the language FRENCH, and "en-US"
    // must not show in either.
    shared.setPreferredLanguages({"fr-FR", "en-US"});
    shared.setBundleShortVersion("2.5.1");
    // The tablet flag is what the script sees as target platform 5.
    shared.setTablet(true);
    EXPECT_SCRIPT_OK(runString(R"lua(
        local expect = require "expect"
        local app = rk.Application:getInstance()
        -- The program's own class is registered by no module: the application's script class.
        expect.eq(tolua.type(app), "rk.Application", "the application")
        expect.eq(app.retain, nil, "not reference counted: no rows of rk.Ref")
        expect.eq({app:getCurrentLanguageCode(), app:getVersion(), app:getTargetPlatform()}, {"fr", "2.5.1", 5},
            "language, version and platform (a tablet)")
        expect.eq(app:getCurrentLanguage(), rk.Application:getInstance():getCurrentLanguage(), "the language's number")
        expect.eq(app:openURL("file:///etc/passwd"), false, "only web and mail links are opened")
        expect.eq(app:setAnimationInterval(1 / 30), app, "setAnimationInterval returns the application")
        expect.failsEnding(function() app:openURL() end, "rk.Application:openURL has wrong number of arguments: 0, was expecting 1 \n")
        expect.failsEnding(function() rk.Application:getInstance(1) end,
            "rk.Application:getInstance has wrong number of arguments: 1, was expecting 0\n ")
    )lua"));
    // The script compares the language number only with itself, so the actual value is checked
    // here.
    EXPECT_EQ(app.getCurrentLanguage(), rook::LanguageType::FRENCH);
    // An interval of 1 / 30 second becomes 2 display frames at 60 per second: 60 / 30 = 2.
    EXPECT_EQ(rook::RKDirectorCaller::sharedDirectorCaller()->interval(), 2);
}

// A view made by a script has the size it was asked for; as on the device, making it makes its GL
// context current until the director's next frame. Dropping it leaves the director's context
// current: what scripts make afterwards draws.
TEST_F(PlatformBindingsTest, ViewsMadeByScripts)
{
    // The rectangle of the zoomed view has no x and y, and its factor of 2 must leave the frame
    // size at 16 by 16. The refusals differ: a missing rectangle is reported as a wrong argument
    // count, the number 5 in its place as an invalid argument.
    EXPECT_SCRIPT_OK(runString(R"lua(
        local expect = require "expect"
        local screen = rk.GLViewImpl:create("main")
        expect.eq({tolua.type(screen), screen:getFrameSize()}, {"rk.GLViewImpl", {width = 960, height = 640}}, "the screen's size")
        expect.eq(rk.GLViewImpl:createWithFullScreen("full"):getFrameSize(), {width = 960, height = 640}, "full screen")
        local small = rk.GLViewImpl:createWithRect("small", {x = 0, y = 0, width = 64, height = 32})
        expect.eq({small:getFrameSize(), small:getFrameZoomFactor()}, {{width = 64, height = 32}, 1}, "a zoom of 1")
        expect.eq(rk.GLViewImpl:createWithRect("zoomed", {width = 16, height = 16}, 2):getFrameSize(),
            {width = 16, height = 16}, "with a zoom factor")
        expect.failsEnding(function() rk.GLViewImpl:createWithRect("v") end,
            "rk.GLViewImpl:createWithRect has wrong number of arguments: 1, was expecting 2\n ")
        expect.failsEnding(function() rk.GLViewImpl:createWithRect("v", 5) end,
            "invalid arguments in function 'lua_rook_GLViewImpl_createWithRect'")
        expect.failsEnding(function() rk.GLViewImpl:create() end, "rk.GLViewImpl:create has wrong number of arguments: 0, was expecting 1\n ")
        -- The views go with this frame's pool.
        test.frame()
    )lua"));
    // A separate run, started after the frame that ended the first one has dropped the views.
    // Position (480, 320) is the middle of the 960 by 640 screen, so blue there shows that the
    // layer reached the director's view.
    EXPECT_SCRIPT_OK(runString(R"lua(
        local expect = require "expect"
        local scenes = require "scenes"
        local scene = scenes.run()
        scene:addChild(rk.LayerColor:create({r = 0, g = 0, b = 255, a = 255}))
        test.frame()
        test.frame()
        expect.eq(scenes.rgb(480, 320), {0, 0, 255}, "the director's view still draws")
    )lua"));
}
