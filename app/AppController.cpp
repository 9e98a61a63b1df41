/*
 * Launch runs in one fixed sequence: GL attributes, window, view, director, kit, notification
 * observers, and last the engine application's run. After that the class is driven by callbacks.
 * Bridge notifications reach the showSDK methods, which call the kit, and the kit's completions go
 * back to the scripts through NativeComSdkProxy::defaultCallback. System notifications reach the
 * application methods, which relay them to the engine, the kit or both. The observers capture
 * this, so they must not outlive the controller.
 */
#include "app/AppController.h"

#include "app/NativeComSdkProxy.h"
#include "app/NativeProxy.h"
#include "app/RootViewController.h"
#include "ios/Application.h"
#include "ios/NotificationCenter.h"
#include "ios/Screen.h"
#include "ios/Window.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "sdk/ScriptCallback.h"
#include "sdk/TandrelKit.h"

namespace {

// Not an owning pointer: didFinishLaunching sets it and the destructor clears it.
AppController* g_delegate = nullptr;

// The default goes into the lookup as a Value, and asString turns whichever value comes back into
// text.
std::string controllerSetting(const char* key, const char* fallback)
{
    return rook::Configuration::getInstance()->getValue(key, rook::Value(fallback)).asString();
}

} // namespace

AppController::AppController() = default;

AppController::~AppController()
{
    // A controller launched later may have taken the pointer over; it then stays with that one.
    if (g_delegate == this)
        g_delegate = nullptr;
    // The handlers hold a raw this, so all of them go before the members do; a notification posted
    // later would otherwise call into a destroyed controller.
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    // Members are destroyed in reverse order of declaration, so _viewController and the view it
    // owns go before _window. Clearing the root view here keeps the window from holding a pointer
    // to a destroyed view.
    if (_window)
        _window->setRootView(nullptr);
}

AppController* AppController::sharedDelegate() { return g_delegate; }

rook::RKEAGLView* AppController::view() const
{
    // isViewLoaded is asked first because RootViewController::view() makes the view on demand, and
    // a plain query must not create a GL surface.
    return _viewController && _viewController->isViewLoaded() ? _viewController->view() : nullptr;
}

bool AppController::didFinishLaunching(bool onScreen)
{
    rook::Application* app = rook::Application::getInstance();
    // The attributes have to be set before convertContextAttrs works on them, and both steps come
    // before the view creates its GL surface. Without an engine application the launch still
    // builds the window and view, and leaves out this step and run.
    if (app)
        app->initGLContextAttrs();
    rook::GLViewImpl::convertContextAttrs();

    // Set early, so that code reached during the launch can already find the controller, for
    // example through RootViewController::getRootViewController.
    g_delegate = this;
    // The window is shown before the controller's view is made: the view's GL surface is the
    // window. Making the controller the window's root view controller loads its view.
    _window = ios::Window::create(ios::Screen::main().bounds(), onScreen, "rook");
    _viewController = std::make_unique<RootViewController>();
    _window->makeKeyAndVisible();
    // The first call to view() makes the view. A null result ends the launch before the director,
    // the kit and the observers are touched.
    rook::RKEAGLView* view = _viewController->view();
    if (!view)
        return false;
    // The window gets a plain pointer; _viewController keeps the ownership.
    _window->setRootView(view);
    ios::Application::shared().setStatusBarHidden(true);
    ios::Application::shared().setIdleTimerDisabled(true);

    rook::GLView* glview = rook::GLViewImpl::createWithEAGLView(view);
    rook::Director::getInstance()->setOpenGLView(glview);

    // The bridge classes and their observers are in place before run starts the application,
    // because its scripts may call the bridge as soon as they execute.
    startSdk();
    observeApplication();
    if (app)
        app->run();
    return true;
}

void AppController::startSdk()
{
    // The kit is initialised before the launch event is forwarded to it. The completion only logs,
    // so the launch goes on without regard to the outcome.
    sdk::TandrelKit* kit = sdk::TandrelKit::shareInstance();
    kit->initTandrelKit(controllerSetting(kGameNameSetting, kDefaultGameName),
                        controllerSetting(kGameKeySetting, kDefaultGameKey),
                        controllerSetting(kGameIdSetting, kDefaultGameId),
                        controllerSetting(kContentProviderIdSetting, kDefaultContentProviderId),
                        [](int code, const std::string& message) {
                            // Code 0 means success. The cast matches %u, so a negative code shows
                            // up as a large number: -1 is logged as 4294967295.
                            if (code != 0)
                                rook::log("SDK初始化失败 - %u,%s", static_cast<unsigned>(code), message.c_str());
                            else
                                rook::log("SDK初始化成功 - %u,%s", 0u, message.c_str());
                        });
    kit->applicationDidFinishLaunching();

    NativeComSdkProxy::registerClassMethods();
    NativeProxy::registerClassMethods();
    ios::NotificationCenter& center = ios::NotificationCenter::defaultCenter();
    // Removing by name before adding keeps one observer per notification if startSdk runs again;
    // with two, a single login request would call the kit's login twice. The controller's other
    // observers are not affected.
    center.removeObserver(this, NativeComSdkProxy::kLoginNotification);
    center.removeObserver(this, NativeComSdkProxy::kLogoutNotification);
    center.removeObserver(this, NativeComSdkProxy::kPayNotification);
    center.addObserver(this, NativeComSdkProxy::kLoginNotification, [this](const ios::Notification&) { showSDKLogin(); });
    center.addObserver(this, NativeComSdkProxy::kLogoutNotification,
                       [this](const ios::Notification&) { showSDKLogout(); });
    // Payment is the one request of the three that carries data, so its handler passes userInfo
    // on.
    center.addObserver(this, NativeComSdkProxy::kPayNotification,
                       [this](const ios::Notification& n) { showSDKPay(n.userInfo); });
}

void AppController::showSDKLogin()
{
    sdk::TandrelKit* kit = sdk::TandrelKit::shareInstance();
    kit->login([](int code, const std::string& message, const std::string& token, const std::string& userId) {
        // Scripts receive an event only for a successful login; a failure ends in the log.
        if (code != 0) {
            rook::log("登录失败 -%s", message.c_str());
            return;
        }
        // The param is itself JSON text, and defaultCallback quotes it once more as a string. A
        // script therefore decodes twice: first the event, then its param to reach userId and
        // token.
        const std::string param =
            "{\n  \"userId\" : " + sdk::jsonQuote(userId) + ",\n  \"token\" : " + sdk::jsonQuote(token) + "\n}";
        NativeComSdkProxy::sharedInstance().defaultCallback("OPLoginPlatform", 0, param);
    });
    // showSDKLogout passes no completion of its own; this is where one is given to the kit, again
    // at each login request.
    kit->setLogoutCompletion([](int code, const std::string& message) {
        rook::log("注销回调:code=%d, msg=%s", code, message.c_str());
        if (code == 0) {
            rook::log("账号切换-注销成功");
            NativeComSdkProxy::sharedInstance().defaultCallback("OPLogout", 0, "");
        } else {
            rook::log("账号注销失败 -%s", message.c_str());
        }
    });
    rook::log("showSDKLogin");
}

void AppController::showSDKLogout() { sdk::TandrelKit::shareInstance()->logout(); }

void AppController::showSDKPay(const std::map<std::string, std::string>& userInfo)
{
    const std::map<std::string, std::string> request = paymentRequest(userInfo);
    std::string described;
    // The separator is left out while the text is still empty, so entries a=1 and b=2 become "a =
    // 1, b = 2". The map yields them in key order.
    for (const auto& entry : request)
        described += (described.empty() ? "" : ", ") + entry.first + " = " + entry.second;
    rook::log("payInfo {%s}", described.c_str());
    sdk::TandrelKit::shareInstance()->pay(request, paymentCallbackUrl(), [](int code, const std::string& message) {
        rook::log("支付回调:code=%d, msg=%s", code, message.c_str());
        // The scripts tell a failed payment by its text; the result is 0 either way.
        NativeComSdkProxy::sharedInstance().defaultCallback("OPPayResult", 0, code == 0 ? "支付成功" : "支付失败");
    });
}

// Translates the scripts' field names into the kit's. Each key is set even when its source field
// is missing, so the request has the same shape for every payment. With only price "6" and
// serverId "3" given, productPrice is "6", zoneId "3", roleLevel "1" and balance "0".
std::map<std::string, std::string> AppController::paymentRequest(const std::map<std::string, std::string>& userInfo)
{
    // The substitute applies to a missing key only; a field that is present but empty stays empty.
    auto field = [&](const char* key, const char* missing) {
        auto it = userInfo.find(key);
        return it != userInfo.end() ? it->second : std::string(missing);
    };
    std::map<std::string, std::string> request;
    request["productId"] = field("productId", "");
    request["productName"] = field("productName", "");
    request["productDesc"] = field("productDesc", "");
    request["productPrice"] = field("price", "");
    // Count and type are fixed here and not read from userInfo: each request buys one item.
    request["productCount"] = "1";
    request["productType"] = "0";
    request["coinName"] = field("pointName", "");
    request["coinRate"] = field("pointRate", "");
    request["extendInfo"] = field("payExtra", "");
    request["roleId"] = field("roleId", "");
    request["roleName"] = field("roleName", "");
    request["zoneId"] = field("serverId", "");
    request["zoneName"] = field("serverName", "");
    request["partyName"] = field("guildId", "0");
    request["roleLevel"] = field("roleLevel", "1");
    request["roleVipLevel"] = field("vipLevel", "0");
    request["balance"] = field("gold", "0");
    request["customorderid"] = field("orderId", "");
    // The same payExtra text also goes out as extendInfo, so a change to one key usually concerns
    // both.
    request["custominfo"] = field("payExtra", "");
    return request;
}

std::string AppController::paymentCallbackUrl()
{
    // Only the host is configurable. The setting must be a bare host name, since scheme, port and
    // path are put around it; a value with its own port would end up with two.
    return "http://" + controllerSetting(kRechargeHostSetting, kDefaultRechargeHost) + ":9999/brasko/quorrecharge";
}

int AppController::supportedInterfaceOrientations()
{
    // The kit's answer is discarded. RootViewController has a method of the same name with a wider
    // mask, which is not consulted here.
    sdk::TandrelKit::shareInstance()->supportedInterfaceOrientations();
    return sdk::TandrelKit::kOrientationPortrait;
}

void AppController::observeApplication()
{
    ios::NotificationCenter& center = ios::NotificationCenter::defaultCenter();
    // As in startSdk, removal comes first so that a repeated call does not double the handlers,
    // which would forward each event twice.
    center.removeObserver(this, ios::kApplicationWillResignActiveNotification);
    center.removeObserver(this, ios::kApplicationDidBecomeActiveNotification);
    center.removeObserver(this, ios::kApplicationDidEnterBackgroundNotification);
    center.removeObserver(this, ios::kApplicationWillEnterForegroundNotification);
    center.removeObserver(this, ios::kApplicationDidReceiveMemoryWarningNotification);
    center.removeObserver(this, ios::kApplicationWillTerminateNotification);
    center.addObserver(this, ios::kApplicationWillResignActiveNotification,
                       [this](const ios::Notification&) { applicationWillResignActive(); });
    center.addObserver(this, ios::kApplicationDidBecomeActiveNotification,
                       [this](const ios::Notification&) { applicationDidBecomeActive(); });
    center.addObserver(this, ios::kApplicationDidEnterBackgroundNotification,
                       [this](const ios::Notification&) { applicationDidEnterBackground(); });
    center.addObserver(this, ios::kApplicationWillEnterForegroundNotification,
                       [this](const ios::Notification&) { applicationWillEnterForeground(); });
    center.addObserver(this, ios::kApplicationDidReceiveMemoryWarningNotification,
                       [this](const ios::Notification&) { applicationDidReceiveMemoryWarning(); });
    center.addObserver(this, ios::kApplicationWillTerminateNotification,
                       [this](const ios::Notification&) { applicationWillTerminate(); });
}

void AppController::applicationWillResignActive() { sdk::TandrelKit::shareInstance()->applicationWillResignActive(); }

void AppController::applicationDidBecomeActive() { sdk::TandrelKit::shareInstance()->applicationDidBecomeActive(); }

void AppController::applicationDidEnterBackground()
{
    // The engine is told before the kit; AppDelegate's handler stops the director's animation. The
    // kit hears of the event even when there is no engine application.
    if (rook::Application* app = rook::Application::getInstance())
        app->applicationDidEnterBackground();
    sdk::TandrelKit::shareInstance()->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    // The same order as on the way to the background: the engine first, where AppDelegate restarts
    // the animation, then the kit.
    if (rook::Application* app = rook::Application::getInstance())
        app->applicationWillEnterForeground();
    sdk::TandrelKit::shareInstance()->applicationWillEnterForeground();
}

// Handled by the engine alone: the director drops its cached data and the kit is not told.
void AppController::applicationDidReceiveMemoryWarning() { rook::Director::getInstance()->purgeCachedData(); }

void AppController::applicationWillTerminate() { sdk::TandrelKit::shareInstance()->applicationWillTerminate(); }

bool AppController::applicationHandleOpenURL(const std::string& url)
{
    // This entry point does not name the sending application, so an empty text takes its place in
    // the kit's call.
    sdk::TandrelKit::shareInstance()->applicationOpenURL(url, std::string());
    return true;
}

bool AppController::applicationOpenURL(const std::string& url, const std::string& sourceApplication)
{
    sdk::TandrelKit::shareInstance()->applicationOpenURL(url, sourceApplication);
    return true;
}

bool AppController::applicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options)
{
    // The options map goes to the kit whole, through the overload that accepts one.
    sdk::TandrelKit::shareInstance()->applicationOpenURL(url, options);
    return true;
}

void AppController::applicationDidRegisterUserNotificationSettings()
{
    ios::Application::shared().registerForRemoteNotifications();
}
