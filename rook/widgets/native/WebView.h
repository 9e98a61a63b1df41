// rook::experimental::ui::WebView: shows a system web view in the rectangle the node covers on
// screen. The engine draws nothing: the web view is a native view over the GL view, moved
// whenever the node's transform changes. Scripts load pages (a URL, a local file, an HTML
// string), navigate, run JavaScript, and hear whether a navigation may start, that a page
// finished loading and that a page failed to load. URLs of a scheme reserved for the page's
// messages are never loaded and go to the JavaScript callback instead.
#pragma once

#include <functional>
#include <string>

#include "rook/widgets/Widget.h"

namespace rook {
namespace experimental {
namespace ui {

class WebViewImpl;

class WebView : public rook::ui::Widget {
public:
    using ccWebViewCallback = std::function<void(WebView* sender, const std::string& url)>;
    using ShouldStartLoading = std::function<bool(WebView* sender, const std::string& url)>;

    static WebView* create();

    std::string getDescription() const override { return "WebView"; }

    void setJavascriptInterfaceScheme(const std::string& scheme);
    void loadURL(const std::string& url);
    // cleanCachedData: the request ignores locally cached data, with a 60 s timeout.
    void loadURL(const std::string& url, bool cleanCachedData);
    // Through the file utilities' search paths.
    void loadFile(const std::string& fileName);
    // Relative resources resolve against the bundle's resource directory (plus baseURL).
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void stopLoading();
    void reload();
    bool canGoBack();
    bool canGoForward();
    void goBack();
    void goForward();
    void evaluateJS(const std::string& js);
    // Has no effect on this platform.
    void setScalesPageToFit(bool scalesPageToFit);
    void setBounces(bool bounce);

    virtual void setOpacityWebView(float opacity);
    virtual float getOpacityWebView() const;
    virtual void setBackgroundTransparent();

    void setOnShouldStartLoading(const ShouldStartLoading& callback) { _onShouldStartLoading = callback; }
    void setOnDidFinishLoading(const ccWebViewCallback& callback) { _onDidFinishLoading = callback; }
    void setOnDidFailLoading(const ccWebViewCallback& callback) { _onDidFailLoading = callback; }
    // Receives the URLs of the interface scheme.
    void setOnJSCallback(const ccWebViewCallback& callback) { _onJSCallback = callback; }
    ShouldStartLoading getOnShouldStartLoading() const { return _onShouldStartLoading; }
    ccWebViewCallback getOnDidFinishLoading() const { return _onDidFinishLoading; }
    ccWebViewCallback getOnDidFailLoading() const { return _onDidFailLoading; }
    ccWebViewCallback getOnJSCallback() const { return _onJSCallback; }

    WebViewImpl* getImpl() const { return _impl; }

    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Only constructs; create or init makes the web view usable.
    WebView();

protected:
    ~WebView() override;

    rook::ui::Widget* createCloneInstance() override;
    void copyOwnProperties(rook::ui::Widget* model) override;

private:
    friend class WebViewImpl;
    ShouldStartLoading _onShouldStartLoading;
    ccWebViewCallback _onDidFinishLoading;
    ccWebViewCallback _onDidFailLoading;
    ccWebViewCallback _onJSCallback;
    WebViewImpl* _impl = nullptr;
};

} // namespace ui
} // namespace experimental
} // namespace rook
