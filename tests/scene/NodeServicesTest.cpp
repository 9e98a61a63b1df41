#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// What few nodes use (a name, user data and object, callbacks, a script update handler, x and y
// rotations, a normalized position, the parent-to-node matrix) reads as its default on a node
// that never set it, reads back what was set, and any one of them set leaves the others at
// their defaults.
TEST(NodeServices, RarelyUsedStateDefaultsAndReadsBackIndependently)
{
    struct Case {
        const char* name;
        std::function<void(Node*)> set; // null: nothing is set
    };
    int entered = 0;
    int exited = 0;
    const std::vector<Case> cases = {
        {"nothing", nullptr},
        {"name", [](Node* n) { n->setName("hero"); }},
        {"empty name", [](Node* n) { n->setName(""); }},
        {"user data", [](Node* n) { n->setUserData(n); }},
        {"enter callback", [&entered](Node* n) { n->setOnEnterCallback([&entered] { ++entered; }); }},
        {"exit callback", [&exited](Node* n) { n->setOnExitCallback([&exited] { ++exited; }); }},
        {"rotation 3D", [](Node* n) { n->setRotation3D(Vec3(10, 20, 30)); }},
        {"normalized position", [](Node* n) { n->setPositionNormalized(Vec2(0.25f, 0.75f)); }},
        {"parent-to-node matrix", [](Node* n) { n->getParentToNodeTransform(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(Size(100, 40));
        parent->addChild(Node::create(), 0, 5); // added with a tag: never named
        Node* n = Node::create();
        n->setPosition(3, 4);
        n->setScale(2.0f);
        parent->addChild(n); // added without a tag: named with its own (empty) name
        if (c.set)
            c.set(n);
        const std::string name = c.name;

        EXPECT_EQ(n->getName(), name == "name" ? "hero" : "");
        // A node never named is not found under the empty name; one named "" is.
        EXPECT_EQ(parent->getChildByName(""), name == "name" ? nullptr : n);
        EXPECT_EQ(parent->getChildByName("hero"), name == "name" ? n : nullptr);
        EXPECT_EQ(n->getUserData(), name == "user data" ? n : nullptr);
        EXPECT_EQ(n->getUserObject(), nullptr);
        EXPECT_EQ(n->getUpdateScriptHandler(), 0);
        EXPECT_EQ(n->getComponent("any"), nullptr);
        EXPECT_EQ(static_cast<bool>(n->getOnEnterCallback()), name == "enter callback");
        EXPECT_EQ(static_cast<bool>(n->getOnExitCallback()), name == "exit callback");
        const Vec3 r = n->getRotation3D();
        if (name == "rotation 3D") {
            EXPECT_EQ(r, Vec3(10, 20, 30));
        } else {
            EXPECT_EQ(r, Vec3(0, 0, 0));
        }
        if (name == "normalized position") {
            EXPECT_EQ(n->getPositionNormalized(), Vec2(0.25f, 0.75f));
            parent->visit(nullptr, Mat4::IDENTITY, 0);
            EXPECT_EQ(n->getPosition(), Vec2(25, 30));
        } else {
            EXPECT_EQ(n->getPositionNormalized(), Vec2::ZERO);
            EXPECT_EQ(n->getPosition(), Vec2(3, 4));
        }
        // The inverse follows every change of the node's own matrix.
        for (int step = 0; step < 2; ++step) {
            const Mat4 product = n->getNodeToParentTransform() * n->getParentToNodeTransform();
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(product.m[i], Mat4::IDENTITY.m[i], 1e-5f) << "element " << i;
            n->setPosition(-7, 9);
            n->setRotation(30);
        }
        const int before = entered, beforeExit = exited;
        n->onEnter();
        EXPECT_EQ(entered - before, name == "enter callback" ? 1 : 0);
        n->onExit();
        EXPECT_EQ(exited - beforeExit, name == "exit callback" ? 1 : 0);
    }
}

// The user object is released with its node.
TEST(NodeServices, UserObjectIsReleasedWithItsNode)
{
    Node* object = Node::create();
    object->retain();
    const unsigned int base = object->getReferenceCount();
    Node* node = new Node();
    node->init();
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), base + 1);
    node->release();
    EXPECT_EQ(object->getReferenceCount(), base);
    object->release();
}
