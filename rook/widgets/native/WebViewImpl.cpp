/*
 * Sits between the widget and the platform wrapper: requests go down to the wrapper, and its
 * events come up to the widget's callbacks with the widget added as sender. It owns the wrapper
 * but only borrows the widget, which must outlive it.
 */
#include "rook/widgets/native/WebViewImpl.h"

#include "rook/widgets/native/NativeViewFrame.h"
#include "rook/widgets/native/UIWKWebViewWrapper.h"
#include "rook/widgets/native/WebView.h"

namespace rook {
namespace experimental {
namespace ui {

WebViewImpl::WebViewImpl(WebView* webView) : _wrapper(UIWKWebViewWrapper::newWebViewWrapper()), _webView(webView)
{
    // The widget's callback is looked up when the event arrives, so one set or replaced later
    // takes effect. With none set, the navigation is allowed.
    _wrapper->shouldStartLoading = [this](const std::string& url) {
        if (_webView->_onShouldStartLoading)
            return _webView->_onShouldStartLoading(_webView, url);
        return true;
    };
    _wrapper->didFinishLoading = [this](const std::string& url) {
        if (_webView->_onDidFinishLoading)
            _webView->_onDidFinishLoading(_webView, url);
    };
    _wrapper->didFailLoading = [this](const std::string& url) {
        if (_webView->_onDidFailLoading)
            _webView->_onDidFailLoading(_webView, url);
    };
    _wrapper->onJsCallback = [this](const std::string& url) {
        if (_webView->_onJSCallback)
            _webView->_onJSCallback(_webView, url);
    };
}

// Defined here because destroying the unique_ptr needs the complete wrapper type, which the header
// only declares.
WebViewImpl::~WebViewImpl() = default;

void WebViewImpl::draw(Renderer*, const Mat4&, uint32_t flags)
{
    if (!(flags & FLAGS_TRANSFORM_DIRTY))
        return;
    NativeViewFrame f;
    // When no frame can be computed, the view keeps its last one.
    if (nativeViewFrameOf(_webView, f))
        _wrapper->setFrame(f.x, f.y, f.width, f.height);
}

void WebViewImpl::setVisible(bool visible) { _wrapper->setVisible(visible); }
void WebViewImpl::setOpacityWebView(float opacity) { _wrapper->setOpacityWebView(opacity); }
float WebViewImpl::getOpacityWebView() const { return _wrapper->getOpacityWebView(); }
void WebViewImpl::setBackgroundTransparent() { _wrapper->setBackgroundTransparent(); }

} // namespace ui
} // namespace experimental
} // namespace rook
