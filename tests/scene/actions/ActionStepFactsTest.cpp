// The action manager and the composites skip virtual calls whose answer an action's class is
// known to give (the facts its create function records). Every composition here is built twice:
// through the create functions, which record the facts, and with new and the init functions,
// which record none, so that every call goes through the virtual functions. Both must leave the
// node in the same state after every frame, run the same callbacks in the same order and end on
// the same frame, also when an action removes actions or the target goes during a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCreate.h"
#include "rook/scene/actions/ActionEase.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/PropertyActions.h"

using namespace rook;

namespace {

using Trace = std::vector<std::string>;

// Builds actions either way: fast through create, plain through new and init.
struct Build {
    bool fast;

    template <class T, class Init>
    T* plain(Init init) const
    {
        T* a = new T();
        EXPECT_TRUE(init(a));
        a->autorelease();
        return a;
    }

    MoveBy* moveBy(float d, Vec2 v) const
    {
        return fast ? MoveBy::create(d, v) : plain<MoveBy>([&](MoveBy* a) { return a->initWithDuration(d, v); });
    }
    MoveTo* moveTo(float d, Vec2 v) const
    {
        return fast ? MoveTo::create(d, v) : plain<MoveTo>([&](MoveTo* a) { return a->initWithDuration(d, v); });
    }
    FadeTo* fadeTo(float d, uint8_t o) const
    {
        return fast ? FadeTo::create(d, o) : plain<FadeTo>([&](FadeTo* a) { return a->initWithDuration(d, o); });
    }
    FadeTo* fadeOut(float d) const
    {
        return fast ? FadeOut::create(d) : plain<FadeOut>([&](FadeOut* a) { return a->initWithDuration(d, 0); });
    }
    ScaleTo* scaleTo(float d, float s) const
    {
        return fast ? ScaleTo::create(d, s) : plain<ScaleTo>([&](ScaleTo* a) { return a->initWithDuration(d, s); });
    }
    RotateBy* rotateBy(float d, float r) const
    {
        return fast ? RotateBy::create(d, r) : plain<RotateBy>([&](RotateBy* a) { return a->initWithDuration(d, r); });
    }
    TintTo* tintTo(float d, uint8_t r, uint8_t g, uint8_t b) const
    {
        return fast ? TintTo::create(d, r, g, b)
                    : plain<TintTo>([&](TintTo* a) { return a->initWithDuration(d, r, g, b); });
    }
    DelayTime* delay(float d) const
    {
        return fast ? DelayTime::create(d) : plain<DelayTime>([&](DelayTime* a) { return a->initWithDuration(d); });
    }
    CallFunc* call(std::function<void()> f) const
    {
        return fast ? CallFunc::create(f) : plain<CallFunc>([&](CallFunc* a) { return a->initWithFunction(f); });
    }
    Hide* hide() const
    {
        return fast ? Hide::create() : plain<Hide>([](Hide*) { return true; });
    }
    Sequence* seq(FiniteTimeAction* a, FiniteTimeAction* b) const
    {
        return fast ? Sequence::createWithTwoActions(a, b)
                    : plain<Sequence>([&](Sequence* s) { return s->initWithTwoActions(a, b); });
    }
    Spawn* spawn(FiniteTimeAction* a, FiniteTimeAction* b) const
    {
        return fast ? Spawn::createWithTwoActions(a, b)
                    : plain<Spawn>([&](Spawn* s) { return s->initWithTwoActions(a, b); });
    }
    Repeat* repeat(FiniteTimeAction* a, unsigned times) const
    {
        return fast ? Repeat::create(a, times) : plain<Repeat>([&](Repeat* r) { return r->initWithAction(a, times); });
    }
    RepeatForever* forever(ActionInterval* a) const
    {
        return fast ? RepeatForever::create(a)
                    : plain<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(a); });
    }
    ActionInterval* sineInOut(ActionInterval* a) const
    {
        return fast ? static_cast<ActionInterval*>(EaseSineInOut::create(a))
                    : plain<EaseSineInOut>([&](EaseSineInOut* e) { return e->initWithAction(a); });
    }
    ActionInterval* backOut(ActionInterval* a) const
    {
        return fast ? static_cast<ActionInterval*>(EaseBackOut::create(a))
                    : plain<EaseBackOut>([&](EaseBackOut* e) { return e->initWithAction(a); });
    }
    ActionInterval* easeIn(ActionInterval* a, float rate) const
    {
        return fast ? static_cast<ActionInterval*>(EaseIn::create(a, rate))
                    : plain<EaseIn>([&](EaseIn* e) { return e->initWithAction(a, rate); });
    }
};

// What a run can reach: the manager, the node (null once the test let it go), and the trace.
struct Run {
    ActionManager* manager = nullptr;
    Node* node = nullptr;
    Trace* trace = nullptr;
    Action* main = nullptr;
    void note(const std::string& text) const { trace->push_back(text); }
};

struct Case {
    const char* name;
    // Adds the case's actions to run.node.
    std::function<void(const Build&, Run&)> start;
    std::vector<float> frames;
    // Runs before the frame of that index, if set.
    std::function<void(Run&, size_t frame)> beforeFrame;
    // The callbacks' notes ("* ...") the run must make, in order.
    std::vector<std::string> callbacks;
};

std::string nodeState(const Node* node)
{
    if (!node)
        return "gone";
    const Vec3 p = node->getPosition3D();
    const Color3B& c = node->getColor();
    char text[256];
    std::snprintf(text, sizeof text, "%a %a %a o%d c%d,%d,%d r%a s%a,%a v%d", p.x, p.y, p.z, node->getOpacity(), c.r,
                  c.g, c.b, node->getRotation(), node->getScaleX(), node->getScaleY(), node->isVisible() ? 1 : 0);
    return text;
}

Trace runCase(const Case& c, bool fast)
{
    Trace trace;
    Run run;
    run.trace = &trace;
    run.manager = new ActionManager();
    run.node = Node::create();
    run.node->retain();
    run.node->setPosition(3.f, -2.f);
    c.start(Build{fast}, run);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    for (size_t i = 0; i < c.frames.size(); ++i) {
        if (c.beforeFrame)
            c.beforeFrame(run, i);
        run.note("frame " + std::to_string(i));
        run.manager->update(c.frames[i]);
        trace.push_back(nodeState(run.node) + " running " + std::to_string(run.manager->getNumberOfRunningActions()));
    }
    run.manager->removeAllActions();
    run.manager->release();
    if (run.node)
        run.node->release();
    return trace;
}

std::vector<float> evenFrames(int count, float dt) { return std::vector<float>(static_cast<size_t>(count), dt); }

const std::vector<float> kUneven = {0.016f, 0.05f, 0.f, 0.3f, 0.016f, 0.2f, 0.5f, 0.016f, 0.7f, 0.033f, 1.f, 0.1f};

std::vector<Case> cases()
{
    return {
        {"eased move then fade",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.seq(b.sineInOut(b.moveBy(0.5f, Vec2(40.f, -7.f))), b.fadeOut(0.5f)), r.node, false);
         },
         evenFrames(70, 1.f / 60.f), nullptr, {}},
        {"uneven frames, eases beyond the ends, a nested sequence with instant actions",
         [](const Build& b, Run& r) {
             FiniteTimeAction* first = b.seq(b.backOut(b.moveTo(0.4f, Vec2(10.f, 10.f))), b.hide());
             r.manager->addAction(b.seq(first, b.seq(b.call([&r] { r.note("* called"); }), b.fadeTo(0.6f, 90))), r.node,
                                  false);
             r.manager->addAction(b.easeIn(b.rotateBy(1.5f, 200.f), 2.5f), r.node, false);
             // The curve passes 1 and comes back: the callback stays the current action meanwhile
             // and must run once.
             r.manager->addAction(b.backOut(b.seq(b.delay(3.f), b.call([&r] { r.note("* overshoot"); }))), r.node, false);
         },
         kUneven, nullptr, {"* called", "* overshoot"}},
        {"spawn, repeat and a sequence starting with a zero-length move",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.spawn(b.scaleTo(0.7f, 2.f), b.tintTo(0.3f, 10, 200, 30)), r.node, false);
             r.manager->addAction(
                 b.repeat(b.seq(b.moveBy(0.f, Vec2(1.f, 0.f)), b.seq(b.call([&r] { r.note("* lap"); }), b.delay(0.25f))), 3),
                 r.node, false);
         },
         kUneven, nullptr, {"* lap", "* lap", "* lap"}},
        {"repeat forever of a move and back",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.forever(b.seq(b.moveBy(0.2f, Vec2(5.f, 5.f)), b.moveBy(0.2f, Vec2(-5.f, 0.f)))), r.node,
                                  false);
         },
         evenFrames(40, 0.03f), nullptr, {}},
        {"a sequence that removes itself from its own callback",
         [](const Build& b, Run& r) {
             Sequence* s = b.seq(b.moveBy(0.3f, Vec2(9.f, 0.f)), b.seq(b.call([&r] {
                                                                            r.note("* removing");
                                                                            r.manager->removeAction(r.main);
                                                                        }),
                                                                        b.moveBy(0.3f, Vec2(0.f, 9.f))));
             r.main = s;
             r.manager->addAction(s, r.node, false);
             r.manager->addAction(b.fadeTo(0.5f, 0), r.node, false);
         },
         evenFrames(40, 0.02f), nullptr, {"* removing"}},
        {"a callback that stops every action of the target and adds a new one",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.sineInOut(b.moveBy(1.f, Vec2(20.f, 0.f))), r.node, false);
             Build again = b;
             r.manager->addAction(b.seq(b.delay(0.2f), b.call([&r, again] {
                                            r.note("* stopping all");
                                            r.manager->removeAllActionsFromTarget(r.node);
                                            r.manager->addAction(again.scaleTo(0.1f, 3.f), r.node, false);
                                        })),
                                  r.node, false);
         },
         evenFrames(30, 0.02f), nullptr, {"* stopping all"}},
        {"the target let go in the middle of its sequence",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.seq(b.sineInOut(b.moveBy(0.3f, Vec2(4.f, 4.f))), b.call([&r] { r.note("* late"); })),
                                  r.node, false);
         },
         evenFrames(30, 0.02f),
         [](Run& r, size_t frame) {
             if (frame == 5) {
                 r.note("letting go");
                 r.node->release();
                 r.node = nullptr;
             }
         }, {}},
        {"paused and resumed target",
         [](const Build& b, Run& r) {
             r.manager->addAction(b.seq(b.moveBy(0.2f, Vec2(2.f, 0.f)), b.fadeTo(0.2f, 5)), r.node, false);
         },
         evenFrames(30, 0.02f),
         [](Run& r, size_t frame) {
             if (frame == 4)
                 r.manager->pauseTarget(r.node);
             if (frame == 9)
                 r.manager->resumeTarget(r.node);
         }, {}},
    };
}

} // namespace

TEST(ActionStepFacts, CreateFunctionsRecordWhatTheClassDoesEachFrame)
{
    const uint8_t intervalDone = Action::STEP_FACT_INTERVAL_DONE;
    const uint8_t intervalStep = Action::STEP_FACT_INTERVAL_STEP;
    const uint8_t sequenceDone = Action::STEP_FACT_SEQUENCE_DONE;
    MoveBy* bare = new MoveBy();
    struct Row {
        const char* what;
        Action* action;
        uint8_t facts;
    };
    const Row rows[] = {
        {"move", MoveBy::create(1.f, Vec2(1.f, 1.f)), uint8_t(intervalDone | intervalStep)},
        {"fade out", FadeOut::create(1.f), uint8_t(intervalDone | intervalStep)},
        {"ease", EaseSineInOut::create(DelayTime::create(1.f)), uint8_t(intervalDone | intervalStep)},
        // Done exactly when its time is up, as every interval action...
        {"sequence", Sequence::create(DelayTime::create(1.f), DelayTime::create(1.f), nullptr),
         uint8_t(intervalDone | sequenceDone | intervalStep)},
        // ...unless an instant action comes second, which must have run too.
        {"sequence ending in an instant action", Sequence::create(DelayTime::create(1.f), Hide::create(), nullptr),
         uint8_t(sequenceDone | intervalStep)},
        {"repeat", Repeat::create(DelayTime::create(1.f), 2), intervalStep},
        {"repeat forever", RepeatForever::create(DelayTime::create(1.f)), 0},
        {"instant", CallFunc::create([] {}), 0},
        {"made without create", bare, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.action->getStepFacts(), row.facts) << row.what;
    bare->release();

    // A class of ours with its own isDone is asked, whichever base it has.
    class HeldInterval : public DelayTime {
    public:
        bool isDone() const override { return false; }
    };
    HeldInterval* held = createAutoreleased<HeldInterval>([](HeldInterval* a) { return a->initWithDuration(1.f); });
    EXPECT_EQ(held->getStepFacts(), intervalStep);
    class HeldSequence : public Sequence {
    public:
        bool isDone() const override { return false; }
    };
    HeldSequence* heldSequence = createAutoreleased<HeldSequence>(
        [](HeldSequence* s) { return s->initWithTwoActions(DelayTime::create(1.f), DelayTime::create(1.f)); });
    EXPECT_EQ(heldSequence->getStepFacts(), intervalStep);
    // Made again with an instant action second, a sequence withdraws the fact.
    Sequence* remade = Sequence::createWithTwoActions(DelayTime::create(1.f), DelayTime::create(1.f));
    ASSERT_TRUE(remade->initWithTwoActions(DelayTime::create(1.f), Hide::create()));
    EXPECT_EQ(remade->getStepFacts(), uint8_t(sequenceDone | intervalStep));
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ActionStepFacts, CompositionsRunAlikeWithAndWithoutFacts)
{
    for (const Case& c : cases()) {
        const Trace fast = runCase(c, true);
        const Trace plain = runCase(c, false);
        ASSERT_EQ(fast.size(), plain.size()) << c.name;
        for (size_t i = 0; i < fast.size(); ++i)
            EXPECT_EQ(fast[i], plain[i]) << c.name << ", line " << i;
        std::vector<std::string> callbacks;
        for (const std::string& line : fast)
            if (line.rfind("* ", 0) == 0)
                callbacks.push_back(line);
        EXPECT_EQ(callbacks, c.callbacks) << c.name;
    }
}

// The benchmark's motion, against values worked out here (frames of 1/64 s add up exactly): the
// first frame does not count, so the move reaches its middle on frame 17 and its end exactly on
// frame 33, where the fade starts; the fade ends at 0 on frame 65, when the sequence is done and
// removed.
TEST(ActionStepFacts, EasedMoveThenFadeEndsWhereItShould)
{
    ActionManager* manager = new ActionManager();
    Node* node = Node::create();
    node->retain();
    node->setPosition(3.f, -2.f);
    manager->addAction(Sequence::create(EaseSineInOut::create(MoveBy::create(0.5f, Vec2(40.f, -7.f))),
                                        FadeOut::create(0.5f), nullptr),
                       node, false);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    int frames = 0;
    while (manager->getNumberOfRunningActions() > 0 && frames < 200) {
        manager->update(1.f / 64.f);
        ++frames;
        if (frames == 17) {
            EXPECT_NEAR(node->getPositionX(), 23.f, 0.01f);
            EXPECT_NEAR(node->getPositionY(), -5.5f, 0.01f);
        }
        if (frames == 32) {
            EXPECT_LT(node->getPositionX(), 43.f);
        }
        if (frames == 33) {
            EXPECT_EQ(node->getPositionX(), 43.f);
            EXPECT_EQ(node->getPositionY(), -9.f);
            EXPECT_EQ(node->getOpacity(), 254);
        }
    }
    EXPECT_EQ(frames, 65);
    EXPECT_EQ(node->getPositionX(), 43.f);
    EXPECT_EQ(node->getPositionY(), -9.f);
    EXPECT_EQ(node->getOpacity(), 0);
    manager->release();
    node->release();
}

namespace {

// A node class that changes nothing: moves must reach it through the virtual accessors, with
// the same result as on a plain node.
class SameNode : public Node {
};

// Node classes whose position accessors do something of their own: each must be called.
class SnappingNode : public Node {
public:
    int calls = 0;
    void setPosition(float x, float y) override
    {
        ++calls;
        Node::setPosition(std::floor(x), std::floor(y));
    }
};

class DepthCountingNode : public Node {
public:
    int calls = 0;
    void setPositionZ(float z) override
    {
        ++calls;
        Node::setPositionZ(z);
    }
};

class Moving3DNode : public Node {
public:
    int calls = 0;
    void setPosition3D(const Vec3& position) override
    {
        ++calls;
        Node::setPosition3D(Vec3(position.x, position.y, position.z + 1.f));
    }
};

class OffsetReadingNode : public Node {
public:
    mutable int calls = 0;
    Vec3 getPosition3D() const override
    {
        ++calls;
        return Node::getPosition3D() + Vec3(0.5f, 0.f, 0.f);
    }
};

// The node's position and its transform's translation (stale if a move did not mark it dirty).
std::string placeOf(Node* node)
{
    const Vec3 p = node->getPosition3D();
    const Mat4& m = node->getNodeToParentTransform();
    char text[200];
    std::snprintf(text, sizeof text, "%a %a %a | %a %a %a", p.x, p.y, p.z, m.m[12], m.m[13], m.m[14]);
    return text;
}

// Runs moves eased, plain, by and to, in 3D, in depth alone and with code moving the node in between, on node
// (a child visited after each frame).
Trace runMoves(Node* node, bool normalizedStart)
{
    Trace trace;
    Node* parent = Node::create();
    parent->retain();
    parent->setContentSize(Size(200.f, 100.f));
    parent->addChild(node);
    if (normalizedStart)
        node->setPositionNormalized(Vec2(0.25f, 0.5f));
    else
        node->setPosition3D(Vec3(3.f, -2.f, 1.f));
    ActionManager* manager = new ActionManager();
    manager->addAction(Sequence::create(EaseSineInOut::create(MoveBy::create(0.3f, Vec2(40.f, -7.f))),
                                        MoveTo::create(0.2f, Vec3(5.f, 6.f, 7.f)),
                                        EaseBackOut::create(MoveBy::create(0.25f, Vec3(-3.f, 2.f, -9.f))),
                                        MoveBy::create(0.1f, Vec3(0.f, 0.f, 4.f)), nullptr),
                       node, false);
    manager->addAction(MoveBy::create(0.4f, Vec2(0.f, 11.f)), node, false);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 20)
            node->setPositionX(node->getPositionX() + 2.f);
        // A node still placed by its normalized position would follow its parent's new size.
        if (frame == 30)
            parent->setContentSize(Size(300.f, 80.f));
        manager->update(1.f / 60.f);
        parent->visit(nullptr, Mat4::IDENTITY, 0);
        trace.push_back(placeOf(node));
    }
    manager->release();
    parent->removeAllChildren();
    parent->release();
    return trace;
}

template <class T>
T* makeNode()
{
    return makeAutoreleased(new T(), [](T* node) { return node->init(); });
}

} // namespace

TEST(ActionStepFacts, MovesOfPlainNodesMatchTheVirtualAccessors)
{
    for (bool normalizedStart : {false, true}) {
        const Trace plain = runMoves(Node::create(), normalizedStart);
        const Trace virtualCalls = runMoves(makeNode<SameNode>(), normalizedStart);
        ASSERT_EQ(plain.size(), virtualCalls.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(plain[i], virtualCalls[i]) << "normalized start " << normalizedStart << ", frame " << i;
        // The move took the node off its normalized place, as setPosition3D does.
        EXPECT_NE(plain.front(), plain.back());
    }
}

TEST(ActionStepFacts, MovesCallTheAccessorsANodeClassOverrides)
{
    struct Row {
        const char* what;
        Node* node;
        const int* calls;
    };
    SnappingNode* snapping = makeNode<SnappingNode>();
    DepthCountingNode* depth = makeNode<DepthCountingNode>();
    Moving3DNode* moving3D = makeNode<Moving3DNode>();
    OffsetReadingNode* offset = makeNode<OffsetReadingNode>();
    const Row rows[] = {
        {"setPosition", snapping, &snapping->calls},
        {"setPositionZ", depth, &depth->calls},
        {"setPosition3D", moving3D, &moving3D->calls},
        {"getPosition3D", offset, &offset->calls},
    };
    for (const Row& row : rows)
        row.node->retain();
    const Trace plain = runMoves(Node::create(), false);
    for (const Row& row : rows) {
        const int before = *row.calls;
        const Trace trace = runMoves(row.node, false);
        // Both moves call the accessor on every frame they run.
        EXPECT_GE(*row.calls - before, 50) << row.what;
        if (row.node != depth) {
            EXPECT_NE(trace, plain) << row.what;
        }
        row.node->release();
    }

    // A move handed another target after its start calls that target's own accessors.
    ActionManager* manager = new ActionManager();
    Node* first = Node::create();
    first->retain();
    SnappingNode* second = makeNode<SnappingNode>();
    second->retain();
    MoveBy* move = MoveBy::create(1.f, Vec2(10.5f, 10.5f));
    manager->addAction(move, first, false);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    move->setTarget(second);
    for (int frame = 0; frame < 70; ++frame)
        manager->update(1.f / 60.f);
    EXPECT_GT(second->calls, 60);
    EXPECT_EQ(second->getPositionX(), std::floor(second->getPositionX()));
    EXPECT_EQ(first->getPosition(), Vec2::ZERO);
    manager->release();
    first->release();
    second->release();
}

namespace {

// A fade's opacity at progress t from `from` to `to`: the difference scaled, truncated toward
// zero, cut to its low byte.
int fadedOpacity(int from, int to, float t)
{
    return static_cast<int>(static_cast<int>(static_cast<float>(to - from) * t + static_cast<float>(from)) & 0xFF);
}

// A fade class of a game's own that aims its fade elsewhere while it runs.
class RetargetedFade : public FadeTo {
public:
    void aimAt(uint8_t opacity) { _toOpacity = opacity; }
};

} // namespace

// A fade works out its opacities ahead of the frames: it must follow them when a restart finds
// another opacity, when a class of its own changes its aim, and when a linked fade takes its aim
// from the fade it reverses.
TEST(ActionStepFacts, FadesFollowTheirOpacitiesWhenTheyChange)
{
    // Eases take progress below 0 and beyond 1.
    const float progress[] = {0.f, 0.25f, 0.5f, 0.333f, 1.f, -0.1f, 1.2f, 0.999f};
    struct Row {
        const char* what;
        uint8_t startOpacity, to;
        uint8_t restartOpacity, aimAfterRestart;
    };
    const Row rows[] = {
        {"down, restarted alike", 255, 0, 255, 0},
        {"up, restarted alike", 10, 200, 10, 200},
        {"restarted from another opacity", 255, 0, 90, 0},
        {"aimed elsewhere after the restart", 200, 50, 200, 250},
        {"to where it is, then aimed away", 77, 77, 77, 3},
    };
    for (const Row& row : rows) {
        Node* node = Node::create();
        node->setOpacity(row.startOpacity);
        RetargetedFade* fade =
            createAutoreleased<RetargetedFade>([&row](RetargetedFade* f) { return f->initWithDuration(1.f, row.to); });
        fade->startWithTarget(node);
        for (float t : progress) {
            fade->update(t);
            EXPECT_EQ(node->getOpacity(), fadedOpacity(row.startOpacity, row.to, t)) << row.what << " at " << t;
        }
        node->setOpacity(row.restartOpacity);
        fade->startWithTarget(node);
        fade->aimAt(row.aimAfterRestart);
        for (float t : progress) {
            fade->update(t);
            EXPECT_EQ(node->getOpacity(), fadedOpacity(row.restartOpacity, row.aimAfterRestart, t))
                << row.what << " after the restart, at " << t;
        }
    }

    // A fade in made as the reverse of a fade out goes back to where the fade out started.
    Node* node = Node::create();
    node->setOpacity(180);
    FadeOut* out = FadeOut::create(1.f);
    FadeTo* in = out->reverse();
    out->startWithTarget(node);
    out->update(0.5f);
    EXPECT_EQ(node->getOpacity(), fadedOpacity(180, 0, 0.5f));
    in->startWithTarget(node);
    in->update(0.25f);
    EXPECT_EQ(node->getOpacity(), fadedOpacity(90, 180, 0.25f));
    node->setOpacity(40);
    out->startWithTarget(node);
    in->startWithTarget(node);
    in->update(0.5f);
    EXPECT_EQ(node->getOpacity(), fadedOpacity(40, 40, 0.5f));
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

namespace {

// An interval action that notes the progress each step hands it.
class ProgressProbe : public ActionInterval {
public:
    void update(float t) override { seen.push_back(t); }
    std::vector<float> seen;
};

uint32_t bitsOf(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace

// The progress a step hands update is elapsed / duration clamped to [0, 1] as
// std::max(0, std::min(1, t)) clamps it: NaN gives 1 and -0 gives +0, bit for bit.
TEST(ActionStepFacts, StepsClampTheProgressToItsEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float duration;
        std::vector<float> dts; // the first step's delta does not count
    };
    const Row rows[] = {
        {"in between and beyond the end", 2.f, {0.3f, 0.5f, 1.f, 1.f}},
        {"no duration", nan, {0.f, 0.1f}},
        {"a negative duration", -1.f, {0.f, 0.5f}},
        {"endless", inf, {0.f, 1.f}},
        {"endless backwards", -inf, {0.f, 1.f}},
        {"going back in time", 1.f, {0.f, -0.5f, 0.25f}},
    };
    for (const Row& row : rows) {
        ProgressProbe* probe =
            createAutoreleased<ProgressProbe>([&row](ProgressProbe* p) { return p->initWithDuration(row.duration); });
        probe->startWithTarget(Node::create());
        std::vector<float> expected;
        float elapsed = 0.f;
        for (size_t i = 0; i < row.dts.size(); ++i) {
            probe->step(row.dts[i]);
            elapsed = i == 0 ? probe->getElapsed() : elapsed + row.dts[i];
            expected.push_back(std::max(0.f, std::min(1.f, elapsed / probe->getDuration())));
        }
        ASSERT_EQ(probe->seen.size(), expected.size()) << row.what;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(bitsOf(probe->seen[i]), bitsOf(expected[i])) << row.what << ", step " << i << ": " << probe->seen[i];
    }
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// A sequence hands its current action the progress within that action's share of the time: t
// over the split in the first, what is left after the split over the rest in the second, 1 in
// a share of no length. Shares of no length, progress below 0 and beyond 1 (as eases hand it)
// and going back across the split included.
TEST(ActionStepFacts, SequencesHandEachActionItsShareOfTheProgress)
{
    struct Row {
        const char* what;
        float first, second; // durations; 0 is kept as 0
    };
    const Row rows[] = {
        {"even halves", 1.f, 1.f},
        {"uneven", 0.3f, 1.7f},
        {"nothing first", 0.f, 2.f},
        {"nothing second", 2.f, 0.f},
    };
    const float progress[] = {0.f, 0.1f, 0.15f, 0.5f, 0.7f, 1.f, 1.25f, 0.2f, -0.3f, 0.9f};
    for (const Row& row : rows) {
        auto probe = [](float d) {
            ProgressProbe* p = createAutoreleased<ProgressProbe>([d](ProgressProbe* a) { return a->initWithDuration(d); });
            p->setDuration(d);
            return p;
        };
        ProgressProbe* one = probe(row.first);
        ProgressProbe* two = probe(row.second);
        Sequence* sequence = Sequence::createWithTwoActions(one, two);
        sequence->startWithTarget(Node::create());
        const float split = row.first / (row.first + row.second);
        for (float t : progress) {
            sequence->update(t);
            const bool first = t < split;
            const float expected = first ? (split != 0.f ? t / split : 1.f)
                                         : (split == 1.f ? 1.f : (t - split) / (1.f - split));
            ProgressProbe* current = first ? one : two;
            ASSERT_FALSE(current->seen.empty()) << row.what << " at " << t;
            EXPECT_EQ(bitsOf(current->seen.back()), bitsOf(expected)) << row.what << " at " << t;
        }
    }
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}
