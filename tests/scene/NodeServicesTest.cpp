#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;

namespace {

class Ticker : public Node {
public:
    static Ticker* create()
    {
        auto* n = new Ticker();
        n->autorelease();
        return n;
    }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

} // namespace

TEST(NodeServices, ScheduledWorkRunsOnlyWhileTheNodeRuns)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Ticker* node = Ticker::create();
    node->schedule(RK_SCHEDULE_SELECTOR(Ticker::tick));
    EXPECT_TRUE(node->isScheduled(RK_SCHEDULE_SELECTOR(Ticker::tick)));
    scheduler->update(0.1f);
    EXPECT_EQ(node->ticks, 0); // not running: added paused

    Scene* scene = Scene::create();
    scene->addChild(node);
    scene->onEnter();
    scheduler->update(0.1f); // a timer's first step only starts its clock
    scheduler->update(0.1f);
    EXPECT_EQ(node->ticks, 1);
    node->pause();
    scheduler->update(0.1f);
    EXPECT_EQ(node->ticks, 1);
    node->resume();
    scheduler->update(0.1f);
    EXPECT_EQ(node->ticks, 2);

    node->removeFromParent(); // cleanup drops the timer
    EXPECT_FALSE(node->isScheduled(RK_SCHEDULE_SELECTOR(Ticker::tick)));
    scene->onExit();
}

TEST(NodeServices, ScriptUpdateHandlerIsReleasedWhenReplaced)
{
    auto* engine = new test::RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Node* node = Node::create();
    node->scheduleUpdateWithPriorityLua(11, 0);
    node->scheduleUpdateWithPriorityLua(12, 0);
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{11}));
    EXPECT_EQ(node->getUpdateScriptHandler(), 12);

    node->update(0.5f);
    ASSERT_FALSE(engine->eventTypes.empty());
    EXPECT_EQ(engine->eventTypes.back(), kScheduleEvent);

    node->unscheduleUpdate();
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{11, 12}));
    EXPECT_EQ(node->getUpdateScriptHandler(), 0);
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST(NodeServices, UserObjectIsRetainedAndReplaced)
{
    Node* node = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    const unsigned int base = a->getReferenceCount();
    node->setUserObject(a);
    node->setUserObject(a); // the same object again is safe
    EXPECT_EQ(a->getReferenceCount(), base + 1);
    node->setUserObject(b);
    EXPECT_EQ(a->getReferenceCount(), base);
    EXPECT_EQ(node->getUserObject(), b);
}
