/*
 * Exercises the script layer against a recording engine that notes what it is told and counts its
 * own deaths. The fixture hands a fresh engine to the manager, which owns it from then on, so
 * destroying the manager or installing another engine deletes it. Objects, handler entries and
 * events are then driven through the real code, and the tests read back what the engine recorded.
 * Clearing the autorelease pool is the step that makes pooled objects die at a known point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Node.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;

namespace {

struct Scripted : Ref {};

class ScriptSupportTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptEngineManager::getInstance()->setScriptEngine(engine); }
    void TearDown() override
    {
        // The pool goes first: objects dying in it may still report to the engine, which the next
        // call deletes.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::destroyInstance();
    }
    test::RecordingScriptEngine* engine = new test::RecordingScriptEngine(&engineDeaths);
    int engineDeaths = 0;
};

} // namespace

TEST_F(ScriptSupportTest, EngineForgetsOnlyObjectsWithAScriptTwinExactlyOnce)
{
    auto* plain = new Scripted;
    plain->release();
    EXPECT_TRUE(engine->forgotten.empty());

    auto* twin = new Scripted;
    twin->_luaID = 12;
    twin->retain();
    // The count is 2 here and the pool takes over one of the two. The release below leaves 1, so
    // the object lives until the pool is cleared, and only then may the engine hear of it.
    twin->autorelease();
    twin->release();
    EXPECT_TRUE(engine->forgotten.empty());
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(engine->forgotten.size(), 1u);
    EXPECT_EQ(engine->forgotten[0], twin);

    // With no holder there is no engine to tell.
    ScriptEngineManager::destroyInstance();
    // TearDown destroys the manager again after this, so a repeated destroyInstance must be
    // harmless.
    EXPECT_EQ(engineDeaths, 1);
    auto* orphan = new Scripted;
    orphan->_luaID = 3;
    orphan->release();
}

TEST_F(ScriptSupportTest, InstallingTheSameEngineKeepsItAnotherReplacesIt)
{
    ScriptEngineManager* manager = ScriptEngineManager::getInstance();
    manager->setScriptEngine(engine);
    EXPECT_EQ(engineDeaths, 0);
    EXPECT_EQ(manager->getScriptEngine(), engine);
    EXPECT_EQ(manager->getScriptEngine()->getScriptKind(), kScriptKindLua);

    int secondDeaths = 0;
    auto* second = new test::RecordingScriptEngine(&secondDeaths);
    manager->setScriptEngine(second);
    EXPECT_EQ(engineDeaths, 1);
    EXPECT_EQ(manager->getScriptEngine(), second);
    // Destroyed here and not left to TearDown, because the second engine counts its death in a
    // local that is gone by then.
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(secondDeaths, 1);
}

TEST_F(ScriptSupportTest, HandlerEntriesNumberFromOneUpAndGiveTheirHandlerBack)
{
    SchedulerScriptHandlerEntry* a = SchedulerScriptHandlerEntry::create(10, 0.5f, false);
    SchedulerScriptHandlerEntry* b = SchedulerScriptHandlerEntry::create(11, 0.f, true);
    ScriptHandlerEntry* c = ScriptHandlerEntry::create(0);
    // No exact number is expected, since entries made earlier in the same process use up numbers
    // too; the next two must follow without a gap.
    EXPECT_GE(a->getEntryId(), 1);
    EXPECT_EQ(b->getEntryId(), a->getEntryId() + 1);
    EXPECT_EQ(c->getEntryId(), b->getEntryId() + 1);
    EXPECT_FALSE(a->isPaused());
    EXPECT_TRUE(b->isPaused());
    EXPECT_FALSE(a->isMarkedForDeletion());
    ASSERT_NE(a->getTimer(), nullptr);
    EXPECT_EQ(a->getTimer()->getScriptHandler(), 10);
    EXPECT_FLOAT_EQ(a->getTimer()->getInterval(), 0.5f);

    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // Handler 0 means "no handler": nothing to give back.
    EXPECT_EQ(engine->releasedHandlers, (std::vector<LuaHandlerId>{10, 11}));
}

TEST_F(ScriptSupportTest, NodeAndActionEventsReachTheEngine)
{
    // A node of its own: the events keep it alive across its handler.
    Node* node = Node::create();
    node->retain();
    engine->eventResult = 1;

    ScriptEngineManager::sendNodeEventToLua(node, kNodeOnEnter);
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToScript(node, kNodeOnExit));
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToScriptExtended(node, kNodeOnCleanup));
    EXPECT_TRUE(ScriptEngineManager::sendActionEventToScript(nullptr, 3, nullptr));
    EXPECT_EQ(engine->eventTypes, (std::vector<int>{kNodeEvent, kNodeEvent, kNodeEvent, kScriptActionEvent}));

    // Called from script: the plain form only clears the flag, the extended form declines.
    engine->calledFromScript = true;
    // The extended form returns without clearing the flag, so the plain call below still finds it
    // set, clears it and sends nothing. The count therefore stays at 4.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScriptExtended(node, kNodeOnEnter));
    EXPECT_TRUE(engine->calledFromScript);
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScript(node, kNodeOnEnter));
    EXPECT_FALSE(engine->calledFromScript);
    EXPECT_EQ(engine->eventTypes.size(), 4u);

    engine->eventResult = 0;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScript(node, kNodeOnEnter));

    // A restart event carries no record and answers 0.
    ScriptEvent restart(kRestartGame, nullptr);
    EXPECT_EQ(engine->sendScriptEvent(&restart), 0);
    EXPECT_EQ(engine->sendScriptEvent(nullptr), 0);
    node->release();
}

TEST_F(ScriptSupportTest, CommonEventTextsAreCutTo63Characters)
{
    const std::string longName(100, 'n');
    // 100 characters go in and 63 are kept, followed by the terminating zero.
    CommonScriptData data(4, longName.c_str(), nullptr, "Widget");
    EXPECT_EQ(std::strlen(data.eventName), 63u);
    EXPECT_EQ(std::string(data.eventName), longName.substr(0, 63));
    EXPECT_STREQ(data.eventSourceClassName, "Widget");
    CommonScriptData base(4, "touch", nullptr, nullptr);
    EXPECT_STREQ(base.eventSourceClassName, "");
    EXPECT_EQ(base.handler, 4);
}
