// The web view's platform bridge: computes the native view's frame from the node, forwards the
// widget's requests to the wrapper, and adapts the wrapper's callbacks to the widget's.
#pragma once

#include <cstdint>
#include <memory>

namespace rook {
class Mat4;
class Renderer;
}

namespace rook {
namespace experimental {
namespace ui {

class UIWKWebViewWrapper;
class WebView;

class WebViewImpl {
public:
    explicit WebViewImpl(WebView* webView);
    virtual ~WebViewImpl();

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void setVisible(bool visible);
    virtual void setOpacityWebView(float opacity);
    virtual float getOpacityWebView() const;
    virtual void setBackgroundTransparent();

    UIWKWebViewWrapper* wrapper() const { return _wrapper.get(); }

private:
    std::unique_ptr<UIWKWebViewWrapper> _wrapper;
    WebView* _webView;
};

} // namespace ui
} // namespace experimental
} // namespace rook
