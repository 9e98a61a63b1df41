/*
 * Holds one process-wide kit and an implementation that answers from queued outcomes. Its calls
 * log their names in _calls and keep the request data; init, login, logout and pay also take an
 * outcome from their own queue. Completions are posted, so they run after the call has returned.
 */
#include "sdk/TandrelKit.h"

#include "rook/foundation/EngineQueue.h"
#include "sdk/TandrelKitStandIn.h"

namespace sdk {

namespace {

// Returns a reference so that setSharedInstance can swap the owner itself; the static is built on
// first use.
std::unique_ptr<TandrelKit>& kitInstance()
{
    static std::unique_ptr<TandrelKit> kit;
    return kit;
}

// Runs a completion on the engine thread at the next frame.
void kitDeliver(std::function<void()> call)
{
    rook::EngineQueue::post(std::move(call));
}

} // namespace

// Builds the default kit on first request. The caller gets a borrowed pointer, as ownership stays
// here.
TandrelKit* TandrelKit::shareInstance()
{
    if (!kitInstance())
        kitInstance() = std::make_unique<TandrelKitStandIn>();
    return kitInstance().get();
}

// Hands the old kit to the caller, who may put it back later; it is null if none existed. Passing
// null makes the next shareInstance build a new default.
std::unique_ptr<TandrelKit> TandrelKit::setSharedInstance(std::unique_ptr<TandrelKit> kit)
{
    std::unique_ptr<TandrelKit> previous = std::move(kitInstance());
    kitInstance() = std::move(kit);
    return previous;
}

// Outcomes leave in the order they were queued; an empty queue yields a default Outcome, so
// completions still run.
TandrelKitStandIn::Outcome TandrelKitStandIn::next(std::deque<Outcome>& queue)
{
    if (queue.empty())
        return Outcome();
    Outcome outcome = std::move(queue.front());
    queue.pop_front();
    return outcome;
}

void TandrelKitStandIn::initTandrelKit(const std::string& gameName, const std::string& gameKey,
                                       const std::string& gameId, const std::string& contentProviderId,
                                       Completion completion)
{
    _calls.push_back("init");
    _initArguments = {gameName, gameKey, gameId, contentProviderId};
    // Taken even without a completion, which keeps the queue in step with the calls.
    const Outcome outcome = next(_init);
    if (completion)
        kitDeliver([completion, outcome] { completion(outcome.code, outcome.message); });
}

bool TandrelKitStandIn::applicationOpenURL(const std::string& url, const std::string& sourceApplication)
{
    _calls.push_back("openURL");
    _lastOpenedURL = url;
    _lastSourceApplication = sourceApplication;
    // Each overload clears the other's field, so no value from an earlier call remains.
    _lastOpenOptions.clear();
    return false;
}

bool TandrelKitStandIn::applicationOpenURL(const std::string& url, const Fields& options)
{
    _calls.push_back("openURL");
    _lastOpenedURL = url;
    _lastSourceApplication.clear();
    _lastOpenOptions = options;
    return false;
}

int TandrelKitStandIn::supportedInterfaceOrientations()
{
    _calls.push_back("orientations");
    return 0;
}

void TandrelKitStandIn::login(LoginCompletion completion)
{
    _calls.push_back("login");
    const Outcome outcome = next(_login);
    if (completion)
        kitDeliver([completion, outcome] { completion(outcome.code, outcome.message, outcome.token, outcome.userId); });
}

void TandrelKitStandIn::logout()
{
    _calls.push_back("logout");
    const Outcome outcome = next(_logout);
    if (_logoutCompletion) {
        // logout takes no completion of its own; the stored one is copied, so replacing it later
        // does not affect a posted call.
        Completion completion = _logoutCompletion;
        kitDeliver([completion, outcome] { completion(outcome.code, outcome.message); });
    }
}

void TandrelKitStandIn::pay(const Fields& request, const std::string& callbackUrl, Completion completion)
{
    _calls.push_back("pay");
    _lastPay = request;
    _lastCallbackUrl = callbackUrl;
    const Outcome outcome = next(_pay);
    if (completion)
        kitDeliver([completion, outcome] { completion(outcome.code, outcome.message); });
}

void TandrelKitStandIn::submitRoleData(const Fields& roleData)
{
    _calls.push_back("role");
    _lastRole = roleData;
}

} // namespace sdk
