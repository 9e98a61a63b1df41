// The platform SDK through the bridge classes: scripts call them through LuaObjcBridge, the
// controller answers with the kit's stand-in, and the results come back as JSON events for the
// script function the scripts registered, on the engine thread.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/NativeComSdkProxy.h"
#include "ios/Application.h"
#include "ios/Bundle.h"
#include "ios/FileManager.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "sdk/TandrelKitStandIn.h"
#include "tests/app/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <map>

extern "C" {
#include "lua.h"
}

namespace {

class SdkBridgeTest : public rooktest::AppFixture {
protected:
    void SetUp() override
    {
        setUpApp(bundle.path(), bundle.path() + "Documents");
        // The script function keeps the last event's fields as globals; sdk() calls the proxy.
        bundle.write("src/main.lua", R"(
            local cjson = require "cjson"
            events = 0
            seen = {}
            local function onSdk(text)
                local e = cjson.decode(text)
                events = events + 1
                seen[#seen + 1] = e.event
                last_event, last_ret, last_param = e.event, e.ret, e.param
                if e.event == "OPLoginPlatform" then
                    local p = cjson.decode(e.param)
                    last_user, last_token = p.userId, p.token
                end
            end
            function sdk(method, args)
                local ok, result = LuaObjcBridge.callStaticMethod("NativeComSdkProxy", method, args)
                assert(ok, method .. " failed: " .. tostring(result))
                return result
            end
            sdk("registerScriptHandler", {listener = onSdk}))");
        auto standIn = std::make_unique<sdk::TandrelKitStandIn>();
        kit = standIn.get();
        sdk::TandrelKit::setSharedInstance(std::move(standIn));
        controller.startSdk();
        controller.observeApplication();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        frames();
    }

    // Runs script text; true when it ran without error.
    bool script(const std::string& code) { return rook::LuaEngine::getInstance()->executeString(code.c_str()) == 0; }

    // Enough frames for a kit result to reach the script (the kit's completion and the script
    // call each wait for the engine thread's next pass).
    void frames()
    {
        for (int i = 0; i < 3; ++i)
            frame();
    }

    void TearDown() override
    {
        NativeComSdkProxy::sharedInstance().setScriptHandler(0);
        sdk::TandrelKit::setSharedInstance(nullptr);
        AppFixture::TearDown();
    }

    rooktest::TempDir bundle;
    AppDelegate app;
    AppController controller;
    sdk::TandrelKitStandIn* kit = nullptr;
};

TEST_F(SdkBridgeTest, LoginLogoutAndPaymentReachTheScriptAsJsonEvents)
{
    ASSERT_TRUE(script("sdk('login')"));
    frames();
    EXPECT_EQ(global("events"), "1");
    EXPECT_EQ(global("last_event"), "OPLoginPlatform");
    EXPECT_EQ(global("last_ret"), "0");
    EXPECT_EQ(global("last_user"), "guest");
    EXPECT_EQ(global("last_token"), "stand-in-token");
    EXPECT_TRUE(log->contains("showSDKLogin"));
    EXPECT_TRUE(log->contains("call.... OPLoginPlatform"));
    EXPECT_FALSE(log->contains("stand-in-token")) << "the token is never logged";

    ASSERT_TRUE(script("sdk('logout')"));
    frames();
    EXPECT_EQ(global("last_event"), "OPLogout");
    EXPECT_EQ(global("last_param"), "");
    EXPECT_TRUE(log->contains("账号切换-注销成功"));

    ASSERT_TRUE(script("sdk('pay', {productId = 'gem.60', price = 6})"));
    frames();
    EXPECT_EQ(global("last_event"), "OPPayResult");
    EXPECT_EQ(global("last_ret"), "0");
    EXPECT_EQ(global("last_param"), "支付成功");
    EXPECT_EQ(kit->lastPayRequest().at("productId"), "gem.60");
    EXPECT_EQ(kit->lastPayRequest().at("productPrice"), "6");
}

// The kit's answers reach the script whatever the script does meanwhile: with the scheduler's
// queue of functions emptied before every frame (from a script timer), or the director restarted
// while they wait, a login, a logout and a payment each reach the script once, in order.
TEST_F(SdkBridgeTest, ResultsReachTheScriptWhateverEmptiesTheQueueOrRestartsTheDirector)
{
    ASSERT_TRUE(script(R"(
        local scheduler = rk.Director:getInstance():getScheduler()
        emptier = scheduler:scheduleScriptFunc(function()
            scheduler:removeAllFunctionsToBePerformedInRookThread()
        end, 0, false))"));
    frames();
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "the director restarted" : "the queue emptied before every frame");
        ASSERT_TRUE(script("seen = {} sdk('login') sdk('logout') sdk('pay', {productId = 'gem.60', price = 6})"));
        if (restart) {
            director->restart();
            director->mainLoop();
        }
        for (int i = 0; i < 10; ++i)
            frame();
        ASSERT_TRUE(script("seen_text = table.concat(seen, ' ')"));
        EXPECT_EQ(global("seen_text"), "OPLoginPlatform OPLogout OPPayResult");
    }
}

TEST_F(SdkBridgeTest, FailuresAreReportedAsSuch)
{
    // A failed login is only logged; a failed payment reaches the script with the kit's code.
    kit->queueLoginOutcome({7, "cancelled", "", ""});
    ASSERT_TRUE(script("sdk('login')"));
    frames();
    EXPECT_EQ(global("events"), "0");
    EXPECT_TRUE(log->contains("登录失败 -cancelled"));

    kit->queuePayOutcome({3, "declined", "", ""});
    ASSERT_TRUE(script("sdk('pay', {productId = 'gem.60'})"));
    frames();
    EXPECT_EQ(global("last_event"), "OPPayResult");
    EXPECT_EQ(global("last_ret"), "0") << "told by its text alone";
    EXPECT_EQ(global("last_param"), "支付失败");

    // A failed logout is logged and sends nothing.
    ASSERT_TRUE(script("sdk('login')"));
    frames();
    const std::string before = global("events");
    kit->queueLogoutOutcome({1, "busy", "", ""});
    ASSERT_TRUE(script("sdk('logout')"));
    frames();
    EXPECT_EQ(global("events"), before);
    EXPECT_TRUE(log->contains("账号注销失败 -busy"));
}

TEST_F(SdkBridgeTest, PaymentRequestsFillTheirDefaults)
{
    rook::Configuration::getInstance()->setValue(AppController::kRechargeHostSetting, rook::Value("pay.example.test"));
    ASSERT_TRUE(script("sdk('pay', {payExtra = 'extra-7', serverId = 's1', orderTitle = 'unused'})"));
    const std::map<std::string, std::string>& request = kit->lastPayRequest();
    const std::pair<const char*, const char*> expected[] = {
        {"partyName", "0"},  {"roleLevel", "1"},       {"roleVipLevel", "0"},     {"balance", "0"},
        {"productId", ""},   {"productCount", "1"},    {"productType", "0"},      {"zoneId", "s1"},
        {"extendInfo", "extra-7"}, {"custominfo", "extra-7"}, {"customorderid", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.first);
        ASSERT_TRUE(request.count(e.first));
        EXPECT_EQ(request.at(e.first), e.second);
    }
    EXPECT_EQ(request.size(), 19u) << "unused fields are not passed on";
    EXPECT_EQ(kit->lastCallbackUrl(), "http://pay.example.test:9999/brasko/quorrecharge");
}

TEST_F(SdkBridgeTest, TheKitStartsWithTheSettingsAndHearsTheApplication)
{
    ASSERT_GE(kit->initArguments().size(), 4u);
    EXPECT_EQ(kit->initArguments()[0], AppController::kDefaultGameName);
    EXPECT_EQ(kit->initArguments()[1], AppController::kDefaultGameKey);
    EXPECT_TRUE(log->contains("SDK初始化成功 - 0,ok"));

    rook::Configuration::getInstance()->setValue(AppController::kGameKeySetting, rook::Value("another-key"));
    kit->queueInitOutcome({5, "bad key", "", ""});
    controller.startSdk();
    frames();
    EXPECT_EQ(kit->initArguments()[1], "another-key");
    EXPECT_TRUE(log->contains("SDK初始化失败 - 5,bad key"));
    EXPECT_FALSE(log->contains("another-key")) << "the key is never logged";

    ios::Application::shared().setState(ios::ApplicationState::Background);
    ios::Application::shared().setState(ios::ApplicationState::Active);
    const std::vector<std::string> tail(kit->calls().end() - 4, kit->calls().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"willResignActive", "didEnterBackground", "willEnterForeground",
                                              "didBecomeActive"}));
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 2) << "portrait only";
    EXPECT_EQ(kit->calls().back(), "orientations");
}

// A login or payment finished in another application comes back through the URL it opens; the
// kit hears of that, and of the end of the application.
TEST_F(SdkBridgeTest, OpenedUrlsTheEndAndNotificationSettingsReachTheKitAndTheSystem)
{
    EXPECT_TRUE(controller.applicationHandleOpenURL("game://login?token=1"));
    EXPECT_EQ(kit->calls().back(), "openURL");
    EXPECT_EQ(kit->lastOpenedURL(), "game://login?token=1");
    EXPECT_EQ(kit->lastSourceApplication(), "");

    EXPECT_TRUE(controller.applicationOpenURL("game://pay?order=7", "com.publisher.wallet"));
    EXPECT_EQ(kit->lastOpenedURL(), "game://pay?order=7");
    EXPECT_EQ(kit->lastSourceApplication(), "com.publisher.wallet");

    const std::map<std::string, std::string> options = {{"UIApplicationOpenURLOptionsSourceApplicationKey", "wallet"}};
    EXPECT_TRUE(controller.applicationOpenURL("game://pay?order=8", options)) << "whatever the kit answers";
    EXPECT_EQ(kit->lastOpenedURL(), "game://pay?order=8");
    EXPECT_EQ(kit->lastOpenOptions(), options);

    EXPECT_FALSE(ios::Application::shared().isRegisteredForRemoteNotifications());
    controller.applicationDidRegisterUserNotificationSettings();
    EXPECT_TRUE(ios::Application::shared().isRegisteredForRemoteNotifications());

    ios::Application::shared().willTerminate();
    EXPECT_EQ(kit->calls().back(), "willTerminate");
}

TEST_F(SdkBridgeTest, RoleDataAndDeviceServicesThroughTheBridge)
{
    ASSERT_TRUE(script("sdk('submitRoleData', {roleId = 'r9', roleLevel = 12})"));
    EXPECT_EQ(kit->lastRoleData().at("roleId"), "r9");
    EXPECT_EQ(kit->lastRoleData().at("roleLevel"), "12");

    ios::Application::shared().setBundleShortVersion("2.5.1");
    EXPECT_TRUE(script(R"(
        local ok, version = LuaObjcBridge.callStaticMethod("NativeProxy", "getAppVersion", nil)
        assert(ok and version == "2.5.1", tostring(version))
        local ok2, opened = LuaObjcBridge.callStaticMethod("NativeProxy", "openURL", {})
        assert(ok2 and opened == false, "no URL, nothing opened")
        assert(select(2, LuaObjcBridge.hasStaticMethod("NativeComSdkProxy", "pay", true)) == 0)
        assert(select(2, LuaObjcBridge.hasStaticMethod("NativeComSdkProxy", "pay", false)) == -5)
        local after = events
        sdk("unregisterScriptHandler")
        sdk("login")
        test_after = after)"));
    frames();
    EXPECT_EQ(global("events"), global("test_after")) << "no handler, no event";
}

} // namespace
