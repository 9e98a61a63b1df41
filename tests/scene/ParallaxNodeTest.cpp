// ParallaxNode: children placed by their ratio of the accumulated position, records kept in
// step with the children, and the layers seen moving at their own speeds on the real GL.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/ParallaxNode.h"
#include "rook/scene/Scene.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::RGBA;

namespace {

class ParallaxNodeTest : public rooktest::InkTest {};

// A solid square whose bottom-left corner is its position.
LayerColor* square(const Color4B& color) { return LayerColor::create(color, 20, 20); }

} // namespace

TEST_F(ParallaxNodeTest, ChildFollowsItsRatioOfTheAccumulatedPosition)
{
    ParallaxNode* parallax = ParallaxNode::create();
    auto* child = Node::create();
    parallax->addChild(child, 1, Vec2(0.5f, 0), Vec2(10, 20));
    EXPECT_EQ(child->getParent(), parallax);
    EXPECT_EQ(child->getLocalZOrder(), 1);
    // Added at the origin: the offset.
    EXPECT_TRUE(child->getPosition().equals(Vec2(10, 20)));

    parallax->setPosition(Vec2(100, 0));
    parallax->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_TRUE(child->getPosition().equals(Vec2(-40, 20))) << child->getPosition().x;

    // The ancestors' positions count too.
    auto* holder = Node::create();
    holder->setPosition(Vec2(0, 200));
    holder->addChild(parallax);
    parallax->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_TRUE(child->getPosition().equals(Vec2(-40, 20 - 200))) << child->getPosition().y;

    // A child added later starts where the current position puts it.
    auto* late = Node::create();
    parallax->addChild(late, 0, Vec2(2, 1), Vec2::ZERO);
    EXPECT_TRUE(late->getPosition().equals(Vec2(100, 0)));
}

TEST_F(ParallaxNodeTest, RecordsFollowTheChildren)
{
    ParallaxNode* parallax = ParallaxNode::create();
    auto* ignored = Node::create();
    parallax->addChild(ignored, 0, 7);
    parallax->addChild(ignored, 0, std::string("name"));
    parallax->addChild(ignored);
    EXPECT_EQ(ignored->getParent(), nullptr);
    EXPECT_EQ(parallax->getParallaxArray().size(), 0);

    auto* a = Node::create();
    auto* b = Node::create();
    parallax->addChild(a, 0, Vec2(1, 1), Vec2::ZERO);
    parallax->addChild(b, 0, Vec2(1, 1), Vec2::ZERO);
    // A child cannot be added twice, nor can the node itself.
    parallax->addChild(a, 0, Vec2(1, 1), Vec2::ZERO);
    parallax->addChild(parallax, 0, Vec2(1, 1), Vec2::ZERO);
    EXPECT_EQ(parallax->getParallaxArray().size(), 2);

    a->removeFromParent();
    ASSERT_EQ(parallax->getParallaxArray().size(), 1);
    EXPECT_EQ(parallax->getParallaxArray().at(0)->getChild(), b);
    // Visiting after the removal touches only b.
    parallax->setPosition(Vec2(5, 5));
    parallax->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);

    parallax->removeAllChildren();
    EXPECT_EQ(parallax->getParallaxArray().size(), 0);
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
}

TEST_F(ParallaxNodeTest, LayersMoveAtTheirOwnSpeedsOnScreen)
{
    ParallaxNode* parallax = ParallaxNode::create();
    parallax->addChild(square(Color4B(255, 0, 0, 255)), 0, Vec2(0, 0), Vec2(100, 100));
    parallax->addChild(square(Color4B(0, 255, 0, 255)), 0, Vec2(0.5f, 0.5f), Vec2(100, 200));
    parallax->addChild(square(Color4B(0, 0, 255, 255)), 0, Vec2(1, 1), Vec2(100, 300));
    show(parallax);
    auto colourAt = [&](float x, float y) { return pixel(static_cast<int>(x) + 10, static_cast<int>(y) + 10); };
    EXPECT_EQ(colourAt(100, 100), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(colourAt(100, 200), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(colourAt(100, 300), (RGBA{0, 0, 255, 255}));

    // Scrolled by (200, 40): the far layer stays, the middle one moves half as far.
    parallax->setPosition(Vec2(200, 40));
    frame();
    EXPECT_EQ(colourAt(100, 100), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(colourAt(200, 220), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(colourAt(300, 340), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(colourAt(100, 200), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(colourAt(100, 300), (RGBA{0, 0, 0, 255}));
}
