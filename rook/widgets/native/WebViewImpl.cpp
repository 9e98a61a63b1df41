#include "rook/widgets/native/WebViewImpl.h"

#include "rook/foundation/Director.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/Node.h"
#include "rook/widgets/native/UIWKWebViewWrapper.h"
#include "rook/widgets/native/WebView.h"

namespace rook {
namespace experimental {
namespace ui {

WebViewImpl::WebViewImpl(WebView* webView) : _wrapper(UIWKWebViewWrapper::newWebViewWrapper()), _webView(webView)
{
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

WebViewImpl::~WebViewImpl() = default;

void WebViewImpl::draw(Renderer*, const Mat4&, uint32_t flags)
{
    if (!(flags & FLAGS_TRANSFORM_DIRTY))
        return;
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview)
        return;
    auto* view = static_cast<RKEAGLView*>(glview->getEAGLView());
    const float c = view ? view->contentScaleFactor() : 1.0f;
    const Size frame = glview->getFrameSize();
    const Size win = director->getWinSize();
    const Size& size = _webView->getContentSize();
    const Vec2 lb = _webView->convertToWorldSpace(Vec2::ZERO);
    const Vec2 rt = _webView->convertToWorldSpace(Vec2(size.width, size.height));
    const float kx = glview->getScaleX(), ky = glview->getScaleY();
    _wrapper->setFrame((frame.width / 2 + kx * (lb.x - win.width / 2)) / c,
                       (frame.height / 2 - ky * (rt.y - win.height / 2)) / c, kx * (rt.x - lb.x) / c,
                       ky * (rt.y - lb.y) / c);
}

void WebViewImpl::setVisible(bool visible) { _wrapper->setVisible(visible); }
void WebViewImpl::setOpacityWebView(float opacity) { _wrapper->setOpacityWebView(opacity); }
float WebViewImpl::getOpacityWebView() const { return _wrapper->getOpacityWebView(); }
void WebViewImpl::setBackgroundTransparent() { _wrapper->setBackgroundTransparent(); }

} // namespace ui
} // namespace experimental
} // namespace rook
