// Stand-in for the system web view.
//
// On iOS the web view loads pages (a URL request, a local file, an HTML string with a base
// URL), keeps a back and forward history, runs JavaScript in the page, and asks its navigation
// delegate whether each navigation may start, then tells it when a page has finished loading or
// when a load failed before the page started (with the failing URL in the error's user info);
// its UI delegate shows the page's JavaScript alerts. Here the same navigation model and delegate
// calls, but pages are fetched by a URL loader that the client hands to the view (the engine's
// loader reads files and speaks HTTP through its own client and answers on the engine thread),
// and nothing is rendered: the page's bytes are kept (`pageContent`) and the view is a
// placeholder rectangle. JavaScript is understood only in two forms: assigning a URL to
// `location`, `location.href`, `window.location` or `window.location.href`, or calling
// `location.assign(url)` (a navigation, as a page script would start), and `alert(text)` (the UI
// delegate's alert). A link that the user follows is injected with `injectLinkActivation`.
// Left out: rendering, scripts beyond those forms, frames, cookies of the page, redirects as
// separate navigations, scroll views other than their bounce setting, page zoom.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ios/View.h"

namespace ios {

// The error user-info key that holds the URL whose load failed.
extern const char* const kURLErrorFailingURLStringErrorKey;

struct URLRequest {
    // Cache policies: 0 the protocol's default, 1 reload ignoring local data.
    enum { UseProtocolCachePolicy = 0, ReloadIgnoringLocalCacheData = 1 };
    std::string url;
    int cachePolicy = UseProtocolCachePolicy;
    double timeoutInterval = 60;
    // Content the client already has (an HTML string): nothing is fetched.
    std::optional<std::string> body;
};

struct URLLoadResult {
    bool ok = false;          // a response arrived (of any HTTP status)
    int status = 0;           // HTTP status; 200 for files and given content
    std::string body;
    std::string error;        // why it failed
};

struct NavigationError {
    int code = 0;
    std::string description;
    std::map<std::string, std::string> userInfo;
};

class WebView : public View {
public:
    // Fetches the request and calls `done` once, later, on the main thread.
    using URLLoader = std::function<void(const URLRequest&, std::function<void(const URLLoadResult&)> done)>;

    WebView();
    ~WebView() override;

    void setURLLoader(URLLoader loader) { _loader = std::move(loader); }

    // Navigation delegate: may the navigation to the URL start (true when unset); a page has
    // loaded; a load failed before the page started.
    std::function<bool(const std::string& url)> decidePolicyForNavigation;
    std::function<void()> didFinishNavigation;
    std::function<void(const NavigationError&)> didFailProvisionalNavigation;
    // UI delegate: a JavaScript alert, to be answered by calling `completion`.
    std::function<void(const std::string& message, std::function<void()> completion)> runJavaScriptAlertPanel;

    void loadRequest(const URLRequest& request);
    // The HTML with the base URL as the page's URL.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void evaluateJavaScript(const std::string& script);
    // Forgets the load in progress (no delegate call).
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const { return !_back.empty(); }
    bool canGoForward() const { return !_forward.empty(); }
    bool isLoading() const { return _pending.has_value(); }

    // The page shown: its URL (absolute) and bytes.
    const std::string& URL() const { return _url; }
    const std::string& pageContent() const { return _content; }

    bool bounces() const { return _bounces; }
    void setBounces(bool bounces) { _bounces = bounces; }
    bool hasClearBackground() const { return _clearBackground; }
    void setClearBackground(bool clear) { _clearBackground = clear; }

    // The user follows a link of the page (relative links resolve against the page's URL).
    void injectLinkActivation(const std::string& href);

    // The absolute URL of a reference from a page at `base`.
    static std::string resolveURL(const std::string& base, const std::string& reference);

private:
    enum class Kind { New, Back, Forward, Reload };
    struct Pending {
        unsigned serial;
        Kind kind;
        std::string url;
    };
    void navigate(URLRequest request, Kind kind);
    void finished(unsigned serial, const URLLoadResult& result);

    URLLoader _loader;
    std::string _url;
    std::string _content;
    std::vector<std::string> _back;
    std::vector<std::string> _forward;
    std::optional<Pending> _pending;
    unsigned _serial = 0;
    bool _bounces = true;
    bool _clearBackground = false;
    // Loads finishing after the view is gone are dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace ios
