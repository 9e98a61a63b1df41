// Stand-in for the operating system's application object.
//
// On iOS the application object knows whether the app is active, inactive or in the
// background and posts the life-cycle notifications, keeps the idle timer, opens URLs and
// reports the user's preferred languages, the bundle's version, the status bar's orientation
// and (through the device object) the model name. Here the state is a plain
// value that the program (or a test) changes with `setState`, which posts the same
// notifications in the same order; the preferred language comes from the environment
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); URLs are opened with xdg-open when a display exists.
// The end of the program is announced with the will-terminate notification; a registration for
// remote notifications is recorded, and none ever arrives.
// Left out: remote notifications themselves, background tasks, badges.
#pragma once

#include <string>
#include <vector>

namespace ios {

enum class ApplicationState { Active, Inactive, Background };

// Where the status bar (the interface's top edge) is, with the system's numbers.
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3, // home button on the right
    LandscapeLeft = 4,
};

// Names of the life-cycle notifications.
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;
extern const char* const kApplicationWillTerminateNotification;

class Application {
public:
    static Application& shared();

    ApplicationState state() const { return _state; }
    // Moves to `state` through the system's order of transitions (active <-> inactive <->
    // background), posting each transition's notification.
    void setState(ApplicationState state);
    // Posts the memory-warning notification, as the system does when memory runs low.
    void simulateMemoryWarning();
    // Posts the will-terminate notification, as the system does when the application is about
    // to end (the program calls it before it ends).
    void willTerminate();

    // Registers for remote notifications (recorded only).
    void registerForRemoteNotifications() { _registeredForRemoteNotifications = true; }
    bool isRegisteredForRemoteNotifications() const { return _registeredForRemoteNotifications; }

    bool isIdleTimerDisabled() const { return _idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { _idleTimerDisabled = disabled; }
    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden) { _statusBarHidden = hidden; }
    // Landscape right (the client runs in landscape) unless set.
    InterfaceOrientation statusBarOrientation() const { return _orientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { _orientation = orientation; }

    // Preferred languages as BCP 47 identifiers ("zh-Hans-CN", "en-US"), most preferred first.
    std::vector<std::string> preferredLanguages() const;
    // Replaces what the environment says (tests, command line); an empty list restores it.
    void setPreferredLanguages(std::vector<std::string> languages) { _languages = std::move(languages); }

    // The bundle's short version string ("" when the bundle has none).
    const std::string& bundleShortVersion() const { return _shortVersion; }
    void setBundleShortVersion(const std::string& version) { _shortVersion = version; }

    // Whether the device is a tablet (the tablet interface idiom).
    bool isTablet() const { return _tablet; }
    void setTablet(bool tablet) { _tablet = tablet; }
    // The device's model name as the system gives it: "iPad" on a tablet, else "iPhone".
    std::string deviceModel() const { return _tablet ? "iPad" : "iPhone"; }

    // Hands an http, https or mailto URL to the desktop's opener; false when there is none or
    // the URL is of another kind.
    bool openURL(const std::string& url);

private:
    ApplicationState _state = ApplicationState::Active;
    bool _idleTimerDisabled = false;
    bool _statusBarHidden = false;
    bool _tablet = false;
    bool _registeredForRemoteNotifications = false;
    InterfaceOrientation _orientation = InterfaceOrientation::LandscapeRight;
    std::vector<std::string> _languages;
    std::string _shortVersion;
};

} // namespace ios
