/*
 * Runs one ios::WebView that setupWebView makes on demand. Loads and appearance setters call
 * setupWebView first, while stopping, reloading, history moves and setBounces do nothing when no
 * view exists yet. Requests come back from the view into loadForWebView, which answers given
 * bodies, local files and rejected schemes through the engine queue and passes HTTP to the
 * engine's client. Navigation events return through decidePolicy, finished and failed to the
 * public callbacks. The view's hooks hold a raw this, so they must be cleared before the wrapper
 * is gone.
 */
#include "rook/widgets/native/UIWKWebViewWrapper.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "ios/Bundle.h"
#include "ios/WebView.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/network/HttpClient.h"
#include "rook/network/HttpRequest.h"
#include "rook/network/HttpResponse.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"

namespace rook {
namespace experimental {
namespace ui {

namespace {

using Done = std::function<void(const ios::URLLoadResult&)>;

const char* const kFileScheme = "file://";

// A text shorter than the prefix simply compares unequal, so callers need no length check.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Hands the result to the engine thread on its next pass, as the platform answers a load later.
void answerLater(Done done, ios::URLLoadResult result)
{
    EngineQueue::post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Turns a percent sign and two hex digits into one byte, so "a%20b" becomes "a b". A percent sign
// without two hex digits after it stays as it is, as in "50%".
std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test must come first so that both digits exist when they are read. The casts
        // matter because isxdigit is undefined for negative char values.
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Moves to the second digit; the loop's own increment then steps past the escape.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The engine's URL loading: given content, local files, and HTTP through the engine's client.
void loadForWebView(const ios::URLRequest& request, Done done)
{
    ios::URLLoadResult result;
    // A body in the request wins over its URL, so the scheme is not looked at in this case.
    if (request.body) {
        result.ok = true;
        result.status = 200;
        result.body = *request.body;
        answerLater(std::move(done), std::move(result));
        return;
    }
    if (startsWith(request.url, kFileScheme)) {
        std::string path = percentDecoded(request.url.substr(strlen(kFileScheme)));
        // A query or fragment is no part of the file name: "/app/a.html?x=1" opens "/app/a.html".
        // With neither present, find_first_of gives npos and the path stays whole.
        path = path.substr(0, path.find_first_of("?#"));
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        // Copying an empty file sets the fail bit on bytes, not on file, so testing file lets an
        // empty file succeed with an empty body.
        if (file && (bytes << file.rdbuf(), file.good() || file.eof())) {
            result.ok = true;
            result.status = 200;
            result.body = bytes.str();
        } else {
            result.error = "The file \"" + path + "\" couldn't be opened.";
        }
        answerLater(std::move(done), std::move(result));
        return;
    }
    if (!startsWith(request.url, "http://") && !startsWith(request.url, "https://")) {
        result.error = "unsupported URL";
        answerLater(std::move(done), std::move(result));
        return;
    }
    // new gives this function one reference, which the release after the send gives up, so http
    // must not be touched after that.
    auto* http = new network::HttpRequest();
    http->setUrl(request.url);
    http->setRequestType(network::HttpRequest::Type::GET);
    if (request.cachePolicy == ios::URLRequest::ReloadIgnoringLocalCacheData)
        http->setHeaders({"Cache-Control: no-cache", "Pragma: no-cache"});
    // done is captured by copy because the callback may run after this function has returned.
    http->setResponseCallback([done](network::HttpClient*, network::HttpResponse* response) {
        ios::URLLoadResult answer;
        answer.ok = response->isSucceed();
        answer.status = static_cast<int>(response->getResponseCode());
        answer.body = response->getResponseDataString();
        answer.error = response->getErrorBuffer();
        done(answer);
    });
    network::HttpClient::getInstance()->sendOnNewThread(http);
    http->release();
}

// Null when the director has no GL view, so callers must test the result.
RKEAGLView* nativeView()
{
    GLView* glview = Director::getInstance()->getOpenGLView();
    return glview ? static_cast<RKEAGLView*>(glview->getEAGLView()) : nullptr;
}

} // namespace

std::unique_ptr<UIWKWebViewWrapper> UIWKWebViewWrapper::newWebViewWrapper()
{
    return std::make_unique<UIWKWebViewWrapper>();
}

// The defaults let a navigation start and ignore its outcome. onJsCallback stays empty, which is
// why decidePolicy tests it before calling.
UIWKWebViewWrapper::UIWKWebViewWrapper()
{
    shouldStartLoading = [](const std::string&) { return true; };
    didFinishLoading = [](const std::string&) {};
    didFailLoading = [](const std::string&) {};
}

UIWKWebViewWrapper::~UIWKWebViewWrapper()
{
    // The hooks go first so that nothing done while the view is taken down can call back into this
    // object; the view leaves its superview while it still exists.
    if (_wkWebView) {
        _wkWebView->decidePolicyForNavigation = nullptr;
        _wkWebView->didFinishNavigation = nullptr;
        _wkWebView->didFailProvisionalNavigation = nullptr;
        _wkWebView->removeFromSuperview();
        _wkWebView.reset();
    }
}

// May be called repeatedly: the view is made once, but attaching is tried again whenever it has no
// superview. A view made before the GL view exists is therefore attached by a later call.
void UIWKWebViewWrapper::setupWebView()
{
    if (!_wkWebView) {
        _wkWebView = std::make_unique<ios::WebView>();
        _wkWebView->setURLLoader(loadForWebView);
        _wkWebView->decidePolicyForNavigation = [this](const std::string& url) { return decidePolicy(url); };
        _wkWebView->didFinishNavigation = [this] { finished(); };
        _wkWebView->didFailProvisionalNavigation = [this](const ios::NavigationError& error) {
            auto it = error.userInfo.find(ios::kURLErrorFailingURLStringErrorKey);
            // didFailLoading can pass on only a URL, so an error without a failing URL is not
            // reported.
            if (it != error.userInfo.end())
                failed(it->second);
        };
    }
    if (!_wkWebView->superview())
        if (RKEAGLView* view = nativeView())
            view->addSubview(_wkWebView.get());
}

// Returns whether the view may go on with the navigation. With the scheme "app", "app:close" goes
// whole to onJsCallback and is refused, even if no callback is set; other URLs are left to
// shouldStartLoading.
bool UIWKWebViewWrapper::decidePolicy(const std::string& url)
{
    const std::string scheme = url.substr(0, url.find(':'));
    // Without a colon, substr returns the entire text, so the extra find keeps a bare "app" from
    // passing as a message.
    if (_jsScheme && url.find(':') != std::string::npos && scheme == *_jsScheme) {
        if (onJsCallback)
            onJsCallback(url);
        return false;
    }
    if (shouldStartLoading)
        return shouldStartLoading(url);
    return true;
}

void UIWKWebViewWrapper::finished()
{
    // Only the view's own hook calls this, so _wkWebView is set here.
    if (didFinishLoading)
        didFinishLoading(_wkWebView->URL());
}

void UIWKWebViewWrapper::failed(const std::string& url)
{
    if (didFailLoading)
        didFailLoading(url);
}

void UIWKWebViewWrapper::setVisible(bool visible)
{
    setupWebView();
    _wkWebView->setHidden(!visible);
}

void UIWKWebViewWrapper::setBounces(bool bounces)
{
    // The value is not kept: a call made before the view exists has no effect on the view made
    // later.
    if (_wkWebView)
        _wkWebView->setBounces(bounces);
}

void UIWKWebViewWrapper::setOpacityWebView(float opacity)
{
    setupWebView();
    _wkWebView->setAlpha(opacity);
    // Turns the opaque flag back on after setBackgroundTransparent, so the order of the two calls
    // matters.
    _wkWebView->setOpaque(true);
}

// Reads 0 until the view exists.
float UIWKWebViewWrapper::getOpacityWebView() const { return _wkWebView ? _wkWebView->alpha() : 0.0f; }

void UIWKWebViewWrapper::setBackgroundTransparent()
{
    setupWebView();
    _wkWebView->setOpaque(false);
    _wkWebView->setClearBackground(true);
}

void UIWKWebViewWrapper::setFrame(float x, float y, float width, float height)
{
    setupWebView();
    // The native frame is written only when one of its four values differs.
    const ios::Rect& now = _wkWebView->frame();
    if (now.x != x || now.y != y || now.width != width || now.height != height)
        _wkWebView->setFrame(ios::Rect{x, y, width, height});
}

void UIWKWebViewWrapper::loadUrl(const std::string& url, bool cleanCachedData)
{
    setupWebView();
    ios::URLRequest request;
    request.url = url;
    if (cleanCachedData) {
        request.cachePolicy = ios::URLRequest::ReloadIgnoringLocalCacheData;
        request.timeoutInterval = 60;
    }
    _wkWebView->loadRequest(request);
}

void UIWKWebViewWrapper::loadFile(const std::string& path)
{
    setupWebView();
    ios::URLRequest request;
    request.url = kFileScheme + path;
    _wkWebView->loadRequest(request);
}

void UIWKWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    setupWebView();
    std::string base = ios::Bundle::mainBundlePath();
    if (!baseURL.empty())
        base += (base.empty() || base.back() == '/' ? "" : "/") + baseURL;
    if (base.empty() || base.back() != '/')
        base += '/';
    _wkWebView->loadHTMLString(html, kFileScheme + base);
}

void UIWKWebViewWrapper::evaluateJS(const std::string& js)
{
    setupWebView();
    _wkWebView->evaluateJavaScript(js);
}

void UIWKWebViewWrapper::stopLoading()
{
    if (_wkWebView)
        _wkWebView->stopLoading();
}

void UIWKWebViewWrapper::reload()
{
    if (_wkWebView)
        _wkWebView->reload();
}

bool UIWKWebViewWrapper::canGoBack() const { return _wkWebView && _wkWebView->canGoBack(); }
bool UIWKWebViewWrapper::canGoForward() const { return _wkWebView && _wkWebView->canGoForward(); }

void UIWKWebViewWrapper::goBack()
{
    if (_wkWebView)
        _wkWebView->goBack();
}

void UIWKWebViewWrapper::goForward()
{
    if (_wkWebView)
        _wkWebView->goForward();
}

} // namespace ui
} // namespace experimental
} // namespace rook
