// The application controller: builds the window and the engine's GL view, hands the view to
// the director, starts the account kit and the script bridge's classes, and starts the
// application. It forwards the application's life-cycle events to the engine and the kit, and
// answers the bridge's login, logout and payment notifications with the kit.
#pragma once

#include <map>
#include <memory>
#include <string>


namespace ios {
class Window;
}

namespace rook {
class RKEAGLView;
}

class RootViewController;

class AppController {
public:
    // Settings (engine configuration) of the kit and the payment callback, with their defaults.
    static constexpr const char* kGameNameSetting = "rook.sdk.gameName";
    static constexpr const char* kGameKeySetting = "rook.sdk.gameKey";
    static constexpr const char* kGameIdSetting = "rook.sdk.gameId";
    static constexpr const char* kContentProviderIdSetting = "rook.sdk.contentProviderId";
    static constexpr const char* kRechargeHostSetting = "rook.sdk.rechargeHost";
    static constexpr const char* kDefaultGameName = "GameName";
    static constexpr const char* kDefaultGameKey = "a1f9d2c7e3b05f4d";
    static constexpr const char* kDefaultGameId = "000000";
    static constexpr const char* kDefaultContentProviderId = "000000";
    static constexpr const char* kDefaultRechargeHost = "127.0.0.1";

    AppController();
    ~AppController();

    // The application delegate: the controller that launched last (null before a launch).
    static AppController* sharedDelegate();

    // Creates the window (an X11 window when `onScreen` and DISPLAY is reachable) and the GL
    // view, gives the view to the director, starts the kit (startSdk), subscribes to the
    // application's notifications and runs the application. False when no GL surface could be
    // made.
    bool didFinishLaunching(bool onScreen);

    // Initialises the kit with the game's settings, forwards the launch to it, registers the
    // bridge classes and subscribes to the bridge's notifications; part of didFinishLaunching.
    void startSdk();
    // Subscribes to the application's notifications (background, foreground, activity, memory
    // warning, termination); part of didFinishLaunching.
    void observeApplication();

    // The application's events, as the system delivers them (the notifications of
    // ios::Application call these).
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    // A URL handed over by another application (a login or payment finished there), by each of
    // the system's three ways: forwarded to the kit; true whatever the kit answers.
    bool applicationHandleOpenURL(const std::string& url);
    bool applicationOpenURL(const std::string& url, const std::string& sourceApplication);
    bool applicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options);
    // The user's notification settings are registered: registers for remote notifications.
    void applicationDidRegisterUserNotificationSettings();
    // Asks the kit, then keeps the interface in portrait (mask 2) whatever it answers.
    int supportedInterfaceOrientations();

    // The bridge's requests.
    void showSDKLogin();
    void showSDKLogout();
    void showSDKPay(const std::map<std::string, std::string>& userInfo);

    // The kit's payment request built from a payment notification's user information.
    static std::map<std::string, std::string> paymentRequest(const std::map<std::string, std::string>& userInfo);
    // The payment's server callback URL: http://<recharge host>:9999/brasko/quorrecharge.
    static std::string paymentCallbackUrl();

    ios::Window* window() const { return _window.get(); }
    RootViewController* viewController() const { return _viewController.get(); }
    // The root view controller's view, the GL surface view; null before launch.
    rook::RKEAGLView* view() const;

private:
    std::unique_ptr<ios::Window> _window;
    std::unique_ptr<RootViewController> _viewController;
};
