// Owns the platform web view (made when first needed and placed over the GL view), is its
// navigation and UI delegate, and keeps the four callbacks that the bridge gives it. Pages are
// fetched for it by the engine: files directly, HTTP through the engine's HTTP client, with the
// answers on the engine thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ios {
class WebView;
}

namespace rook {
namespace experimental {
namespace ui {

class UIWKWebViewWrapper {
public:
    static std::unique_ptr<UIWKWebViewWrapper> newWebViewWrapper();
    UIWKWebViewWrapper();
    ~UIWKWebViewWrapper();

    std::function<bool(const std::string& url)> shouldStartLoading;
    std::function<void(const std::string& url)> didFinishLoading;
    std::function<void(const std::string& url)> didFailLoading;
    std::function<void(const std::string& url)> onJsCallback;

    // Null until first needed.
    ios::WebView* wkWebView() const { return _wkWebView.get(); }
    const std::optional<std::string>& jsScheme() const { return _jsScheme; }

    void setupWebView();
    void setVisible(bool visible);
    void setBounces(bool bounces);
    void setOpacityWebView(float opacity);
    float getOpacityWebView() const;
    void setBackgroundTransparent();
    void setFrame(float x, float y, float width, float height);
    void setJavascriptInterfaceScheme(const std::string& scheme) { _jsScheme = scheme; }
    void loadUrl(const std::string& url, bool cleanCachedData);
    void loadFile(const std::string& path);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void evaluateJS(const std::string& js);
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void setScalesPageToFit(bool) {}

private:
    bool decidePolicy(const std::string& url);
    void finished();
    void failed(const std::string& url);

    std::unique_ptr<ios::WebView> _wkWebView;
    std::optional<std::string> _jsScheme;
};

} // namespace ui
} // namespace experimental
} // namespace rook
