// The kit as it behaves on this platform, where no publisher's kit exists: every request
// succeeds at once with fixed answers unless a test (or a tool) sets the next outcome, and
// everything asked of it is recorded. Completions are delivered on the engine thread, at the
// next frame, like the real kit's results on the main queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sdk/TandrelKit.h"

namespace sdk {

class TandrelKitStandIn : public TandrelKit {
public:
    struct Outcome {
        int code = 0;
        std::string message = "ok";
        std::string token = "stand-in-token";
        std::string userId = "guest";
    };

    // The outcomes of the next requests of each kind (first in, first out); without one a
    // request succeeds with the defaults above.
    void queueInitOutcome(Outcome outcome) { _init.push_back(std::move(outcome)); }
    void queueLoginOutcome(Outcome outcome) { _login.push_back(std::move(outcome)); }
    void queueLogoutOutcome(Outcome outcome) { _logout.push_back(std::move(outcome)); }
    void queuePayOutcome(Outcome outcome) { _pay.push_back(std::move(outcome)); }

    // What was asked: "init", "login", "logout", "pay", "role", and the application events by
    // name ("didFinishLaunching", "willResignActive", "didBecomeActive", "didEnterBackground",
    // "willEnterForeground", "willTerminate", "openURL", "orientations").
    const std::vector<std::string>& calls() const { return _calls; }
    // The last URL handed over, with its source application or its options.
    const std::string& lastOpenedURL() const { return _lastOpenedURL; }
    const std::string& lastSourceApplication() const { return _lastSourceApplication; }
    const Fields& lastOpenOptions() const { return _lastOpenOptions; }
    const std::vector<std::string>& initArguments() const { return _initArguments; }
    const Fields& lastPayRequest() const { return _lastPay; }
    const std::string& lastCallbackUrl() const { return _lastCallbackUrl; }
    const Fields& lastRoleData() const { return _lastRole; }

    void initTandrelKit(const std::string& gameName, const std::string& gameKey, const std::string& gameId,
                        const std::string& contentProviderId, Completion completion) override;
    void applicationDidFinishLaunching() override { _calls.push_back("didFinishLaunching"); }
    void applicationWillResignActive() override { _calls.push_back("willResignActive"); }
    void applicationDidBecomeActive() override { _calls.push_back("didBecomeActive"); }
    void applicationDidEnterBackground() override { _calls.push_back("didEnterBackground"); }
    void applicationWillEnterForeground() override { _calls.push_back("willEnterForeground"); }
    void applicationWillTerminate() override { _calls.push_back("willTerminate"); }
    bool applicationOpenURL(const std::string& url, const std::string& sourceApplication) override;
    bool applicationOpenURL(const std::string& url, const Fields& options) override;
    int supportedInterfaceOrientations() override;
    void login(LoginCompletion completion) override;
    void setLogoutCompletion(Completion completion) override { _logoutCompletion = std::move(completion); }
    void logout() override;
    void pay(const Fields& request, const std::string& callbackUrl, Completion completion) override;
    void submitRoleData(const Fields& roleData) override;

private:
    static Outcome next(std::deque<Outcome>& queue);

    std::deque<Outcome> _init, _login, _logout, _pay;
    std::vector<std::string> _calls;
    std::vector<std::string> _initArguments;
    Fields _lastPay;
    std::string _lastCallbackUrl;
    Fields _lastRole;
    std::string _lastOpenedURL;
    std::string _lastSourceApplication;
    Fields _lastOpenOptions;
    Completion _logoutCompletion;
};

} // namespace sdk
