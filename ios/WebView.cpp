/*
 * Runs one navigation at a time: a request passes the policy delegate, becomes the pending load
 * under a new serial number and goes to the loader, whose answer either reports an error or
 * replaces the page. History changes only when a load succeeds, so a failed or stopped one leaves
 * the shown page as it was. Followed links and script assignments are resolved against the current
 * URL and take the same path.
 */
#include "ios/WebView.h"

#include <memory>
#include <regex>

namespace ios {

const char* const kURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";

namespace {

// The system's "cannot load" error code.
constexpr int kURLErrorCannotLoad = -1100;

bool hasScheme(const std::string& url)
{
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
    return std::regex_search(url, scheme);
}

} // namespace

std::string WebView::resolveURL(const std::string& base, const std::string& reference)
{
    if (hasScheme(reference) || base.empty())
        return reference;
    const size_t colon = base.find(':');
    const std::string scheme = base.substr(0, colon);
    if (reference.compare(0, 2, "//") == 0)
        return scheme + ":" + reference;
    // The origin: scheme and authority ("file://" has an empty authority).
    size_t pathStart = colon + 1;
    if (base.compare(pathStart, 2, "//") == 0) {
        const size_t slash = base.find('/', pathStart + 2);
        pathStart = slash == std::string::npos ? base.size() : slash;
    }
    const std::string origin = base.substr(0, pathStart);
    if (!reference.empty() && reference[0] == '/')
        return origin + reference;
    const std::string withoutFragment = base.substr(0, base.find('#'));
    if (!reference.empty() && reference[0] == '#')
        return withoutFragment + reference;
    const std::string withoutQuery = withoutFragment.substr(0, withoutFragment.find('?'));
    if (!reference.empty() && reference[0] == '?')
        return withoutQuery + reference;
    const size_t lastSlash = withoutQuery.find_last_of('/');
    if (lastSlash == std::string::npos || lastSlash < pathStart)
        return origin + "/" + reference;
    return withoutQuery.substr(0, lastSlash + 1) + reference;
}

WebView::WebView() : View(Rect{}) {}

WebView::~WebView() { *_alive = false; }

void WebView::loadRequest(const URLRequest& request) { navigate(request, Kind::New); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    URLRequest request;
    request.url = baseURL.empty() ? "about:blank" : baseURL;
    request.body = html;
    navigate(request, Kind::New);
}

void WebView::navigate(URLRequest request, Kind kind)
{
    if (decidePolicyForNavigation && !decidePolicyForNavigation(request.url))
        return;
    // A refused navigation has returned by now and leaves a load in progress alone; from here on,
    // an answer to the previous load is stale.
    const unsigned serial = ++_serial;
    _pending = Pending{serial, kind, request.url};
    if (!_loader) {
        URLLoadResult result;
        result.error = "no URL loader";
        finished(serial, result);
        return;
    }
    // The callback holds only a weak reference, so once the view is gone the lock fails and this
    // is not touched.
    std::weak_ptr<bool> alive = _alive;
    _loader(request, [this, alive, serial](const URLLoadResult& result) {
        if (auto still = alive.lock(); still && *still)
            finished(serial, result);
    });
}

void WebView::finished(unsigned serial, const URLLoadResult& result)
{
    if (!_pending || _pending->serial != serial)
        return;
    // Copied and cleared before the delegates run, so isLoading is false inside them and a
    // navigation they start stays pending.
    const Pending done = *_pending;
    _pending.reset();
    if (!result.ok) {
        NavigationError error;
        error.code = kURLErrorCannotLoad;
        error.description = result.error;
        error.userInfo[kURLErrorFailingURLStringErrorKey] = done.url;
        if (didFailProvisionalNavigation)
            didFailProvisionalNavigation(error);
        return;
    }
    // At page C with back {A, B}, going back leaves back {A} and forward {C} and shows B. The
    // popped entry is the one requested, since the lists cannot change while this load stays
    // pending.
    switch (done.kind) {
    case Kind::New:
        if (!_url.empty())
            _back.push_back(_url);
        _forward.clear();
        break;
    case Kind::Back:
        _forward.push_back(_url);
        _back.pop_back();
        break;
    case Kind::Forward:
        _back.push_back(_url);
        _forward.pop_back();
        break;
    case Kind::Reload: break;
    }
    _url = done.url;
    _content = result.body;
    if (didFinishNavigation)
        didFinishNavigation();
}

// The loader is not told; its late answer finds nothing pending and is ignored.
void WebView::stopLoading() { _pending.reset(); }

void WebView::reload()
{
    if (_url.empty())
        return;
    URLRequest request;
    request.url = _url;
    navigate(request, Kind::Reload);
}

void WebView::goBack()
{
    if (_back.empty())
        return;
    URLRequest request;
    request.url = _back.back();
    navigate(request, Kind::Back);
}

void WebView::goForward()
{
    if (_forward.empty())
        return;
    URLRequest request;
    request.url = _forward.back();
    navigate(request, Kind::Forward);
}

void WebView::injectLinkActivation(const std::string& href)
{
    URLRequest request;
    request.url = resolveURL(_url, href);
    navigate(request, Kind::New);
}

void WebView::evaluateJavaScript(const std::string& script)
{
    static const std::regex assignment(
        R"((?:window\.)?location(?:\.href)?\s*=\s*(['"])(.*?)\1|location\.assign\(\s*(['"])(.*?)\3\s*\))");
    static const std::regex alert(R"(\balert\(\s*(['"])(.*?)\1\s*\))");
    std::smatch match;
    if (std::regex_search(script, match, alert)) {
        if (runJavaScriptAlertPanel)
            runJavaScriptAlertPanel(match[2].str(), [] {});
        return;
    }
    // The closing quote must match the opening one. location = 'p' fills group 2 and
    // location.assign('p') fills group 4, leaving the other unmatched.
    if (std::regex_search(script, match, assignment))
        injectLinkActivation(match[2].matched ? match[2].str() : match[4].str());
}

} // namespace ios
