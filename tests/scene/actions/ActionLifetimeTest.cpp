// Object lifetimes around the action manager: records that go while the manager walks them,
// actions that remove themselves while stopping, composites without an inner action, and fades
// linked to each other.
#include <gtest/gtest.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/ClippingNode.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"
#include "tests/scene/NodeDrawTest.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;
using rooktest::ProbeInterval;

namespace {

void drainPool()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// A clipping node whose stencil runs an action of its own; both stay alive only through what
// holds them (the clipping node holds its stencil).
struct ClipWithStencil {
    ClippingNode* clip = nullptr;
    Node* stencil = nullptr;
    bool clipActionGone = false;
    bool stencilActionGone = false;
};

ClipWithStencil makeClipWithStencil(ActionManager* manager = nullptr)
{
    ClipWithStencil c;
    c.stencil = DrawNode::create();
    c.clip = ClippingNode::create(c.stencil);
    if (manager) {
        c.stencil->setActionManager(manager);
        c.clip->setActionManager(manager);
    }
    return c;
}

ProbeInterval* longProbe(bool* destroyed)
{
    ProbeInterval* p = ProbeInterval::create("probe", 100.f, nullptr);
    p->destroyed = destroyed;
    return p;
}

class ActionLifetimeSceneTest : public rooktest::NodeDrawTest {};

// An action that takes itself out of the manager when it is stopped.
class SelfRemovingAction : public ActionInterval {
public:
    static SelfRemovingAction* create(float duration, bool* destroyed)
    {
        auto* a = new SelfRemovingAction();
        a->initWithDuration(duration);
        a->_destroyed = destroyed;
        a->autorelease();
        return a;
    }
    SelfRemovingAction* clone() const override { return create(_duration, _destroyed); }
    SelfRemovingAction* reverse() const override { return nullptr; }
    void update(float) override {}
    void stop() override
    {
        Node* target = _target;
        ActionInterval::stop();
        if (target)
            target->stopAction(this);
    }
    ~SelfRemovingAction() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};

class CountedFadeIn : public FadeIn {
public:
    static CountedFadeIn* create(float d, int* deaths)
    {
        auto* f = new CountedFadeIn();
        f->initWithDuration(d, 255);
        f->_deaths = deaths;
        f->autorelease();
        return f;
    }
    ~CountedFadeIn() override { ++*_deaths; }

private:
    int* _deaths = nullptr;
};

} // namespace

// A clipping node dropped from the scene while it and its stencil both run actions: the
// manager's record is the clipping node's last owner, and the node's destructor stops the
// stencil's actions, deleting the record the manager would visit next.
TEST_F(ActionLifetimeSceneTest, ClippingNodeDroppedWhileItAndItsStencilRunActions)
{
    ClipWithStencil c = makeClipWithStencil();
    Scene* scene = show(c.clip);
    c.clip->runAction(longProbe(&c.clipActionGone));
    c.stencil->runAction(longProbe(&c.stencilActionGone));
    ActionManager* manager = director->getActionManager();
    ASSERT_EQ(manager->getNumberOfRunningActions(), 2);

    const size_t children = scene->getChildrenCount();
    c.clip->removeFromParentAndCleanup(false); // keeps its actions: the manager holds it now
    EXPECT_EQ(scene->getChildrenCount(), children - 1);
    frame();
    frame();

    EXPECT_TRUE(c.clipActionGone);
    EXPECT_TRUE(c.stencilActionGone);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

// The same chain from removeAllActions (what the manager's destructor and a director reset run).
TEST_F(ActionLifetimeSceneTest, RemoveAllActionsSurvivesRecordsDeletedByATargetsDestructor)
{
    auto* manager = new ActionManager();
    ClipWithStencil c = makeClipWithStencil(manager);
    manager->addAction(longProbe(&c.clipActionGone), c.clip, false);
    manager->addAction(longProbe(&c.stencilActionGone), c.stencil, false);
    ProbeInterval* third = ProbeInterval::create("third", 100.f, nullptr);
    Node* other = Node::create();
    manager->addAction(third, other, false);
    drainPool(); // the manager is now the only owner of every node and action

    manager->removeAllActions();
    EXPECT_TRUE(c.clipActionGone);
    EXPECT_TRUE(c.stencilActionGone);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
    manager->release();
}

// A finished action that removes itself in stop() is released once, not kept forever.
TEST_F(ActionLifetimeSceneTest, ActionRemovingItselfWhileStoppingIsReleased)
{
    auto* manager = new ActionManager();
    Node* node = Node::create();
    node->retain();
    node->setActionManager(manager);
    bool destroyed = false;
    manager->addAction(SelfRemovingAction::create(0.1f, &destroyed), node, false);
    drainPool();

    manager->update(0.f);
    manager->update(0.2f); // done: stopped, removes itself inside stop()
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);

    node->release();
    manager->release();
}

TEST_F(ActionLifetimeSceneTest, RepeatWithoutAnInnerActionEndsAtOnce)
{
    Node* node = Node::create();
    show(node);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);

    ProbeInterval* inner = ProbeInterval::create("inner", 0.1f, nullptr);
    Repeat* repeat = Repeat::create(inner, 2);
    repeat->setInnerAction(nullptr); // refused: keeps what it has
    EXPECT_EQ(repeat->getInnerAction(), inner);

    auto* empty = new Repeat(); // as scripts may make one
    empty->autorelease();
    node->runAction(empty);
    frame();
    frame();
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(node), 0);
}

// Fades link to the fade they reverse without owning it: fades linked to each other, or to
// themselves, still die, and a fade whose linked fade died aims at its own fallback.
TEST_F(ActionLifetimeSceneTest, LinkedFadesDoNotKeepEachOtherAlive)
{
    int deaths = 0;
    CountedFadeIn* self = CountedFadeIn::create(1.f, &deaths);
    self->setReverseAction(self);
    CountedFadeIn* a = CountedFadeIn::create(1.f, &deaths);
    CountedFadeIn* b = CountedFadeIn::create(1.f, &deaths);
    a->setReverseAction(b);
    b->setReverseAction(a);
    drainPool();
    EXPECT_EQ(deaths, 3);

    Node* node = Node::create();
    node->retain();
    CountedFadeIn* in = CountedFadeIn::create(1.f, &deaths);
    FadeTo* out = in->reverse();
    out->retain();
    drainPool(); // the fade in dies; the fade out's link is cleared
    EXPECT_EQ(deaths, 4);
    node->setOpacity(200);
    out->startWithTarget(node);
    out->update(1.f);
    EXPECT_EQ(node->getOpacity(), 0);
    out->release();
    node->release();
}
