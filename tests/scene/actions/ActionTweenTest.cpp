// Property tweens handed to a node that exposes its properties by key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionTween.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;

namespace {

using Tween = rooktest::ActionManagerFixture;

// The node is its own delegate: it records what each update passes in and changes no property, so
// keys and values can be compared afterwards.
class TweenedNode : public Node, public ActionTweenDelegate {
public:
    static TweenedNode* create()
    {
        auto* node = new TweenedNode();
        node->init();
        // Gives the creating reference to the autorelease pool; a caller that needs the node
        // beyond the pool's next emptying has to retain it.
        node->autorelease();
        return node;
    }
    void updateTweenAction(float value, const std::string& key) override { calls.emplace_back(key, value); }

    std::vector<std::pair<std::string, float>> calls;
};

} // namespace

TEST_F(Tween, DelegateReceivesTheValuesAndTheKey)
{
    TweenedNode* target = TweenedNode::create();
    struct Case {
        ActionTween* tween;
        std::string key;
        // Expected at update(0.5) and update(1). From 100 to 200 the half value is 100 + 0.5 * 100
        // = 150; reversed it is 150 as well, so only the end value, 100, shows that the ends were
        // swapped. From -3 to 5 it is -3 + 0.5 * 8 = 1.
        float half, end;
    } cases[] = {
        {ActionTween::create(2.f, "width", 100.f, 200.f), "width", 150.f, 200.f},
        {ActionTween::create(2.f, "width", 100.f, 200.f)->reverse(), "width", 150.f, 100.f},
        {ActionTween::create(2.f, "width", 100.f, 200.f)->clone(), "width", 150.f, 200.f},
        {ActionTween::create(1.f, "", -3.f, 5.f), "", 1.f, 5.f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.tween, nullptr);
        // One target serves all the cases, so earlier calls are dropped to keep the count at two
        // per case.
        target->calls.clear();
        c.tween->startWithTarget(target);
        c.tween->update(0.5f);
        c.tween->update(1.f);
        ASSERT_EQ(target->calls.size(), 2u);
        EXPECT_EQ(target->calls[0].first, c.key);
        EXPECT_EQ(target->calls[1].first, c.key);
        EXPECT_FLOAT_EQ(target->calls[0].second, c.half);
        EXPECT_EQ(target->calls[1].second, c.end); // exactly
    }
    EXPECT_FLOAT_EQ(cases[1].tween->getDuration(), 2.f);

    // Run by the manager, a tween of duration 0 delivers its end value at its first step and
    // ends; on a node that is no delegate nothing happens.
    target->calls.clear();
    manager->addAction(ActionTween::create(0.f, "alpha", 0.f, 7.f), target, false);
    step(1.f / 60);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    ASSERT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(target->calls[0].second, 7.f);
    // No expectation follows: both steps just have to return.
    run(ActionTween::create(1.f, "x", 0.f, 1.f));
    step(0.f);
    step(0.5f);
}
