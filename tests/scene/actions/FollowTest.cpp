/*
 * Checks where a Follow action puts a layer while the child node it follows moves about. The tests
 * add the action to the fixture's own manager, place the child, step the manager by hand and read
 * the layer's position back, against values worked out from the director's window size.
 */
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/Action.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;

namespace {

class FollowTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        manager = new ActionManager();
        layer = Node::create();
        hero = Node::create();
        layer->addChild(hero);
        layer->retain();
        layer->onEnter(); // both run
    }
    void TearDown() override
    {
        manager->removeAllActions();
        manager->release();
        layer->onExit();
        layer->release();
        DirectorFixture::TearDown();
    }
    ActionManager* manager = nullptr;
    Node* layer = nullptr;
    Node* hero = nullptr;
};

} // namespace

// Without a boundary the followed node is kept at the window centre plus the offsets.
TEST_F(FollowTest, KeepsTheFollowedNodeAtTheCentreUntilItStopsRunning)
{
    const Size win = Director::getInstance()->getWinSize();
    ASSERT_GT(win.width, 0.f);
    Follow* follow = Follow::createWithOffset(hero, 10.f, -20.f);
    manager->addAction(follow, layer, false);
    hero->setPosition(Vec2(100, 50));
    manager->update(0.1f);
    // In a window of 960 x 640 this would be (480 + 10 - 100, 320 - 20 - 50) = (390, 250).
    EXPECT_EQ(layer->getPosition(), Vec2(win.width / 2 + 10 - 100, win.height / 2 - 20 - 50));
    hero->setPosition(Vec2(300, 70));
    manager->update(0.1f);
    EXPECT_EQ(layer->getPosition(), Vec2(win.width / 2 + 10 - 300, win.height / 2 - 20 - 70));

    // Only the hero leaves; the layer, which is the action's target, still runs, so it is the
    // followed node that ends the action.
    hero->onExit();
    manager->update(0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    EXPECT_EQ(Follow::create(nullptr), nullptr);
}

TEST_F(FollowTest, BoundaryClampsOrPinsTheView)
{
    const Size win = Director::getInstance()->getWinSize();
    // A world equal to the window is fully covered: the view never moves.
    Follow* covered = Follow::create(hero, Rect(0, 0, win.width, win.height));
    EXPECT_TRUE(covered->isBoundarySet());
    // Starting away from the origin tells a view left alone from one reset to (0, 0).
    layer->setPosition(Vec2(5, 5));
    manager->addAction(covered, layer, false);
    hero->setPosition(Vec2(900, 900));
    manager->update(0.1f);
    EXPECT_EQ(layer->getPosition(), Vec2(5, 5));
    manager->removeAllActions();

    // A world three windows wide clamps x between W - (x + width) and -x; y is pinned.
    const Rect world(-win.width, 0, 3 * win.width, win.height);
    manager->addAction(Follow::create(hero, world), layer, false);
    struct Case {
        float heroX, layerX;
    } cases[] = {{win.width / 2, 0.f}, {-5000.f, win.width}, {5000.f, -win.width}};
    for (const Case& c : cases) {
        hero->setPosition(Vec2(c.heroX, 100));
        manager->update(0.1f);
        EXPECT_FLOAT_EQ(layer->getPosition().x, c.layerX) << c.heroX;
        EXPECT_FLOAT_EQ(layer->getPosition().y, 0.f);
    }
}
