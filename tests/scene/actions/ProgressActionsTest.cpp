// Progress actions on a progress timer and on any node that exposes a percentage.
#include <gtest/gtest.h>

#include "rook/scene/ProgressTimer.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/actions/ProgressActions.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;

namespace {

using ProgressActions = rooktest::NodeDrawTest;

// A node with a percentage, as the widget library's loading bar has.
class PercentNode : public Node, public ProgressActionTarget {
public:
    static PercentNode* create()
    {
        auto* node = new PercentNode();
        node->init();
        node->autorelease();
        return node;
    }
    float getPercent() const override { return percent; }
    void setPercent(float value) override { percent = value; }
    float percent = 0.f;
};

} // namespace

TEST_F(ProgressActions, DriveTimersAndPercentNodes)
{
    ProgressTimer* timer = ProgressTimer::create(solidSprite(rooktest::RGBA{255, 0, 0, 255}, 10, 10));
    ASSERT_NE(timer, nullptr);
    PercentNode* bar = PercentNode::create();
    timer->setPercentage(40);
    bar->setPercent(40);

    // From where the target stands to 100.
    for (Node* target : {static_cast<Node*>(timer), static_cast<Node*>(bar)}) {
        ProgressTo* to = ProgressTo::create(1.f, 100);
        to->startWithTarget(target);
        to->update(0.5f);
    }
    EXPECT_FLOAT_EQ(timer->getPercentage(), 70);
    EXPECT_FLOAT_EQ(bar->percent, 70);
    EXPECT_EQ(ProgressTo::create(1.f, 100)->reverse(), nullptr);
    EXPECT_FLOAT_EQ(ProgressTo::create(2.f, 30)->clone()->getDuration(), 2.f);

    // From and to fixed at creation, whatever the target shows at start.
    ProgressFromTo* fromTo = ProgressFromTo::create(1.f, 100, 0);
    fromTo->startWithTarget(timer);
    fromTo->update(0.f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    fromTo->update(0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 75);
    ProgressFromTo* back = fromTo->reverse();
    back->startWithTarget(bar);
    back->update(0.25f);
    EXPECT_FLOAT_EQ(bar->percent, 25);
    back->update(1.f);
    EXPECT_FLOAT_EQ(bar->percent, 100);

    // On a node without a percentage nothing happens.
    Node* plain = Node::create();
    ProgressTo* lost = ProgressTo::create(1.f, 50);
    lost->startWithTarget(plain);
    lost->update(0.5f);
}
