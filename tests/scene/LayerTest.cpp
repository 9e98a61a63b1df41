// Layers on a running director: colour and gradient layers rendered on the real GL and read
// back, the input switches registering their listeners, and the multiplex layer's switching.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventAcceleration.h"
#include "rook/foundation/EventKeyboard.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/EventTouch.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Layer.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerGradient.h"
#include "rook/scene/LayerMultiplex.h"
#include "rook/scene/LayerRadialGradient.h"
#include "rook/scene/Scene.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// The tests put layers into a scene on the fixture's director, then either read single pixels back
// or send events straight through the dispatcher and check what was counted. Drawing tests go
// through show, which leaves the scene running, so later dispatches in the same test reach the
// layer it holds. Corner colours are also read without drawing, which separates a wrong colour
// calculation from a wrong draw. The script test sets an engine on a process-wide manager and
// takes it off again at its end.
class LayerTest : public rooktest::DirectorFixture {
protected:
    // Runs a scene holding `node` and draws two frames.
    void show(Node* node)
    {
        Scene* scene = Scene::create();
        scene->addChild(node);
        director->runWithScene(scene);
        frame();
        frame();
    }

    // The tolerance leaves room for rounding in blending and interpolation; samples inside a
    // gradient pass a larger one than the default 3.
    void expectNear(RGBA actual, RGBA expected, int tolerance = 3)
    {
        EXPECT_TRUE(rooktest::near(actual, expected, tolerance)) << actual << " expected " << expected;
    }
};

// Compares unrounded channels. 1e-4 is far below one 8-bit step (1 / 255 is about 0.0039), so a
// colour that is off by one byte value fails while float rounding passes.
void expectColor(const Color4F& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}

// Counts its single touches and claims them.
class CountingLayer : public Layer {
public:
    // The pool takes over the reference from new, so a test has to give the layer a parent, as
    // show does, before the pool is cleared.
    static CountingLayer* create()
    {
        auto* layer = new CountingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch for this layer. The count goes up once per touch that
    // begins, whatever happens to the touch later.
    bool onTouchBegan(Touch*, Event*) override
    {
        ++began;
        return true;
    }
    // Adds the number of touches in the event, not the number of calls: one event with two fingers
    // adds 2.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override { allAtOnce += touches.size(); }
    int began = 0;
    size_t allAtOnce = 0;
};

} // namespace

TEST_F(LayerTest, ColourLayerFillsItsRectangleOnly)
{
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 200, 100);
    layer->setPosition(100, 50);
    show(layer);

    // The layer covers x 100 to 300 and y 50 to 150. The two red samples lie 10 inside opposite
    // corners; the last two black ones lie 10 past the right and the top edge.
    expectNear(pixel(110, 60), RGBA{255, 0, 0, 255});
    expectNear(pixel(290, 140), RGBA{255, 0, 0, 255});
    expectNear(pixel(50, 30), RGBA{0, 0, 0, 255});
    expectNear(pixel(310, 100), RGBA{0, 0, 0, 255});
    expectNear(pixel(200, 160), RGBA{0, 0, 0, 255});
}

TEST_F(LayerTest, HalfTransparentColourLayerBlendsOverWhatIsBelow)
{
    LayerColor* below = LayerColor::create(Color4B(0, 0, 255, 255), 400, 400);
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 128), 200, 200);
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getColor(), Color3B(255, 0, 0));
    // The corner colours keep red at 1 and carry the opacity in alpha alone, which is what the
    // non-premultiplied blend function checked below needs. Premultiplied corners would hold 0.5
    // in red and be darkened a second time when blended.
    for (int i = 0; i < 4; ++i)
        expectColor(layer->getSquareColors()[i], 1, 0, 0, 128 / 255.0f);
    EXPECT_EQ(layer->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(layer->getDescription(), "<LayerColor | Tag = -1>");

    below->addChild(layer);
    // Only the lower layer is handed to show; the half-transparent one is drawn as its child, over
    // the blue. It covers 200 x 200 of the 400 x 400, so (300, 300) still shows plain blue.
    show(below);
    // Straight alpha: half red over blue (alpha blended the same way: 0.5 * 0.5 + 1 * 0.5).
    expectNear(pixel(100, 100), RGBA{128, 0, 127, 191});
    expectNear(pixel(300, 300), RGBA{0, 0, 255, 255});
}

TEST_F(LayerTest, ColourLayerFollowsSizeAndColourChanges)
{
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    // Each call changes one dimension and has to keep the other: 100 x 100 becomes 300 x 100, then
    // 300 x 50.
    layer->changeWidth(300);
    layer->changeHeight(50);
    EXPECT_EQ(layer->getContentSize(), Size(300, 50));
    layer->setColor(Color3B(255, 255, 0));
    show(layer);
    // x = 280 lies beyond the original width of 100, so this sample is yellow only if the drawn
    // vertices followed the new size as well as the new colour.
    expectNear(pixel(280, 40), RGBA{255, 255, 0, 255});
    expectNear(pixel(280, 60), RGBA{0, 0, 0, 255});
}

TEST_F(LayerTest, GradientRunsFromEndAtTheBottomToStartAtTheTop)
{
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(kViewWidth, kViewHeight));
    // (0, -1) with compressed interpolation: the bottom corners take the end colour, the top
    // corners the start colour.
    const Color4F* c = layer->getSquareColors();
    // Entries 0 and 1 are the bottom corners, left then right; entries 2 and 3 are the top ones.
    expectColor(c[0], 0, 0, 1, 1);
    expectColor(c[1], 0, 0, 1, 1);
    expectColor(c[2], 1, 0, 0, 1);
    expectColor(c[3], 1, 0, 0, 1);

    show(layer);
    // Rows 0 and 639 are the outermost of the view. Their pixel centres lie half a pixel inside
    // the edge, which shifts the colour by about 255 * 0.5 / 640 = 0.2, well within the tolerance.
    expectNear(pixel(480, 0), RGBA{0, 0, 255, 255});
    expectNear(pixel(480, 639), RGBA{255, 0, 0, 255});
    // Halfway up, both colours contribute half. Sampling near the left and the right edge shows
    // that the colour does not change along a row.
    expectNear(pixel(10, 320), RGBA{128, 0, 127, 255}, 4);
    expectNear(pixel(950, 320), RGBA{128, 0, 127, 255}, 4);
}

TEST_F(LayerTest, HorizontalGradientAndOpacities)
{
    LayerGradient* layer =
        LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255), Vec2(1, 0));
    // The pointer is fetched once and read again after each setter, so the setters must rewrite
    // the layer's own array in place.
    const Color4F* c = layer->getSquareColors();
    // The vector runs from the start colour to the end colour: start at the left.
    expectColor(c[0], 1, 1, 1, 1);
    expectColor(c[1], 0, 0, 0, 1);
    // Clearing the end opacity makes the right corner transparent. It is restored before drawing,
    // or the right half would fade into the background.
    layer->setEndOpacity(0);
    expectColor(c[1], 0, 0, 0, 0);
    layer->setEndOpacity(255);

    // The layer's opacity scales the corner alpha: 51 / 255 = 0.2 times the start colour's alpha
    // of 1. The colour channels stay at 1.
    layer->setOpacity(51);
    expectColor(c[0], 1, 1, 1, 0.2f);
    layer->setOpacity(255);

    show(layer);
    expectNear(pixel(0, 300), RGBA{255, 255, 255, 255});
    expectNear(pixel(959, 300), RGBA{0, 0, 0, 255});
    expectNear(pixel(480, 300), RGBA{128, 128, 128, 255}, 4);
}

TEST_F(LayerTest, GradientWithoutDirectionKeepsThePlainColour)
{
    // A zero vector gives no direction to interpolate along, so all four corners stay at the start
    // colour, red, and the blue end colour is not used.
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), Vec2(0, 0));
    for (int i = 0; i < 4; ++i)
        expectColor(layer->getSquareColors()[i], 1, 0, 0, 1);
    EXPECT_EQ(layer->getDescription(), "<LayerGradient | Tag = -1>");
}

TEST_F(LayerTest, RadialGradientDrawsAroundItsCentre)
{
    LayerRadialGradient* layer =
        LayerRadialGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 255, 0, 255), 100, Vec2(480, 320), 0.5f);
    ASSERT_NE(layer, nullptr);
    show(layer);
    expectNear(pixel(480, 320), RGBA{255, 255, 255, 255});
    // The expand value 0.5 keeps the start colour up to half the radius, 0.5 * 100 = 50; this
    // sample is 40 from the centre.
    expectNear(pixel(520, 320), RGBA{255, 255, 255, 255}); // inside the expanded core
    // Close to the rim the colour is almost the end colour. Green is 255 in both colours, so only
    // red and blue fall from 255 towards 0.
    expectNear(pixel(480 + 97, 320), RGBA{7, 255, 7, 255}, 6);
    expectNear(pixel(700, 320), RGBA{0, 0, 0, 255}); // outside the radius: nothing drawn

    layer->setStartOpacity(10);
    EXPECT_EQ(layer->getStartOpacity(), 10);
    // Setting the start colour from a Color3B also makes it opaque again: the opacity of 10
    // becomes 255. A caller who wants both must set the opacity after the colour.
    layer->setStartColor(Color3B(1, 2, 3));
    EXPECT_EQ(layer->getStartOpacity(), 255);
    EXPECT_EQ(layer->getStartColor3B(), Color3B(1, 2, 3));
}

TEST_F(LayerTest, TouchSwitchRegistersAndRemovesItsListener)
{
    EventDispatcher* dispatcher = director->getEventDispatcher();
    CountingLayer* layer = CountingLayer::create();
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = -1>");
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    show(layer);

    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
    layer->setTouchEnabled(true);
    EventListener* first = layer->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
    layer->setTouchEnabled(true);
    EXPECT_EQ(layer->getTouchListener(), first) << "switching on twice keeps the first listener";

    Touch touch;
    touch.setTouchInfo(1, 10, 10);
    // No event code is set here, and the event is delivered as the beginning of a touch. The same
    // object is dispatched again after the mode change.
    EventTouch event;
    event.setTouches({&touch});
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(layer->allAtOnce, 1u);

    // One touch at a time: the all-at-once listener is replaced by one that swallows.
    layer->setTouchMode(Layer::ONE_BY_ONE);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchAllAtOnce::LISTENER_ID));
    ASSERT_TRUE(dispatcher->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
    // The listener is fetched anew because the mode change put another one in place; the pointer
    // in first must not be used from here on.
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(layer->began, 1);

    layer->setSwallowsTouches(false);
    oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_FALSE(oneByOne->isSwallowTouches());

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));
    // Ends the touch that was claimed before the switch went off, then begins it again. With no
    // listener registered the count stays at 1.
    event.setEventCode(EventTouch::EventCode::ENDED);
    dispatcher->dispatchEvent(&event);
    event.setEventCode(EventTouch::EventCode::BEGAN);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(layer->began, 1);
}

TEST_F(LayerTest, SwallowingChosenBeforeTouchIsEnabled)
{
    Layer* layer = Layer::create();
    // There is no listener yet to take the setting, so the layer has to remember it and apply it
    // when touch is enabled.
    layer->setSwallowsTouches(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchMode(Layer::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->isSwallowTouches());
}

TEST_F(LayerTest, KeyboardSwitchRegistersAndRemovesItsListener)
{
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Layer* layer = Layer::create();
    // This layer is never added to a scene: the listener is registered and removed by the switch
    // alone.
    layer->setKeyboardEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabledAlias());
    EXPECT_TRUE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));
    layer->setKeyboardEnabledAlias(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerKeyboard::LISTENER_ID));
}

TEST_F(LayerTest, MultiplexSwitchesItsOnlyChild)
{
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    LayerMultiplex* multiplex = LayerMultiplex::createWithArray({a, b});
    ASSERT_NE(multiplex, nullptr);
    multiplex->setTag(3);
    EXPECT_EQ(multiplex->getDescription(), "<LayerMultiplex | Tag = 3, Layers = 2");
    ASSERT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(multiplex->getChildren()[0], a);

    EXPECT_TRUE(multiplex->switchTo(1));
    ASSERT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(multiplex->getChildren()[0], b);
    // The list keeps both layers although only one is a child. That reference keeps the first
    // layer alive after it leaves the tree, so its parent can still be read.
    EXPECT_EQ(multiplex->getLayers().size(), 2u);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(LayerTest, MultiplexRejectsIndicesWithoutALayer)
{
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    LayerMultiplex* multiplex = LayerMultiplex::createWithArray({a, b});
    ASSERT_NE(multiplex, nullptr);
    // Keeps the layer alive past its release by the multiplex, so that its reference count can
    // still be read; the matching release follows those checks.
    a->retain();

    // Covers a negative index, the first one past the end of two layers, and one far past it. A
    // refused switch must leave both the shown child and the enabled index as they were.
    for (int bad : {-1, 2, 100}) {
        EXPECT_FALSE(multiplex->switchTo(bad)) << bad;
        EXPECT_FALSE(multiplex->switchToAndReleaseMe(bad)) << bad;
        ASSERT_EQ(multiplex->getChildrenCount(), 1u);
        EXPECT_EQ(multiplex->getChildren()[0], a);
        EXPECT_EQ(multiplex->getEnabledLayer(), 0);
    }
    // Releasing the shown layer in favour of itself would leave nothing to show.
    EXPECT_FALSE(multiplex->switchToAndReleaseMe(0));
    EXPECT_EQ(multiplex->getChildren()[0], a);

    const unsigned before = a->getReferenceCount();
    EXPECT_TRUE(multiplex->switchToAndReleaseMe(1));
    EXPECT_EQ(a->getReferenceCount(), before - 2) << "no longer a child nor held by the list";
    // The released layer's entry is set to null rather than erased, so the second layer keeps
    // index 1.
    EXPECT_EQ(multiplex->getLayers()[0], nullptr);
    EXPECT_EQ(multiplex->getChildren()[0], b);
    EXPECT_FALSE(multiplex->switchTo(0)) << "the emptied entry";
    EXPECT_EQ(multiplex->getChildren()[0], b);
    EXPECT_EQ(multiplex->getEnabledLayer(), 1);
    a->release();

    // An empty list yields no multiplex at all, while create makes an empty one that can be filled
    // later.
    EXPECT_EQ(LayerMultiplex::createWithArray({}), nullptr);
    LayerMultiplex* empty = LayerMultiplex::create();
    EXPECT_FALSE(empty->switchTo(0));
    empty->addLayer(Layer::create());
    // Adding a layer only puts it in the list; nothing becomes a child until switchTo is called.
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->switchTo(0));
    EXPECT_EQ(empty->getChildrenCount(), 1u);
}

TEST_F(LayerTest, ScriptLayerForwardsInputAndClaimsTouchesOnTheScriptsAnswer)
{
    auto* engine = new test::RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Layer* layer = Layer::create();
    layer->setTouchMode(Layer::ONE_BY_ONE);
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    layer->setKeyboardEnabled(true);
    EXPECT_TRUE(dispatcher->hasEventListener(EventListenerAcceleration::LISTENER_ID));
    show(layer);
    // Drops whatever the engine recorded while the layer was set up and shown, so the comparisons
    // below see only the dispatched events.
    engine->eventTypes.clear();

    Touch touch;
    touch.setTouchInfo(1, 10, 10);
    EventTouch began;
    began.setTouches({&touch});
    EventTouch ended;
    ended.setEventCode(EventTouch::EventCode::ENDED);
    ended.setTouches({&touch});

    // The script answers 0: the touch is not claimed, so its end is not delivered.
    dispatcher->dispatchEvent(&began);
    dispatcher->dispatchEvent(&ended);
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kTouchEvent}));

    // A non-zero answer claims the touch, so now both its beginning and its end reach the script.
    engine->eventResult = 1;
    engine->eventTypes.clear();
    dispatcher->dispatchEvent(&began);
    dispatcher->dispatchEvent(&ended);
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kTouchEvent, kTouchEvent}));

    engine->eventTypes.clear();
    Acceleration acc;
    EventAcceleration accEvent(acc);
    dispatcher->dispatchEvent(&accEvent);
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kAccelerometerEvent}));

    // Key presses are not forwarded, releases are.
    engine->eventTypes.clear();
    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_BACK, true);
    EventKeyboard released(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&pressed);
    dispatcher->dispatchEvent(&released);
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kKeypadEvent}));

    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
    EXPECT_FALSE(dispatcher->hasEventListener(EventListenerAcceleration::LISTENER_ID));

    // The layer leaves the scene while the engine is still set. The manager is a singleton, so an
    // engine left in place would also receive the events of later tests. The checks above are
    // EXPECTs, which do not return on failure, so this cleanup is still reached.
    director->getRunningScene()->removeAllChildren();
    ScriptEngineManager::getInstance()->removeScriptEngine();
}
