// The account and payment kit that the game starts at launch: login, logout, payment and role
// data, and the application events it is told about. The program reaches it through
// `shareInstance`; the kit installed by default is the stand-in (TandrelKitStandIn), and a
// deployment that has the publisher's kit installs its own implementation at start.
//
// Completions may be called on any thread; those of the stand-in come on the engine thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <map>

namespace sdk {

class TandrelKit {
public:
    // Dictionaries of texts: payment requests and role data.
    using Fields = std::map<std::string, std::string>;
    using Completion = std::function<void(int code, const std::string& message)>;
    using LoginCompletion =
        std::function<void(int code, const std::string& message, const std::string& token, const std::string& userId)>;

    // Interface orientation masks.
    static constexpr int kOrientationPortrait = 2;

    static TandrelKit* shareInstance();
    // Installs the kit (null restores the stand-in); returns the previous one.
    static std::unique_ptr<TandrelKit> setSharedInstance(std::unique_ptr<TandrelKit> kit);

    virtual ~TandrelKit() = default;

    // Called once at launch; `completion` once with the outcome (code 0: success).
    virtual void initTandrelKit(const std::string& gameName, const std::string& gameKey, const std::string& gameId,
                                const std::string& contentProviderId, Completion completion) = 0;

    // Application events (the answers are not used by the program). The launch options of
    // the system (URLs and notifications that started the program) do not exist here.
    virtual void applicationDidFinishLaunching() = 0;
    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationWillTerminate() = 0;
    // A URL handed to the application by another one (a login or payment finished there).
    virtual bool applicationOpenURL(const std::string& url, const std::string& sourceApplication) = 0;
    virtual bool applicationOpenURL(const std::string& url, const Fields& options) = 0;
    virtual int supportedInterfaceOrientations() = 0;

    // Shows the login; the completion gets the token and user id (code 0: success).
    virtual void login(LoginCompletion completion) = 0;
    // The completion called whenever the account is logged out (code 0: success).
    virtual void setLogoutCompletion(Completion completion) = 0;
    virtual void logout() = 0;
    // Starts a payment with text fields and the server callback URL.
    virtual void pay(const Fields& request, const std::string& callbackUrl, Completion completion) = 0;
    // Reports the player's role (server, role id and name, level...) to the publisher.
    virtual void submitRoleData(const Fields& roleData) = 0;
};

} // namespace sdk
