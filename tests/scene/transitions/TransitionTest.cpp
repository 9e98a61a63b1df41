// Scene transitions run by a real director on the headless view: every transition class takes
// a red scene to a blue one, with the scenes' life cycle, the input switch and the last picture
// read back; the base's own rules (finish, the deferred switch, push against replace) and the
// transitions that cannot make their pictures.
#include <GLES2/gl2.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/ProgressTimer.h"
#include "rook/scene/Scene.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/grid/NodeGrid.h"
#include "rook/scene/grid/TiledGrid3D.h"
#include "rook/scene/transitions/TransitionFades.h"
#include "rook/scene/transitions/TransitionFlips.h"
#include "rook/scene/transitions/TransitionGrids.h"
#include "rook/scene/transitions/TransitionMoves.h"
#include "rook/scene/transitions/TransitionPageTurn.h"
#include "rook/scene/transitions/TransitionProgress.h"
#include "rook/scene/transitions/TransitionScene.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kBlack{0, 0, 0, 255};

using LifeLog = std::vector<std::string>;

// A scene filled with one colour that logs its life-cycle calls as "<name> <call>".
class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, const Color4B& colour, LifeLog* log)
    {
        auto* scene = new RecordingScene();
        scene->init();
        scene->autorelease();
        scene->_name = name;
        scene->_log = log;
        scene->addChild(LayerColor::create(colour));
        return scene;
    }
    void onEnter() override
    {
        record("onEnter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("onEnterTransitionDidFinish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("onExitTransitionDidStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("onExit");
        Scene::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Scene::cleanup();
    }

private:
    void record(const char* call) { _log->push_back(_name + " " + call); }

    std::string _name;
    LifeLog* _log = nullptr;
};

class TransitionTest : public rooktest::NodeDrawTest {
protected:
    RecordingScene* scene(const std::string& name, const RGBA& c)
    {
        return RecordingScene::create(name, Color4B(c.r, c.g, c.b, c.a), &log);
    }

    // Puts a red scene on and lets it settle.
    RecordingScene* startRed()
    {
        RecordingScene* red = scene("red", kRed);
        if (director->getRunningScene())
            director->replaceScene(red);
        else
            director->runWithScene(red);
        frame();
        frame();
        log.clear();
        return red;
    }

    // Frames until target runs (at most `limit`); the number of frames taken.
    int runUntil(Scene* target, int limit = 300)
    {
        int frames = 0;
        while (director->getRunningScene() != target && frames < limit) {
            frame();
            ++frames;
        }
        return frames;
    }

    void expectPixel(int x, int y, const RGBA& expected, int tolerance = 2)
    {
        expectNear(pixel(x, y), expected, tolerance);
    }

    bool inputEnabled() const { return director->getEventDispatcher()->isEnabled(); }

    LifeLog log;
};

struct TransitionKind {
    const char* name;
    std::function<TransitionScene*(float, Scene*)> make;
};

std::vector<TransitionKind> allTransitions()
{
    return {
        {"RotoZoom", [](float t, Scene* s) -> TransitionScene* { return TransitionRotoZoom::create(t, s); }},
        {"JumpZoom", [](float t, Scene* s) -> TransitionScene* { return TransitionJumpZoom::create(t, s); }},
        {"MoveInL", [](float t, Scene* s) -> TransitionScene* { return TransitionMoveInL::create(t, s); }},
        {"MoveInR", [](float t, Scene* s) -> TransitionScene* { return TransitionMoveInR::create(t, s); }},
        {"MoveInT", [](float t, Scene* s) -> TransitionScene* { return TransitionMoveInT::create(t, s); }},
        {"MoveInB", [](float t, Scene* s) -> TransitionScene* { return TransitionMoveInB::create(t, s); }},
        {"SlideInL", [](float t, Scene* s) -> TransitionScene* { return TransitionSlideInL::create(t, s); }},
        {"SlideInR", [](float t, Scene* s) -> TransitionScene* { return TransitionSlideInR::create(t, s); }},
        {"SlideInT", [](float t, Scene* s) -> TransitionScene* { return TransitionSlideInT::create(t, s); }},
        {"SlideInB", [](float t, Scene* s) -> TransitionScene* { return TransitionSlideInB::create(t, s); }},
        {"ShrinkGrow", [](float t, Scene* s) -> TransitionScene* { return TransitionShrinkGrow::create(t, s); }},
        {"FlipX", [](float t, Scene* s) -> TransitionScene* { return TransitionFlipX::create(t, s); }},
        {"FlipX left", [](float t, Scene* s) -> TransitionScene* {
             return TransitionFlipX::create(t, s, TransitionSceneOriented::LEFT_OVER);
         }},
        {"FlipY", [](float t, Scene* s) -> TransitionScene* { return TransitionFlipY::create(t, s); }},
        {"FlipAngular", [](float t, Scene* s) -> TransitionScene* { return TransitionFlipAngular::create(t, s); }},
        {"ZoomFlipX", [](float t, Scene* s) -> TransitionScene* { return TransitionZoomFlipX::create(t, s); }},
        {"ZoomFlipY", [](float t, Scene* s) -> TransitionScene* { return TransitionZoomFlipY::create(t, s); }},
        {"ZoomFlipAngular",
         [](float t, Scene* s) -> TransitionScene* { return TransitionZoomFlipAngular::create(t, s); }},
        {"Fade", [](float t, Scene* s) -> TransitionScene* { return TransitionFade::create(t, s); }},
        {"Fade white", [](float t, Scene* s) -> TransitionScene* { return TransitionFade::create(t, s, Color3B::WHITE); }},
        {"CrossFade", [](float t, Scene* s) -> TransitionScene* { return TransitionCrossFade::create(t, s); }},
        {"TurnOffTiles", [](float t, Scene* s) -> TransitionScene* { return TransitionTurnOffTiles::create(t, s); }},
        {"SplitCols", [](float t, Scene* s) -> TransitionScene* { return TransitionSplitCols::create(t, s); }},
        {"SplitRows", [](float t, Scene* s) -> TransitionScene* { return TransitionSplitRows::create(t, s); }},
        {"FadeTR", [](float t, Scene* s) -> TransitionScene* { return TransitionFadeTR::create(t, s); }},
        {"FadeBL", [](float t, Scene* s) -> TransitionScene* { return TransitionFadeBL::create(t, s); }},
        {"FadeUp", [](float t, Scene* s) -> TransitionScene* { return TransitionFadeUp::create(t, s); }},
        {"FadeDown", [](float t, Scene* s) -> TransitionScene* { return TransitionFadeDown::create(t, s); }},
        {"PageTurn", [](float t, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(t, s, false); }},
        {"PageTurn back", [](float t, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(t, s, true); }},
        {"ProgressRadialCCW",
         [](float t, Scene* s) -> TransitionScene* { return TransitionProgressRadialCCW::create(t, s); }},
        {"ProgressRadialCW",
         [](float t, Scene* s) -> TransitionScene* { return TransitionProgressRadialCW::create(t, s); }},
        {"ProgressHorizontal",
         [](float t, Scene* s) -> TransitionScene* { return TransitionProgressHorizontal::create(t, s); }},
        {"ProgressVertical",
         [](float t, Scene* s) -> TransitionScene* { return TransitionProgressVertical::create(t, s); }},
        {"ProgressInOut", [](float t, Scene* s) -> TransitionScene* { return TransitionProgressInOut::create(t, s); }},
        {"ProgressOutIn", [](float t, Scene* s) -> TransitionScene* { return TransitionProgressOutIn::create(t, s); }},
    };
}

} // namespace

// Every transition, replacing a red scene by a blue one over half a second: input is off while
// it runs and on again after; the red scene is told its exit starts, then exits and is cleaned
// up, in that order; the blue scene is entered once and told once that its entry is complete;
// the switch comes about half a second later and the view shows blue, the scene at rest.
TEST_F(TransitionTest, EveryTransitionEndsOnTheInScene)
{
    const LifeLog expectedLife = {"red onExitTransitionDidStart", "blue onEnter", "red onExit",
                                  "blue onEnterTransitionDidFinish", "red cleanup"};
    for (const TransitionKind& kind : allTransitions()) {
        SCOPED_TRACE(kind.name);
        startRed();
        RecordingScene* blue = scene("blue", kBlue);
        TransitionScene* transition = kind.make(0.5f, blue);
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->getInScene(), blue);
        director->replaceScene(transition);
        frame();
        EXPECT_EQ(director->getRunningScene(), transition);
        EXPECT_FALSE(inputEnabled());

        const int frames = runUntil(blue);
        EXPECT_EQ(director->getRunningScene(), blue);
        EXPECT_GE(frames, 28);
        EXPECT_LE(frames, 34);
        EXPECT_TRUE(inputEnabled());
        EXPECT_EQ(log, expectedLife);

        EXPECT_EQ(blue->getPosition(), Vec2::ZERO);
        EXPECT_FLOAT_EQ(blue->getScale(), 1.f);
        EXPECT_FLOAT_EQ(blue->getRotation(), 0.f);
        EXPECT_TRUE(blue->isVisible());
        frame();
        expectPixel(480, 320, kBlue);
        expectPixel(3, 3, kBlue);
        expectPixel(956, 636, kBlue);
    }
}

// Through black: at half the duration the layer is opaque over the scenes (already swapped
// beneath it); a quarter in, it is half way there.
TEST_F(TransitionTest, FadeIsBlackAtHalfTime)
{
    startRed();
    RecordingScene* blue = scene("blue", kBlue);
    director->replaceScene(TransitionFade::create(1.f, blue));
    frame(); // the transition comes in and starts its actions
    frame(); // their first step
    for (int i = 0; i < 15; ++i)
        frame();
    const RGBA quarter = pixel(480, 320);
    EXPECT_NEAR(quarter.r, 128, 6);
    EXPECT_EQ(quarter.b, 0);
    for (int i = 0; i < 15; ++i)
        frame();
    expectPixel(480, 320, kBlack, 3);
    expectPixel(10, 630, kBlack, 3);
    for (int i = 0; i < 15; ++i)
        frame();
    const RGBA threeQuarters = pixel(480, 320);
    EXPECT_EQ(threeQuarters.r, 0);
    EXPECT_NEAR(threeQuarters.b, 128, 6);
    runUntil(blue);
}

// Cross-fading, the picture of the red scene fades over the opaque picture of the blue one: half
// way, half of each.
TEST_F(TransitionTest, CrossFadeBlendsThePicturesHalfWay)
{
    startRed();
    RecordingScene* blue = scene("blue", kBlue);
    director->replaceScene(TransitionCrossFade::create(1.f, blue));
    frame();
    frame();
    for (int i = 0; i < 30; ++i)
        frame();
    const RGBA half = pixel(480, 320);
    EXPECT_NEAR(half.r, 128, 6);
    EXPECT_EQ(half.g, 0);
    EXPECT_NEAR(half.b, 128, 6);
    EXPECT_EQ(half.a, 255);
    runUntil(blue);
}

// Pushed, a transition leaves the out scene uncleaned (its actions survive, and it shows again
// when popped); replacing cleans it.
TEST_F(TransitionTest, PushKeepsTheOutSceneReplaceCleansIt)
{
    for (bool push : {true, false}) {
        SCOPED_TRACE(push ? "push" : "replace");
        RecordingScene* red = startRed();
        Node* spinner = Node::create();
        spinner->retain(); // looked at after the red scene may have gone
        red->addChild(spinner);
        spinner->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));

        RecordingScene* blue = scene("blue", kBlue);
        TransitionScene* transition = TransitionCrossFade::create(0.2f, blue);
        if (push)
            director->pushScene(transition);
        else
            director->replaceScene(transition);
        runUntil(blue);
        frame();
        ASSERT_EQ(director->getRunningScene(), blue);
        if (push) {
            EXPECT_EQ(log, (LifeLog{"red onExitTransitionDidStart", "blue onEnter", "red onExit",
                                    "blue onEnterTransitionDidFinish"}));
            EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
            EXPECT_TRUE(red->isVisible());
            director->popScene();
            frame();
            frame();
            EXPECT_EQ(director->getRunningScene(), red);
            EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
            const float before = spinner->getRotation();
            frame();
            EXPECT_GT(spinner->getRotation(), before);
            expectPixel(480, 320, kRed);
        } else {
            EXPECT_EQ(log.back(), "red cleanup");
            EXPECT_EQ(spinner->getNumberOfRunningActions(), 0);
        }
        spinner->release();
    }
}

namespace {

// Exposes the scenes of the base transition.
class OpenTransition : public TransitionScene {
public:
    static OpenTransition* create(float t, Scene* scene) { return makeTransition<OpenTransition>(t, scene); }
    Scene* outScene() const { return _outScene; }
};

} // namespace

TEST_F(TransitionTest, BaseSetUpFinishAndInputSwitch)
{
    // Nothing runs yet: the out scene is a new, running, empty scene.
    OpenTransition* first = OpenTransition::create(1.f, scene("first", kBlue));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->outScene(), nullptr);
    EXPECT_TRUE(first->outScene()->isRunning());
    EXPECT_FLOAT_EQ(first->getDuration(), 1.f);

    RecordingScene* red = startRed();
    red->retain(); // looked at after the transition has let it go
    RecordingScene* blue = scene("blue", kBlue);
    // No scene, or the scene running now: no transition.
    EXPECT_EQ(TransitionScene::create(1.f, nullptr), nullptr);
    EXPECT_EQ(TransitionFade::create(1.f, red), nullptr);
    EXPECT_EQ(TransitionFlipX::create(1.f, red, TransitionSceneOriented::LEFT_OVER), nullptr);
    EXPECT_EQ(TransitionPageTurn::create(1.f, nullptr, true), nullptr);
    EXPECT_EQ(TransitionSceneOriented::create(1.f, red, 1), nullptr);

    // The plain transition waits for finish(); custom events reach nobody meanwhile.
    int delivered = 0;
    director->getEventDispatcher()->addCustomEventListener("ping", [&](EventCustom*) { ++delivered; });
    OpenTransition* transition = OpenTransition::create(1.f, blue);
    director->replaceScene(transition);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(director->getRunningScene(), transition);
    EventCustom ping("ping");
    director->getEventDispatcher()->dispatchEvent(&ping);
    EXPECT_EQ(delivered, 0);
    // The in scene is drawn over the out scene.
    expectPixel(480, 320, kBlue);

    blue->setPosition(30, 40);
    blue->setScale(2);
    blue->setRotation(45);
    blue->setVisible(false);
    red->setScale(3);
    red->setAdditionalTransform(Mat4());
    transition->finish();
    EXPECT_EQ(blue->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(blue->getScale(), 1.f);
    EXPECT_FLOAT_EQ(blue->getRotation(), 0.f);
    EXPECT_TRUE(blue->isVisible());
    EXPECT_FLOAT_EQ(red->getScale(), 1.f);
    EXPECT_FALSE(red->isVisible());
    // The switch waits for the scheduler: not at once.
    EXPECT_EQ(director->getRunningScene(), transition);
    runUntil(blue, 5);
    EXPECT_EQ(director->getRunningScene(), blue);
    EXPECT_TRUE(red->isVisible()); // shown again for a later pop
    director->getEventDispatcher()->dispatchEvent(&ping);
    EXPECT_EQ(delivered, 1);
    director->getEventDispatcher()->removeCustomEventListeners("ping");
    red->release();
}

namespace {

class PeekTurnOffTiles : public TransitionTurnOffTiles {
public:
    static PeekTurnOffTiles* create(float t, Scene* scene) { return makeTransition<PeekTurnOffTiles>(t, scene); }
    NodeGrid* proxy() const { return _outSceneProxy; }
};

class PeekPageTurn : public TransitionPageTurn {
public:
    NodeGrid* inProxy() const { return _inSceneProxy; }
    NodeGrid* outProxy() const { return _outSceneProxy; }
};

} // namespace

// The tile transitions cut the window into twelve rows of about square tiles and draw the out
// scene's tiles over the in scene; the page turn curls a 16 x 12 grid on a wide window. After
// they end the proxies hold no scene.
TEST_F(TransitionTest, GridTransitionsUseWindowShapedGrids)
{
    EXPECT_EQ(TransitionTiles::tileGridSize(), Size(18, 12)); // 960 x 640

    RecordingScene* red = startRed();
    RecordingScene* blue = scene("blue", kBlue);
    PeekTurnOffTiles* tiles = PeekTurnOffTiles::create(1.f, blue);
    tiles->retain();
    director->replaceScene(tiles);
    frame();
    for (int i = 0; i < 30; ++i)
        frame();
    auto* grid = dynamic_cast<TiledGrid3D*>(tiles->proxy()->getGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getGridSize(), Size(18, 12));
    EXPECT_EQ(tiles->proxy()->getTarget(), red);
    // Half way: some tiles of the red scene are off, showing blue; the others still red.
    int redTiles = 0, blueTiles = 0;
    for (int i = 0; i < 18; ++i) {
        for (int j = 0; j < 12; ++j) {
            const RGBA c = pixel(static_cast<int>((i + 0.5f) * 960 / 18), static_cast<int>((j + 0.5f) * 640 / 12));
            redTiles += rooktest::near(c, kRed, 2);
            blueTiles += rooktest::near(c, kBlue, 2);
        }
    }
    EXPECT_EQ(redTiles + blueTiles, 18 * 12);
    EXPECT_GT(redTiles, 70);
    EXPECT_GT(blueTiles, 70);
    runUntil(blue);
    EXPECT_EQ(tiles->proxy()->getTarget(), nullptr);
    tiles->release();

    RecordingScene* green = scene("green", RGBA{0, 255, 0, 255});
    auto* page = new PeekPageTurn();
    ASSERT_TRUE(page->initWithDuration(1.f, green, false));
    page->autorelease();
    page->retain();
    director->replaceScene(page);
    frame();
    frame();
    ASSERT_NE(page->outProxy()->getGrid(), nullptr);
    EXPECT_EQ(page->outProxy()->getGrid()->getGridSize(), Size(16, 12));
    EXPECT_EQ(page->outProxy()->getTarget(), blue);
    EXPECT_EQ(page->inProxy()->getTarget(), green);
    runUntil(green);
    EXPECT_EQ(page->outProxy()->getTarget(), nullptr);
    EXPECT_EQ(page->inProxy()->getTarget(), nullptr);
    page->release();
}

// Transitions whose pictures cannot be made (a content scale so small that the window is no
// pixel wide) cut to the in scene at once, and input comes back.
TEST_F(TransitionTest, TransitionsWithoutPicturesStillFinish)
{
    startRed();
    const float scale = director->getContentScaleFactor();
    const std::vector<TransitionKind> kinds = {
        {"CrossFade", [](float t, Scene* s) -> TransitionScene* { return TransitionCrossFade::create(t, s); }},
        {"ProgressRadialCW",
         [](float t, Scene* s) -> TransitionScene* { return TransitionProgressRadialCW::create(t, s); }},
        {"plain Progress", [](float t, Scene* s) -> TransitionScene* { return TransitionProgress::create(t, s); }},
    };
    for (const TransitionKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const bool plain = std::string(kind.name) == "plain Progress";
        RecordingScene* blue = scene("blue", kBlue);
        TransitionScene* transition = kind.make(5.f, blue);
        ASSERT_NE(transition, nullptr);
        if (!plain)
            director->setContentScaleFactor(0.0001f);
        director->replaceScene(transition);
        frame();
        director->setContentScaleFactor(scale);
        EXPECT_LE(runUntil(blue, 10), 3);
        EXPECT_EQ(director->getRunningScene(), blue);
        EXPECT_TRUE(inputEnabled());
        frame();
        expectPixel(480, 320, kBlue);
        startRed();
    }
}

// The scenes on the way, at the first step and half way through transitions of one second.
TEST_F(TransitionTest, ScenesMoveAsEachTransitionPlacesThem)
{
    const float easedHalf = std::pow(0.5f, 0.5f); // the rate-2 ease-out at t = 0.5
    struct Check {
        const char* name;
        std::function<TransitionScene*(Scene*)> make;
        int frames; // after the one that brings the transition in (which starts its actions)
        std::function<void(Scene* in, Scene* out)> expect;
    } checks[] = {
        {"MoveInL start", [](Scene* s) -> TransitionScene* { return TransitionMoveInL::create(1, s); }, 0,
         [](Scene* in, Scene* out) {
             EXPECT_NEAR(in->getPositionX(), -960.f, 1e-3);
             EXPECT_EQ(out->getPosition(), Vec2::ZERO);
         }},
        {"MoveInT half", [](Scene* s) -> TransitionScene* { return TransitionMoveInT::create(1, s); }, 31,
         [=](Scene* in, Scene*) { EXPECT_NEAR(in->getPositionY(), 640.f * (1 - easedHalf), 0.5f); }},
        {"SlideInL half", [](Scene* s) -> TransitionScene* { return TransitionSlideInL::create(1, s); }, 31,
         [=](Scene* in, Scene* out) {
             EXPECT_NEAR(out->getPositionX(), 959.5f * easedHalf, 0.5f);
             EXPECT_NEAR(in->getPositionX(), -959.5f + 959.5f * easedHalf, 0.5f);
         }},
        {"SlideInB start", [](Scene* s) -> TransitionScene* { return TransitionSlideInB::create(1, s); }, 0,
         [](Scene* in, Scene*) { EXPECT_NEAR(in->getPositionY(), -639.5f, 1e-3); }},
        {"RotoZoom half", [](Scene* s) -> TransitionScene* { return TransitionRotoZoom::create(1, s); }, 31,
         [](Scene* in, Scene* out) {
             EXPECT_NEAR(out->getRotation(), 720.f, 1e-2);
             EXPECT_NEAR(out->getScale(), 0.001f, 1e-5);
             EXPECT_NEAR(in->getScale(), 0.001f, 1e-5);
             EXPECT_EQ(in->getAnchorPoint(), Vec2(0.5f, 0.5f));
         }},
        {"JumpZoom start", [](Scene* s) -> TransitionScene* { return TransitionJumpZoom::create(1, s); }, 0,
         [](Scene* in, Scene*) {
             EXPECT_FLOAT_EQ(in->getScale(), 0.5f);
             EXPECT_EQ(in->getPosition(), Vec2(960, 0));
         }},
        {"ShrinkGrow start", [](Scene* s) -> TransitionScene* { return TransitionShrinkGrow::create(1, s); }, 0,
         [](Scene* in, Scene* out) {
             EXPECT_EQ(in->getAnchorPoint(), Vec2(2 / 3.0f, 0.5f));
             EXPECT_EQ(out->getAnchorPoint(), Vec2(1 / 3.0f, 0.5f));
             EXPECT_NEAR(in->getScale(), 0.001f, 1e-5);
         }},
        {"ZoomFlipX start", [](Scene* s) -> TransitionScene* { return TransitionZoomFlipX::create(1, s); }, 0,
         [](Scene* in, Scene*) {
             EXPECT_FALSE(in->isVisible());
             EXPECT_FLOAT_EQ(in->getScale(), 0.5f);
         }},
        {"ZoomFlipY half", [](Scene* s) -> TransitionScene* { return TransitionZoomFlipY::create(1, s); }, 31,
         [](Scene*, Scene* out) {
             EXPECT_FALSE(out->isVisible());
             EXPECT_NEAR(out->getScale(), 0.5f, 1e-4);
         }},
        {"FlipX three quarters", [](Scene* s) -> TransitionScene* { return TransitionFlipX::create(1, s); }, 46,
         [](Scene* in, Scene* out) {
             EXPECT_TRUE(in->isVisible());
             EXPECT_FALSE(out->isVisible());
         }},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        RecordingScene* red = startRed();
        RecordingScene* blue = scene("blue", kBlue);
        director->replaceScene(c.make(blue));
        frame(); // in, actions started
        for (int i = 0; i < c.frames; ++i)
            frame(); // the first steps the clock off; 30 more make half a second
        c.expect(blue, red);
        runUntil(blue);
    }

    // Moving in from the left, half way: blue on the left, the red scene still on the right.
    startRed();
    RecordingScene* blue = scene("blue", kBlue);
    director->replaceScene(TransitionMoveInL::create(1, blue));
    for (int i = 0; i < 32; ++i)
        frame();
    expectPixel(300, 320, kBlue);
    expectPixel(800, 320, kRed);
    runUntil(blue);
}

// The progress wipes, red to blue over one second: the timer over the scenes is set up as each
// wipe asks, and half way it covers or uncovers its half of the window (the captured out scene
// stays red, the live in scene shows blue through; in-out captures the blue in scene instead and
// grows it over the live red one).
TEST_F(TransitionTest, ProgressWipesCoverTheirPartOfTheWindow)
{
    using Type = ProgressTimer::Type;
    struct Point {
        int x, y;
        RGBA colour;
    };
    struct Wipe {
        const char* name;
        std::function<TransitionScene*(Scene*)> make;
        Type type;
        bool reverse;
        Vec2 midpoint, rate;
        float from, to;
        std::vector<Point> halfWay;
    };
    const Vec2 centre(0.5f, 0.5f), whole(1, 1);
    const std::vector<Wipe> wipes = {
        // Radial sweeps keep the half clockwise from twelve o'clock, or the other half reversed.
        {"RadialCCW", [](Scene* s) -> TransitionScene* { return TransitionProgressRadialCCW::create(1, s); },
         Type::RADIAL, false, centre, whole, 100, 0, {{720, 320, kRed}, {240, 320, kBlue}}},
        {"RadialCW", [](Scene* s) -> TransitionScene* { return TransitionProgressRadialCW::create(1, s); },
         Type::RADIAL, true, centre, whole, 100, 0, {{720, 320, kBlue}, {240, 320, kRed}}},
        // The horizontal bar holds on to the right edge, the vertical one to the bottom.
        {"Horizontal", [](Scene* s) -> TransitionScene* { return TransitionProgressHorizontal::create(1, s); },
         Type::BAR, false, Vec2(1, 0), Vec2(1, 0), 100, 0, {{720, 320, kRed}, {240, 320, kBlue}}},
        {"Vertical", [](Scene* s) -> TransitionScene* { return TransitionProgressVertical::create(1, s); },
         Type::BAR, false, Vec2(0, 0), Vec2(0, 1), 100, 0, {{480, 160, kRed}, {480, 480, kBlue}}},
        {"InOut", [](Scene* s) -> TransitionScene* { return TransitionProgressInOut::create(1, s); }, Type::BAR,
         false, centre, whole, 0, 100, {{480, 320, kBlue}, {60, 40, kRed}, {900, 600, kRed}}},
        {"OutIn", [](Scene* s) -> TransitionScene* { return TransitionProgressOutIn::create(1, s); }, Type::BAR,
         false, centre, whole, 100, 0, {{480, 320, kRed}, {60, 40, kBlue}, {900, 600, kBlue}}},
    };
    for (const Wipe& w : wipes) {
        SCOPED_TRACE(w.name);
        startRed();
        RecordingScene* blue = scene("blue", kBlue);
        TransitionScene* transition = w.make(blue);
        ASSERT_NE(transition, nullptr);
        director->replaceScene(transition);
        frame(); // in, the picture taken and the timer started
        auto* timer = dynamic_cast<ProgressTimer*>(transition->getChildByTag(0xC001));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->getLocalZOrder(), 2);
        EXPECT_EQ(timer->getType(), w.type);
        EXPECT_EQ(timer->isReverseDirection(), w.reverse);
        EXPECT_EQ(timer->getMidpoint(), w.midpoint);
        EXPECT_EQ(timer->getBarChangeRate(), w.rate);
        EXPECT_NEAR(timer->getPercentage(), w.from, 2.f);
        for (int i = 0; i < 31; ++i)
            frame();
        EXPECT_NEAR(timer->getPercentage(), 50.f, 3.f);
        for (const Point& p : w.halfWay) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            expectPixel(p.x, p.y, p.colour);
        }
        // The last step reaches the end value, and the timer leaves with the transition.
        timer->retain();
        runUntil(blue);
        EXPECT_FLOAT_EQ(timer->getPercentage(), w.to);
        EXPECT_EQ(timer->getParent(), nullptr);
        timer->release();
    }
}

// Split columns or rows: the first half pulls the red scene apart, the second closes the same
// grid again carrying the blue scene. A quarter and three quarters in, the eased split stands at
// the same small opening, so the middle of the window shows the scene the grid carries then.
TEST_F(TransitionTest, SplitsCloseOverTheInScene)
{
    const TransitionKind splits[] = {
        {"SplitCols", [](float t, Scene* s) -> TransitionScene* { return TransitionSplitCols::create(t, s); }},
        {"SplitRows", [](float t, Scene* s) -> TransitionScene* { return TransitionSplitRows::create(t, s); }},
    };
    for (const TransitionKind& kind : splits) {
        SCOPED_TRACE(kind.name);
        startRed();
        RecordingScene* blue = scene("blue", kBlue);
        director->replaceScene(kind.make(1.f, blue));
        frame(); // in, actions started
        for (int i = 0; i < 16; ++i)
            frame();
        expectPixel(480, 320, kRed);
        for (int i = 0; i < 30; ++i)
            frame();
        expectPixel(480, 320, kBlue);
        runUntil(blue);
    }
}
