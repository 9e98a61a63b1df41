// The root view controller: its view is the engine's GL surface over the main screen, single
// touch; its orientation answer is limited to portrait by the application delegate; whether the
// interface rotates is the platform SDK wrapper's answer, rotation allowed when it gives none.
#include <gtest/gtest.h>

#include <optional>

#include "app/AppController.h"
#include "app/RootViewController.h"
#include "ios/Screen.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "sdk/SPluginWrapper.h"
#include "sdk/TandrelKitStandIn.h"

namespace {

TEST(RootViewControllerTest, ViewIsASingleTouchGLSurfaceOverTheMainScreen)
{
    EXPECT_EQ(RootViewController::getRootViewController(), nullptr) << "no application delegate has launched";
    RootViewController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    rook::RKEAGLView* view = controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(controller.isViewLoaded());
    EXPECT_EQ(controller.view(), view) << "made once";
    EXPECT_FALSE(view->isMultipleTouchEnabled());
    const ios::Rect screen = ios::Screen::main().bounds();
    EXPECT_EQ(view->frame().width, screen.width);
    EXPECT_EQ(view->frame().height, screen.height);
}

TEST(RootViewControllerTest, RotationFollowsThePluginWrapperAndTheDelegateKeepsPortrait)
{
    RootViewController controller;
    const struct {
        std::optional<bool> answer;
        bool rotates;
    } cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        sdk::SPluginWrapper::setShouldAutorotateAnswer(c.answer);
        EXPECT_EQ(controller.shouldAutorotate(), c.rotates) << (c.answer ? int(*c.answer) : -1);
    }
    sdk::SPluginWrapper::setShouldAutorotateAnswer(std::nullopt);

    sdk::TandrelKit::setSharedInstance(std::make_unique<sdk::TandrelKitStandIn>());
    AppController delegate;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 26) << "portrait and both landscapes";
    EXPECT_EQ(delegate.supportedInterfaceOrientations() & controller.supportedInterfaceOrientations(),
              RootViewController::kOrientationPortrait)
        << "the delegate's portrait-only answer limits the controller's mask";
    sdk::TandrelKit::setSharedInstance(nullptr);
    EXPECT_TRUE(controller.prefersStatusBarHidden());
    EXPECT_EQ(controller.preferredScreenEdgesDeferringSystemGestures(), RootViewController::kScreenEdgeBottom);
}

} // namespace
