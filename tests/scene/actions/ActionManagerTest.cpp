#include <gtest/gtest.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "rook/scene/actions/Action.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;
using rooktest::EventLog;
using rooktest::ProbeInterval;

namespace {

class BareAction : public Action {
public:
    static BareAction* create()
    {
        auto* a = new BareAction();
        a->autorelease();
        return a;
    }
    void stop() override
    {
        ++stops;
        Action::stop();
    }
    int stops = 0;
};

using ActionManagerTest = rooktest::ActionManagerFixture;

} // namespace

TEST(Action, BaseDescribesItselfAndDoesNothing)
{
    BareAction* a = BareAction::create();
    EXPECT_EQ(a->description(), "<Action | Tag = -1");
    EXPECT_EQ(a->clone(), nullptr);
    EXPECT_EQ(a->reverse(), nullptr);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(static_cast<Clonable*>(a)->clone(), nullptr);
}

// A bare action reports done at once: stopped and removed in its first pass, and the record
// (which held the target) goes with it.
TEST_F(ActionManagerTest, FinishedActionIsStoppedRemovedAndItsRecordDropped)
{
    BareAction* a = BareAction::create();
    a->retain();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    const unsigned refsBefore = node->getReferenceCount();
    manager->addAction(a, node, false);
    EXPECT_EQ(a->getTarget(), node);
    EXPECT_EQ(node->getReferenceCount(), refsBefore + 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);

    manager->update(0.1f);
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(a->getTarget(), nullptr);
    // Let go of by the manager, it points at the node no more (the node may go before it).
    EXPECT_EQ(a->getOriginalTarget(), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getReferenceCount(), refsBefore);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

TEST_F(ActionManagerTest, NullArgumentsAndUnknownTargetsAreIgnored)
{
    manager->addAction(nullptr, node, false);
    manager->addAction(BareAction::create(), nullptr, false);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    BareAction* stray = BareAction::create();
    manager->removeAction(stray); // no original target
    stray->setOriginalTarget(node);
    manager->removeAction(stray); // no record for it
    manager->removeAllActionsFromTarget(node);
    manager->pauseTarget(node);
    // A record made later takes its own paused argument.
    manager->addAction(ProbeInterval::create("a", 1.f, &log), node, false);
    manager->update(0.1f);
    EXPECT_EQ(log.back(), "a update 0.00");
    manager->removeAllActionsFromTarget(node);
}

// Removing itself in the middle of its step must not destroy the action before the step
// returns, and the action behind it still runs in the same pass.
TEST_F(ActionManagerTest, ActionRemovingItselfSurvivesItsStepAndTheNextStillRuns)
{
    bool destroyed = false;
    ProbeInterval* first = ProbeInterval::create("first", 1.f, &log);
    first->destroyed = &destroyed;
    ProbeInterval* second = ProbeInterval::create("second", 1.f, &log);
    first->onStep = [&](ProbeInterval* self) {
        manager->removeAction(self);
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(self->getReferenceCount(), 1u); // only the manager's safety reference
    };
    manager->addAction(first, node, false);
    manager->addAction(second, node, false);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // the manager owns them now
    manager->update(0.1f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(second->steps, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    manager->removeAllActionsFromTarget(node);
}

// Removing every action of the target being stepped ends its loop; its record goes after
// the loop unless an action was added to it in the meantime.
TEST_F(ActionManagerTest, RemovingAllActionsOfTheSteppedTargetFromInside)
{
    for (bool addAfterwards : {false, true}) {
        SCOPED_TRACE(addAfterwards);
        EventLog log;
        ProbeInterval* a = ProbeInterval::create("a", 1.f, &log);
        ProbeInterval* b = ProbeInterval::create("b", 1.f, &log);
        a->onStep = [&](ProbeInterval*) {
            manager->removeAllActionsFromTarget(node);
            if (addAfterwards)
                manager->addAction(ProbeInterval::create("c", 1.f, &log), node, false);
        };
        const unsigned refsBefore = node->getReferenceCount();
        manager->addAction(a, node, false);
        manager->addAction(b, node, false);
        manager->update(0.1f);
        EXPECT_EQ(b->steps, 0);
        if (addAfterwards) {
            // The emptied loop has ended: the new action waits for the next pass, and the
            // record stays for it.
            EXPECT_EQ(log.back(), "c start");
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
            manager->update(0.1f);
            EXPECT_EQ(log.back(), "c update 0.00");
            manager->removeAllActionsFromTarget(node);
        } else {
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
        }
        EXPECT_EQ(node->getReferenceCount(), refsBefore);
    }
}

TEST_F(ActionManagerTest, TargetWithFirstActionDuringAPassIsVisitedInThatPass)
{
    Node* other = Node::create();
    ProbeInterval* a = ProbeInterval::create("a", 1.f, &log);
    a->onStep = [&](ProbeInterval* self) {
        if (self->steps == 1)
            manager->addAction(ProbeInterval::create("late", 1.f, &log), other, false);
    };
    manager->addAction(a, node, false);
    manager->update(0.1f);
    EXPECT_EQ(log, (EventLog{"a start", "a update 0.00", "late start", "late update 0.00"}));
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

TEST_F(ActionManagerTest, PausedTargetsAndPauseAllThenResume)
{
    Node* other = Node::create();
    ProbeInterval* a = ProbeInterval::create("a", 1.f, &log);
    ProbeInterval* b = ProbeInterval::create("b", 1.f, &log);
    manager->addAction(a, node, true); // added paused
    manager->addAction(b, other, false);
    manager->update(0.1f);
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(b->steps, 1);

    Vector<Node*> wasRunning = manager->pauseAllRunningActions();
    ASSERT_EQ(wasRunning.size(), 1);
    EXPECT_EQ(wasRunning.at(0), other);
    manager->update(0.1f);
    EXPECT_EQ(b->steps, 1);
    manager->resumeTargets(wasRunning);
    manager->update(0.1f);
    EXPECT_EQ(a->steps, 0); // paused before, stays paused
    EXPECT_EQ(b->steps, 2);

    manager->resumeTarget(node);
    manager->update(0.1f);
    EXPECT_EQ(a->steps, 1);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, RemovalByTagAndFlags)
{
    auto add = [&](const char* name, int tag, unsigned flags) {
        ProbeInterval* p = ProbeInterval::create(name, 1.f, &log);
        p->setTag(tag);
        p->setFlags(flags);
        manager->addAction(p, node, false);
        return p;
    };
    add("t1", 7, 0x1);
    add("t2", 7, 0x2);
    add("u", 8, 0x6);
    add("t3", 7, 0x4);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTargetByTag(node, 7), 3u);
    EXPECT_EQ(manager->getActionByTag(8, node)->getTag(), 8);
    EXPECT_EQ(manager->getActionByTag(9, node), nullptr);

    manager->removeActionByTag(7, node); // first only
    EXPECT_EQ(static_cast<ProbeInterval*>(manager->getActionByTag(7, node))->name, "t2");
    manager->removeActionsByFlags(0, node); // removes nothing
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 3);
    manager->removeActionsByFlags(0x4, node); // u and t3
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    add("t4", 7, 0);
    manager->removeAllActionsByTag(7, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    // Removal never stops an action: nothing but the starts was logged.
    for (const std::string& e : log)
        EXPECT_EQ(e.find("stop"), std::string::npos) << e;
}

// A node whose only remaining owner is the manager's record is destroyed in the next pass.
TEST_F(ActionManagerTest, AbandonedTargetIsDestroyedInTheNextPass)
{
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    auto* watched = new Watched();
    watched->gone = &gone;
    manager->addAction(ProbeInterval::create("a", 10.f, &log), watched, false);
    watched->release(); // the record is the last owner
    EXPECT_FALSE(gone);
    manager->update(0.1f);
    EXPECT_TRUE(gone);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

// The node's own action functions drive the director's manager, following the node's
// running state: paused until it enters, stopped by cleanup.
TEST(NodeActions, RunPauseResumeAndStopFollowTheNode)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    EventLog log;
    Node* node = Node::create();
    ProbeInterval* a = ProbeInterval::create("a", 1.f, &log);
    a->setTag(3);
    a->setFlags(0x8);
    EXPECT_EQ(node->runAction(a), a);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(3), 1u);
    EXPECT_EQ(node->getActionByTag(3), a);
    scheduler->update(0.1f);
    EXPECT_EQ(a->steps, 0); // not running yet

    Scene* scene = Scene::create();
    scene->retain();
    scene->addChild(node);
    scene->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(a->steps, 1);
    node->pause();
    scheduler->update(0.1f);
    EXPECT_EQ(a->steps, 1);
    node->resume();
    scheduler->update(0.1f);
    EXPECT_EQ(a->steps, 2);

    node->stopActionsByFlags(0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopActionsByFlags(0x8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    ProbeInterval* b = ProbeInterval::create("b", 1.f, &log);
    node->runAction(b);
    node->removeFromParentAndCleanup(false); // no cleanup: keeps its action, paused
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    scheduler->update(0.1f);
    EXPECT_EQ(b->steps, 0);
    scene->addChild(node);
    node->removeFromParent(); // with cleanup
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    scene->onExit();
    scene->release();
}

// What an action does to its own target's list during its step or its stop decides which of
// the target's actions run in the same pass: each runs at most once, none is skipped unless
// removed, and actions added meanwhile run after the others.
TEST_F(ActionManagerTest, ListChangesDuringAPassKeepEachActionsTurn)
{
    struct Case {
        const char* name;
        // b's duration: 0 ends it on its first step.
        float bDuration;
        // Run by b on its first step (or its stop, when bStops) with the four actions a, b, c, d.
        std::function<void(ActionManager*, Node*, ProbeInterval* const*, EventLog*)> change;
        bool bStops;
        // The names stepped in the first pass and the actions left after it.
        std::string stepped;
        ssize_t left;
    };
    auto remove = [](size_t which) {
        return [which](ActionManager* m, Node*, ProbeInterval* const* p, EventLog*) { m->removeAction(p[which]); };
    };
    const std::vector<Case> cases = {
        {"nothing", 1.f, nullptr, false, "abcd", 4},
        {"removes the one before it", 1.f, remove(0), false, "abcd", 3},
        {"removes the one after it", 1.f, remove(2), false, "abd", 3},
        {"removes itself", 1.f, remove(1), false, "abcd", 3},
        {"removes itself and the ones on both sides", 1.f,
         [](ActionManager* m, Node*, ProbeInterval* const* p, EventLog*) {
             m->removeAction(p[0]);
             m->removeAction(p[1]);
             m->removeAction(p[2]);
         },
         false, "abd", 1},
        {"adds five, the list growing", 1.f,
         [](ActionManager* m, Node* n, ProbeInterval* const*, EventLog* log) {
             for (const char* name : {"e", "f", "g", "h", "i"})
                 m->addAction(ProbeInterval::create(name, 1.f, log), n, false);
         },
         false, "abcdefghi", 9},
        {"removes the one before it, then adds one", 1.f,
         [](ActionManager* m, Node* n, ProbeInterval* const* p, EventLog* log) {
             m->removeAction(p[0]);
             m->addAction(ProbeInterval::create("e", 1.f, log), n, false);
         },
         false, "abcde", 4},
        {"finishes and removes the one after it when stopped", 0.f, remove(2), true, "abd", 2},
        {"finishes and removes itself and the first when stopped", 0.f,
         [](ActionManager* m, Node*, ProbeInterval* const* p, EventLog*) {
             m->removeAction(p[1]);
             m->removeAction(p[0]);
         },
         true, "abcd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog events;
        ProbeInterval* probes[4] = {};
        bool destroyed[4] = {};
        for (size_t i = 0; i < 4; ++i) {
            probes[i] = ProbeInterval::create(std::string(1, static_cast<char>('a' + i)), i == 1 ? c.bDuration : 1.f,
                                              &events);
            probes[i]->destroyed = &destroyed[i];
            manager->addAction(probes[i], node, false);
        }
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (c.change) {
            ProbeInterval* const* all = probes;
            auto change = [&, all](ProbeInterval* self) {
                if (self->steps <= 1 && !destroyed[0] && !destroyed[2])
                    c.change(manager, node, all, &events);
            };
            if (c.bStops)
                probes[1]->onStop = [&, change](ProbeInterval* self) { change(self); };
            else
                probes[1]->onStep = [&, change](ProbeInterval* self) {
                    if (self->steps == 1)
                        change(self);
                };
        }
        events.clear();
        manager->update(0.1f);
        std::string stepped;
        for (const std::string& line : events)
            if (line.find(" update ") != std::string::npos)
                stepped += line.substr(0, line.find(' '));
        EXPECT_EQ(stepped, c.stepped);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), c.left);
        // A second pass steps what is left, each once.
        events.clear();
        manager->update(0.1f);
        size_t updates = 0;
        for (const std::string& line : events)
            updates += line.find(" update ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(static_cast<ssize_t>(updates), c.left);
        manager->removeAllActionsFromTarget(node);
    }
}
