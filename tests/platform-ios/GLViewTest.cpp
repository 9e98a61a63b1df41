/*
 * Drives the iOS GL view from both ends. Design sizes and policies go in through glview and come
 * back as scales, viewports and visible areas. Touches, text and keyboard changes are injected
 * into the platform view and picked up where the engine delivers them, at a touch listener or an
 * IME delegate. Tests that check converted coordinates first set a 480 x 320 design size with
 * STRETCH, because each expected number rests on the resulting 2 pixels per point. Context
 * attributes and the software keyboard height are static settings, so they are not tied to one
 * view.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ios/View.h"
#include "ios/Window.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/IMEDelegate.h"
#include "rook/foundation/Touch.h"
#include "rook/platform-ios/GLViewImpl.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/Scene.h"
#include "tests/support/DirectorFixture.h"

using rook::ResolutionPolicy;

namespace {

// One table row: a frame and policy to apply, then the values expected back. The requested design
// size is not a column, since each row asks for 960 x 640.
struct PolicyCase {
    float frameW, frameH;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    // In pixels. The viewport is centred on the frame and may be larger than it, so its origin can
    // be negative.
    float vpX, vpY, vpW, vpH;
    float designW, designH;     // after the policy (MATCH_* recompute one side)
    // In design points. These differ from the design size only in the COVER rows: 2048 / 2.4 =
    // 853.3333 points fit across the frame, starting (960 - 853.3333) / 2 = 53.3333 points in.
    float visW, visH, originX, originY;
};

} // namespace

// Adds nothing of its own: glview, view, director, frame() and the view size constants come from
// the base fixture.
class GLViewTest : public rooktest::DirectorFixture {};

TEST_F(GLViewTest, ResolutionPoliciesGiveTheirViewportsForTwoFrameSizes)
{
    // STRETCH scales each axis by itself, COVER takes the larger of the two ratios and CONTAIN the
    // smaller. The MATCH policies keep one side and round the other up to a whole point: 2048 /
    // 2.4 = 853.33 becomes 854, so the viewport is 854 * 2.4 = 2049.6 pixels wide and starts at
    // (2048 - 2049.6) / 2 = -0.8.
    const PolicyCase cases[] = {
        // Frame 2048 x 1536, design 960 x 640.
        {2048, 1536, ResolutionPolicy::STRETCH, 2048 / 960.f, 2.4f, 0, 0, 2048, 1536, 960, 640, 960, 640, 0, 0},
        {2048, 1536, ResolutionPolicy::COVER, 2.4f, 2.4f, -128, 0, 2304, 1536, 960, 640, 853.3333f, 640, 53.3333f, 0},
        {2048, 1536, ResolutionPolicy::CONTAIN, 2048 / 960.f, 2048 / 960.f, 0, 85.3333f, 2048, 1365.3333f, 960, 640,
         960, 640, 0, 0},
        {2048, 1536, ResolutionPolicy::MATCH_HEIGHT, 2.4f, 2.4f, -0.8f, 0, 2049.6f, 1536, 854, 640, 854, 640, 0, 0},
        {2048, 1536, ResolutionPolicy::MATCH_WIDTH, 2048 / 960.f, 2048 / 960.f, 0, 0, 2048, 1536, 960, 720, 960, 720,
         0, 0},
        // Frame 1136 x 640 (a wide phone), same design.
        {1136, 640, ResolutionPolicy::STRETCH, 1136 / 960.f, 1, 0, 0, 1136, 640, 960, 640, 960, 640, 0, 0},
        {1136, 640, ResolutionPolicy::COVER, 1136 / 960.f, 1136 / 960.f, 0, -58.6667f, 1136, 757.3333f, 960, 640, 960,
         540.8451f, 0, 49.5775f},
        {1136, 640, ResolutionPolicy::CONTAIN, 1, 1, 88, 0, 960, 640, 960, 640, 960, 640, 0, 0},
        {1136, 640, ResolutionPolicy::MATCH_HEIGHT, 1, 1, 0, 0, 1136, 640, 1136, 640, 1136, 640, 0, 0},
        {1136, 640, ResolutionPolicy::MATCH_WIDTH, 1136 / 960.f, 1136 / 960.f, 0, -0.0917f, 1136, 640.1833f, 960, 541,
         960, 541, 0, 0},
    };
    // The frame has to be set before the design size, as the policy is worked out from the frame
    // when the design size arrives. The same glview serves each row, so a value left over from the
    // row before would show up as a mismatch.
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " policy " << static_cast<int>(c.policy));
        glview->setFrameSize(c.frameW, c.frameH);
        glview->setDesignResolutionSize(960, 640, c.policy);
        EXPECT_NEAR(glview->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(glview->getScaleY(), c.scaleY, 1e-4);
        const rook::Rect vp = glview->getViewPortRect();
        // The looser tolerance fits the table, whose fractions are written to four decimals.
        EXPECT_NEAR(vp.origin.x, c.vpX, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.vpY, 1e-3);
        EXPECT_NEAR(vp.size.width, c.vpW, 1e-3);
        EXPECT_NEAR(vp.size.height, c.vpH, 1e-3);
        EXPECT_EQ(glview->getDesignResolutionSize(), rook::Size(c.designW, c.designH));
        // The director has to report the recomputed size, for example 854 x 640 under
        // MATCH_HEIGHT, and not the requested 960 x 640.
        EXPECT_EQ(director->getWinSize(), rook::Size(c.designW, c.designH));
        EXPECT_NEAR(glview->getVisibleSize().width, c.visW, 1e-3);
        EXPECT_NEAR(glview->getVisibleSize().height, c.visH, 1e-3);
        EXPECT_NEAR(glview->getVisibleOrigin().x, c.originX, 1e-3);
        EXPECT_NEAR(glview->getVisibleOrigin().y, c.originY, 1e-3);
    }
}

TEST_F(GLViewTest, DesignSizeEdgeCases)
{
    // A valid size and policy come first, so that the ignored call has something it could wrongly
    // overwrite.
    glview->setDesignResolutionSize(480, 320, ResolutionPolicy::CONTAIN);
    glview->setDesignResolutionSize(0, 640, ResolutionPolicy::COVER);   // ignored entirely
    EXPECT_EQ(glview->getDesignResolutionSize(), rook::Size(480, 320));
    EXPECT_EQ(glview->getResolutionPolicy(), ResolutionPolicy::CONTAIN);
    // Taken while 480 x 320 is still in force, to show that the negative size below leaves the
    // scale untouched.
    const float scale = glview->getScaleX();
    glview->setDesignResolutionSize(-1, 640, ResolutionPolicy::COVER);  // stored, nothing recomputed
    EXPECT_EQ(glview->getDesignResolutionSize(), rook::Size(-1, 640));
    EXPECT_EQ(glview->getResolutionPolicy(), ResolutionPolicy::COVER);
    EXPECT_EQ(glview->getScaleX(), scale);
    // A frame size after a design size leaves the design size alone.
    glview->setFrameSize(100, 100);
    EXPECT_EQ(glview->getDesignResolutionSize(), rook::Size(-1, 640));
}

TEST_F(GLViewTest, ScissorAndViewportConvertDesignPointsToPixels)
{
    glview->setDesignResolutionSize(480, 320, ResolutionPolicy::STRETCH);   // 2 pixels per point
    // In pixels the width is 30.7 * 2 = 61.4, cut to 61; reading it back gives 61 / 2 = 30.5
    // points. The other values are whole pixels and return unchanged.
    glview->setScissorInPoints(10, 20, 30.7f, 40);
    const rook::Rect r = glview->getScissorRect();
    EXPECT_EQ(r, rook::Rect(10, 20, 30.5f, 40));   // the width was truncated to 61 pixels
}

// Boxes that are not numbers or lie beyond int (a script, or a clipping node grown huge, may
// give any) become whole pixels within int: truncated, saturated at its ends, 0 for NaN.
TEST_F(GLViewTest, ScissorAndViewportBeyondIntStayWithinIt)
{
    glview->setDesignResolutionSize(480, 320, ResolutionPolicy::STRETCH); // 2 pixels per point
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // C++ leaves the conversion of NaN or of a float beyond int undefined, so the values must be
    // clamped before they become GL integers. The box is read from GL itself to see what really
    // arrived there.
    glview->setScissorInPoints(nan, -1e30f, 1e30f, nan);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], std::numeric_limits<GLint>::min());
    EXPECT_EQ(box[3], 0);

    // The scene's camera sets such a viewport while it draws (and puts the previous one back).
    director->runWithScene(rook::Scene::create());
    frame();
    glview->setViewPortInPoints(nan, 1e30f, 1e30f, nan);
    frame();
}

namespace {
// A copy of what a touch said while it was dispatched. Its position is read at that moment because
// the Touch objects belong to the view and later events move them.
struct TouchRecord {
    int code;
    int id;
    float x, y;
};
} // namespace

TEST_F(GLViewTest, InjectedTouchesArriveInDesignCoordinatesWithReusedSlots)
{
    // Several fingers are down at once below, which a view takes only with multiple touch switched
    // on.
    view->setMultipleTouchEnabled(true);
    glview->setDesignResolutionSize(480, 320, ResolutionPolicy::STRETCH);   // 2 pixels per point
    std::vector<TouchRecord> got;
    auto* listener = rook::EventListenerTouchAllAtOnce::create();
    auto record = [&](int code) {
        // code is captured by value because it is a parameter of the outer lambda and is gone once
        // that returns. got is captured by reference and must outlive each dispatch.
        return [&got, code](const std::vector<rook::Touch*>& touches, rook::Event*) {
            for (rook::Touch* t : touches)
                got.push_back({code, t->getID(), t->getLocationInView().x, t->getLocationInView().y});
        };
    };
    listener->onTouchesBegan = record(0);
    listener->onTouchesMoved = record(1);
    listener->onTouchesEnded = record(2);
    listener->onTouchesCancelled = record(3);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    using P = ios::TouchPhase;
    // The platform's ids 101, 102 and 103 are mapped to slots 0, 1 and 2, and listeners see only
    // the slot number.
    view->injectTouches(P::Began, {{101, 100, 50}, {102, 200, 60}, {103, 300, 70}});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, 0);
    EXPECT_EQ(got[1].id, 1);
    EXPECT_EQ(got[2].id, 2);
    EXPECT_FLOAT_EQ(got[0].x, 50);   // view point 100 -> 100 pixels -> 50 design points
    EXPECT_FLOAT_EQ(got[0].y, 25);
    got.clear();

    // Lifting 102 frees slot 1 while 0 and 2 stay taken, so the next finger shows whether the gap
    // is filled or a new slot 3 is opened.
    view->injectTouches(P::Ended, {{102, 200, 60}});
    view->injectTouches(P::Began, {{104, 10, 10}});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 2);
    EXPECT_EQ(got[0].id, 1);
    EXPECT_EQ(got[1].code, 0);
    EXPECT_EQ(got[1].id, 1);   // the lowest free slot is reused
    got.clear();

    // A batch of known ids dispatches nothing; unknown ids are skipped.
    view->injectTouches(P::Began, {{101, 1, 1}});
    view->injectTouches(P::Moved, {{999, 1, 1}});
    EXPECT_TRUE(got.empty());
    view->injectTouches(P::Moved, {{103, 302, 72}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 2);
    EXPECT_FLOAT_EQ(got[0].x, 151);
    // Fingers 101, 103 and 104 are still down; the unknown 999 took no slot.
    EXPECT_EQ(glview->getAllTouches().size(), 3u);

    view->injectTouches(P::Cancelled, {{101, 0, 0}, {103, 0, 0}, {104, 0, 0}});
    EXPECT_TRUE(glview->getAllTouches().empty());
}

TEST_F(GLViewTest, SixteenthFingerAndFingersBeyondTenPerCallbackAreDropped)
{
    view->setMultipleTouchEnabled(true);
    int began = 0;
    auto* listener = rook::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<rook::Touch*>& t, rook::Event*) { began += t.size(); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    std::vector<ios::TouchPoint> twelve;
    // Ids from 1000 here and from 2000 below never overlap, so no finger is skipped for being
    // known already.
    for (int i = 0; i < 12; ++i)
        twelve.push_back({1000 + i, float(i), float(i)});
    view->injectTouches(ios::TouchPhase::Began, twelve);
    EXPECT_EQ(began, 10);   // the system hands over at most ten per callback

    std::vector<ios::TouchPoint> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({2000 + i, 1, 1});
    // Ten slots are taken, so five of these six fingers still find one: 10 + 5 = 15.
    view->injectTouches(ios::TouchPhase::Began, six);
    EXPECT_EQ(began, 15);   // fifteen slots: the sixteenth finger is never seen
    EXPECT_EQ(glview->getAllTouches().size(), 15u);
}

TEST_F(GLViewTest, SurfaceSizesFormatsAndContentScale)
{
    // Attributes to formats.
    struct {
        rook::GLContextAttrs attrs;
        const char* pixel;
        unsigned depth;
    } cases[] = {
        {{8, 8, 8, 8, 24, 8, 0}, rook::kEAGLColorFormatRGBA8, 0x88F0},
        {{5, 6, 5, 0, 0, 0, 0}, rook::kEAGLColorFormatRGB565, 0},
    };
    // The order of the cases matters: the defaults are static, and the last case leaves RGB565
    // with depth 0, which the unmatched attributes further down must keep.
    for (auto& c : cases) {
        rook::GLView::setGLContextAttrs(c.attrs);
        rook::GLViewImpl::convertContextAttrs();
        EXPECT_EQ(rook::GLViewImpl::getDefaultPixelFormat(), c.pixel);
        EXPECT_EQ(rook::GLViewImpl::getDefaultDepthFormat(), c.depth);
    }
    // Neither rule matches: both stay as they were.
    rook::GLContextAttrs odd = {8, 8, 8, 0, 16, 0, 0};
    rook::GLView::setGLContextAttrs(odd);
    rook::GLViewImpl::convertContextAttrs();
    EXPECT_EQ(rook::GLViewImpl::getDefaultPixelFormat(), rook::kEAGLColorFormatRGB565);
    EXPECT_EQ(rook::GLViewImpl::getDefaultDepthFormat(), 0u);

    view->setFrame(ios::Rect{0, 0, 320.5f, 480});
    view->setContentScaleFactor(3);
    // The fraction of a point is dropped before scaling: 320 * 3 = 960, whereas 320.5 * 3 would
    // give 961.
    EXPECT_EQ(view->getWidth(), 960);
    EXPECT_EQ(view->getHeight(), 1440);
    EXPECT_FALSE(glview->isRetinaDisplay());
    view->setContentScaleFactor(2);
    EXPECT_TRUE(glview->isRetinaDisplay());

    // The next layout resizes the frame buffer to the new pixel size.
    frame();
    // 320 * 2 by 480 * 2. Setting the scale changes the view's size at once, but the surface
    // follows only with a layout, hence the frame before this check.
    EXPECT_EQ(view->surfaceWidth(), 640);
    EXPECT_EQ(view->surfaceHeight(), 960);
}

TEST_F(GLViewTest, KeyboardComesUpOnlyWhenTheEngineAsksForIt)
{
    // A plain responder request is refused while the view uses native text fields...
    EXPECT_FALSE(view->canBecomeFirstResponder());
    // ...the engine's request brings the keyboard up, closing takes it away.
    glview->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_TRUE(view->injectText("hi"));
    glview->setIMEKeyboardState(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(view->injectText("x"));
}

namespace {
// Agrees to attach and detach whenever asked and collects what is typed.
struct TextField : rook::IMEDelegate {
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* t, size_t n) override { text.append(t, n); }
    void deleteBackward() override
    {
        // pop_back on an empty string is undefined. One byte is removed, which is one character
        // for the ASCII text used here.
        if (!text.empty())
            text.pop_back();
    }
    std::string text;
};
} // namespace

TEST_F(GLViewTest, TypedTextReachesTheAttachedTextDelegate)
{
    TextField field;
    ASSERT_TRUE(field.attachWithIME());
    glview->setIMEKeyboardState(true);   // what a text field does once attached
    view->injectText("hi");
    // "hi" loses its last letter and gains "!", which leaves "h!".
    view->injectDeleteBackward();
    view->injectText("!");
    EXPECT_EQ(field.text, "h!");
    field.detachWithIME();
    glview->setIMEKeyboardState(false);
    EXPECT_FALSE(view->injectText("x"));
    EXPECT_EQ(field.text, "h!");
}

namespace {
// Stores a copy of each notification, because the info arrives by reference. The test never
// attaches it, yet it is told about the keyboard, unlike typed text, which needs an attached
// delegate.
struct KeyboardWatcher : rook::IMEDelegate {
    void keyboardWillShow(rook::KeyboardNotificationInfo& i) override { seen.push_back({"willShow", i}); }
    void keyboardDidShow(rook::KeyboardNotificationInfo& i) override { seen.push_back({"didShow", i}); }
    void keyboardWillHide(rook::KeyboardNotificationInfo& i) override { seen.push_back({"willHide", i}); }
    void keyboardDidHide(rook::KeyboardNotificationInfo& i) override { seen.push_back({"didHide", i}); }
    std::vector<std::pair<std::string, rook::KeyboardNotificationInfo>> seen;
};
} // namespace

TEST_F(GLViewTest, KeyboardNotificationsReachTheIMEInDesignPoints)
{
    auto window = ios::Window::create(ios::Rect{0, 0, kViewWidth, kViewHeight}, false);
    window->setRootView(view);
    glview->setDesignResolutionSize(480, 320, ResolutionPolicy::STRETCH);   // 2 pixels per point
    // A static setting shared by all views, so the test puts it back to 0 at its end.
    ios::View::setSoftwareKeyboardHeight(200);
    KeyboardWatcher watcher;

    glview->setIMEKeyboardState(true);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0].first, "willShow");
    EXPECT_EQ(watcher.seen[1].first, "didShow");
    // A 200-point keyboard rising from below the 640-point screen, origin moved to the bottom
    // left, in design points.
    const rook::KeyboardNotificationInfo& show = watcher.seen[1].second;
    // 200 points of keyboard are 200 / 2 = 100 design points. Its top starts at 640 from above, so
    // its lower edge is 640 - 640 - 200 = -200 from below, or -100 in design points; once risen it
    // rests at 0.
    EXPECT_EQ(show.begin, rook::Rect(0, -100, 480, 100));
    EXPECT_EQ(show.end, rook::Rect(0, 0, 480, 100));
    EXPECT_FLOAT_EQ(show.duration, 0.25f);
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_FLOAT_EQ(view->caretRect().y, 640 - (0 + 100 + 12));
    EXPECT_EQ(view->caretRect().height, 0);

    // show refers to an element of seen and must not be read from here on, since further
    // notifications may move the vector's storage.
    glview->setIMEKeyboardState(false);
    ASSERT_EQ(watcher.seen.size(), 4u);
    EXPECT_EQ(watcher.seen[3].first, "didHide");
    EXPECT_EQ(watcher.seen[3].second.end, rook::Rect(0, -100, 480, 100));
    EXPECT_FALSE(view->isKeyboardShown());
    EXPECT_EQ(view->caretRect().width, 0);

    // Out of its window the view no longer listens.
    window->setRootView(nullptr);
    glview->setIMEKeyboardState(true);
    EXPECT_EQ(watcher.seen.size(), 4u);
    glview->setIMEKeyboardState(false);
    ios::View::setSoftwareKeyboardHeight(0);
}
