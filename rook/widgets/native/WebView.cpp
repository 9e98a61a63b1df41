/*
 * Puts a system web page into the widget tree by handing its work to a WebViewImpl and the wrapper
 * behind it. Loading and navigation go straight to the wrapper, while opacity, background,
 * visibility and drawing pass through the bridge. The script callbacks are stored here and read by
 * the bridge when an event arrives. Entering and leaving the scene shows and hides the native
 * view, which the engine's own drawing does not cover.
 */
#include "rook/widgets/native/WebView.h"

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/widgets/native/UIWKWebViewWrapper.h"
#include "rook/widgets/native/WebViewImpl.h"

namespace rook {
namespace experimental {
namespace ui {

// The bridge only stores this pointer and sets up its callbacks, so it can be built before init
// has run.
WebView::WebView() : _impl(new WebViewImpl(this)) {}

WebView::~WebView()
{
    // The callback members still exist while this body runs, so the bridge can read them until it
    // is gone.
    delete _impl;
    _impl = nullptr;
}

WebView* WebView::create()
{
    return makeAutoreleased(new (std::nothrow) WebView(), [](WebView* w) { return w->init(); });
}

void WebView::setJavascriptInterfaceScheme(const std::string& scheme)
{
    _impl->wrapper()->setJavascriptInterfaceScheme(scheme);
}

void WebView::loadURL(const std::string& url) { loadURL(url, false); }

void WebView::loadURL(const std::string& url, bool cleanCachedData) { _impl->wrapper()->loadUrl(url, cleanCachedData); }

void WebView::loadFile(const std::string& fileName)
{
    _impl->wrapper()->loadFile(FileUtils::getInstance()->fullPathForFilename(fileName));
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    _impl->wrapper()->loadHTMLString(html, baseURL);
}

void WebView::stopLoading() { _impl->wrapper()->stopLoading(); }
void WebView::reload() { _impl->wrapper()->reload(); }
bool WebView::canGoBack() { return _impl->wrapper()->canGoBack(); }
bool WebView::canGoForward() { return _impl->wrapper()->canGoForward(); }
void WebView::goBack() { _impl->wrapper()->goBack(); }
void WebView::goForward() { _impl->wrapper()->goForward(); }
void WebView::evaluateJS(const std::string& js) { _impl->wrapper()->evaluateJS(js); }
void WebView::setScalesPageToFit(bool scalesPageToFit) { _impl->wrapper()->setScalesPageToFit(scalesPageToFit); }
void WebView::setBounces(bool bounce) { _impl->wrapper()->setBounces(bounce); }
void WebView::setOpacityWebView(float opacity) { _impl->setOpacityWebView(opacity); }
float WebView::getOpacityWebView() const { return _impl->getOpacityWebView(); }
void WebView::setBackgroundTransparent() { _impl->setBackgroundTransparent(); }

void WebView::setVisible(bool visible)
{
    Widget::setVisible(visible);
    // Showing is held back while the node is not running, so a page does not appear over a scene
    // it has not entered; onEnter catches up.
    if (!visible || isRunning())
        _impl->setVisible(visible);
}

void WebView::onEnter()
{
    Widget::onEnter();
    if (isVisible())
        _impl->setVisible(true);
}

void WebView::onExit()
{
    Widget::onExit();
    // Only the native view is hidden; isVisible keeps its value for the next onEnter.
    _impl->setVisible(false);
}

void WebView::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    _impl->draw(renderer, transform, flags);
}

rook::ui::Widget* WebView::createCloneInstance() { return WebView::create(); }

void WebView::copyOwnProperties(rook::ui::Widget* model)
{
    // Only the four callbacks are taken over: a clone has its own bridge and starts without the
    // model's page. A model of another type copies nothing.
    auto* source = dynamic_cast<WebView*>(model);
    if (!source)
        return;
    _onShouldStartLoading = source->_onShouldStartLoading;
    _onDidFinishLoading = source->_onDidFinishLoading;
    _onDidFailLoading = source->_onDidFailLoading;
    _onJSCallback = source->_onJSCallback;
}

} // namespace ui
} // namespace experimental
} // namespace rook
