// The web view on a running director: navigation events for local files and for pages of an
// HTTP server on loopback (started by the test), a refused connection, links followed and the
// history, the JavaScript interface scheme, and the native view's visibility and frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ios/Bundle.h"
#include "ios/WebView.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/Node.h"
#include "rook/widgets/native/UIWKWebViewWrapper.h"
#include "rook/widgets/native/WebView.h"
#include "rook/widgets/native/WebViewImpl.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using rook::experimental::ui::WebView;
using rooktest::Trace;

namespace {

class WebViewTest : public rooktest::WidgetScene {
protected:
    // A web view in the scene whose callbacks write "start URL", "finish URL", "fail URL" and
    // "js URL" to the trace.
    WebView* makeWebView()
    {
        WebView* web = WebView::create();
        web->setContentSize(Size(400, 300));
        web->setPosition(Vec2(480, 320));
        web->setOnShouldStartLoading([this](WebView*, const std::string& url) {
            trace.push_back("start " + url);
            return refused.empty() || url.find(refused) == std::string::npos;
        });
        web->setOnDidFinishLoading([this](WebView*, const std::string& url) { trace.push_back("finish " + url); });
        web->setOnDidFailLoading([this](WebView*, const std::string& url) { trace.push_back("fail " + url); });
        web->setOnJSCallback([this](WebView*, const std::string& url) { trace.push_back("js " + url); });
        add(web);
        return web;
    }
    static ios::WebView* native(WebView* web) { return web->getImpl()->wrapper()->wkWebView(); }
    // Frames until the trace has that many entries (bounded: loads answer within seconds).
    void waitForTrace(size_t entries)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (trace.size() < entries && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A few more frames show that nothing else arrives.
        for (int i = 0; i < 3; ++i)
            frame();
    }

    // Two local pages, the first linking to the second.
    struct Site {
        std::string page;
        std::string pageURL;
        std::string nextURL;
    };
    Site writeSite()
    {
        Site site;
        site.page = dir.write("site/page.html", "<a href='next.html'>next</a>");
        dir.write("site/next.html", "<p>next page</p>");
        site.pageURL = "file://" + site.page;
        site.nextURL = "file://" + dir.path() + "site/next.html";
        return site;
    }

    Trace trace;
    std::string refused;
};

} // namespace

TEST_F(WebViewTest, LocalFilesLoadFollowLinksAndKeepAHistory)
{
    const Site site = writeSite();
    const std::string& page = site.page;
    const std::string& pageURL = site.pageURL;
    const std::string& nextURL = site.nextURL;
    WebView* web = makeWebView();
    web->loadFile(page);
    EXPECT_EQ(trace, (Trace{"start " + pageURL})) << "the page loads later, not inside the call";
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + pageURL, "finish " + pageURL}));
    EXPECT_EQ(native(web)->pageContent(), "<a href='next.html'>next</a>");

    trace.clear();
    native(web)->injectLinkActivation("next.html");
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + nextURL, "finish " + nextURL}));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    trace.clear();
    web->goBack();
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + pageURL, "finish " + pageURL}));
    EXPECT_TRUE(web->canGoForward());

    // A missing file fails before any page starts; a refused navigation loads nothing.
    trace.clear();
    native(web)->injectLinkActivation("missing.html");
    waitForTrace(2);
    const std::string missingURL = "file://" + dir.path() + "site/missing.html";
    EXPECT_EQ(trace, (Trace{"start " + missingURL, "fail " + missingURL}));
    trace.clear();
    refused = "next.html";
    web->goForward();
    waitForTrace(1);
    EXPECT_EQ(trace, (Trace{"start " + nextURL}));
    EXPECT_EQ(native(web)->URL(), pageURL);

    // Without callbacks every navigation is allowed.
    trace.clear();
    web->setOnShouldStartLoading(nullptr);
    web->goForward();
    waitForTrace(1);
    EXPECT_EQ(trace, (Trace{"finish " + nextURL}));
}

// The platform's answers to loads reach the engine thread whatever a script does meanwhile: with
// the scheduler's queue of functions emptied in every frame (as a script's timer may), a page
// and the page a link leads to each report their start and their end once.
TEST_F(WebViewTest, LoadsEndWhileTheQueueIsEmptiedEveryFrame)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedule([scheduler](float) { scheduler->removeAllFunctionsToBePerformedInRookThread(); }, this, 0,
                        false, "empty the queue");
    const Site site = writeSite();
    WebView* web = makeWebView();
    web->loadFile(site.page);
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + site.pageURL, "finish " + site.pageURL}));
    trace.clear();
    native(web)->injectLinkActivation("next.html");
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + site.nextURL, "finish " + site.nextURL}));
    scheduler->unschedule("empty the queue", this);
}

TEST_F(WebViewTest, PagesOfAnHttpServerAndARefusedConnection)
{
    dir.write("www/index.html", "<h1>served</h1>");
    rooktest::ServerProcess server;
    const int port = server.startAndReadPort(
        {"/usr/bin/python3", rooktest::ServerProcess::fixturesDirectory() + "network/http_server.py", "--root",
         dir.path() + "www"});
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    WebView* web = makeWebView();

    web->loadURL(base + "/index.html");
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + base + "/index.html", "finish " + base + "/index.html"}));
    EXPECT_EQ(native(web)->pageContent(), "<h1>served</h1>");

    // An HTTP error page is still a page; a reload ignoring the cache asks again.
    trace.clear();
    native(web)->injectLinkActivation("/nothing-here.html");
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + base + "/nothing-here.html", "finish " + base + "/nothing-here.html"}));
    trace.clear();
    web->loadURL(base + "/index.html", true);
    waitForTrace(2);
    EXPECT_EQ(trace.back(), "finish " + base + "/index.html");

    trace.clear();
    const std::string closed = "http://127.0.0.1:" + std::to_string(rooktest::LoopbackClient::freePort()) + "/";
    web->loadURL(closed);
    waitForTrace(2);
    EXPECT_EQ(trace, (Trace{"start " + closed, "fail " + closed}));
    EXPECT_EQ(native(web)->URL(), base + "/index.html");
}

TEST_F(WebViewTest, TheInterfaceSchemeReachesTheJavaScriptCallbackAndIsNeverLoaded)
{
    WebView* web = makeWebView();
    web->loadHTMLString("<p>hello</p>");
    waitForTrace(2);
    std::string bundle = ios::Bundle::mainBundlePath() + "/";
    EXPECT_EQ(trace, (Trace{"start file://" + bundle, "finish file://" + bundle}));
    EXPECT_EQ(ios::WebView::resolveURL(native(web)->URL(), "img/a.png"), "file://" + bundle + "img/a.png");

    trace.clear();
    web->setJavascriptInterfaceScheme("rook");
    web->evaluateJS("window.location.href = 'rook://login?user=7';");
    web->evaluateJS("location.assign(\"rook:close\")");
    EXPECT_EQ(trace, (Trace{"js rook://login?user=7", "js rook:close"})) << "the should-start callback is not asked";
    web->setOnJSCallback(nullptr);
    web->evaluateJS("location = 'rook://again'");
    waitForTrace(1);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(native(web)->URL(), "file://" + bundle) << "swallowed without a callback too";

    // Another scheme navigates as usual.
    web->evaluateJS("location.href = 'other.html'");
    EXPECT_EQ(trace.back(), "start file://" + bundle + "other.html");
}

TEST_F(WebViewTest, TheNativeViewComesWhenNeededAndFollowsTheNode)
{
    WebView* web = WebView::create();
    web->retain(); // across the frames before it joins the scene
    web->setContentSize(Size(200, 100));
    web->setAnchorPoint(Vec2::ZERO);
    web->setPosition(Vec2(100, 50));
    web->setBounces(false);
    web->goBack();
    EXPECT_FALSE(web->canGoBack());
    EXPECT_FLOAT_EQ(web->getOpacityWebView(), 0);
    web->setVisible(true);
    EXPECT_EQ(native(web), nullptr) << "showing off the scene only changes the node";
    web->setVisible(false);
    ASSERT_NE(native(web), nullptr) << "hiding reaches the view (and makes it)";
    EXPECT_TRUE(native(web)->isHidden());
    web->setVisible(true);
    EXPECT_TRUE(native(web)->isHidden()) << "showing waits for the scene";

    Node* parent = Node::create();
    add(parent);
    parent->addChild(web);
    web->release();
    frame();
    EXPECT_FALSE(native(web)->isHidden());
    EXPECT_EQ(native(web)->superview(), view);
    const ios::Rect at = native(web)->frame();
    EXPECT_FLOAT_EQ(at.x, 100);
    EXPECT_FLOAT_EQ(at.y, 640 - 150);
    EXPECT_FLOAT_EQ(at.width, 200);
    EXPECT_FLOAT_EQ(at.height, 100);
    parent->setPosition(Vec2(30, 40));
    frame();
    EXPECT_FLOAT_EQ(native(web)->frame().x, 130);
    EXPECT_FLOAT_EQ(native(web)->frame().y, 640 - 190);

    web->setOpacityWebView(0.5f);
    EXPECT_FLOAT_EQ(web->getOpacityWebView(), 0.5f);
    EXPECT_TRUE(native(web)->isOpaque());
    web->setBackgroundTransparent();
    EXPECT_FALSE(native(web)->isOpaque());

    web->retain();
    web->removeFromParent();
    EXPECT_TRUE(native(web)->isHidden());
    web->release();
}
