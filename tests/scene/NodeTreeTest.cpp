/*
 * Checks the order in which life-cycle hooks, script events and component callbacks run, and the
 * rules for adding, sorting, finding and removing children. Hooks and callbacks append short
 * strings to a list that is compared as a whole, so a missing, extra or misplaced call fails the
 * test. The fixture first makes an empty scene the running one, because nodes added to it then
 * enter at once. Tests of plain tree structure work on detached nodes and do not depend on that
 * scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Component.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace rook;

namespace {

using Log = std::vector<std::string>;

// Logs its life-cycle hooks as "name:hook".
class HookNode : public Node {
public:
    static HookNode* create(const std::string& name, Log* log)
    {
        auto* n = new HookNode();
        n->setName(name);
        // Must be set before the node enters a scene, since the hooks write through this pointer
        // without checking it.
        n->_log = log;
        n->autorelease();
        return n;
    }
    void onEnter() override
    {
        // Logged before the base call, because the base call is what enters the children. Logging
        // afterwards would put children ahead of their parent.
        _log->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        _log->push_back(getName() + ":enterTransitionFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        _log->push_back(getName() + ":exitTransitionStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        _log->push_back(getName() + ":exit");
        Node::onExit();
    }
    void cleanup() override
    {
        // The name is read before the base class cleans up, and the base call then passes the
        // cleanup on to the children.
        _log->push_back(getName() + ":cleanup");
        Node::cleanup();
    }

private:
    Log* _log = nullptr;
};

// Records node events with the node's name and the action.
class NodeEventEngine : public test::RecordingScriptEngine {
public:
    int sendScriptEvent(ScriptEvent* event) override
    {
        if (event->type == kNodeEvent) {
            auto* data = static_cast<ObjectScriptData*>(event->data);
            auto* node = static_cast<Node*>(data->object);
            // Indexed by the action number the event carries, so the order here must match the
            // engine's numbering of node actions.
            static const char* names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"};
            nodeEvents.push_back(node->getName() + ":" + names[*static_cast<int*>(data->value)]);
        }
        // Node events are passed on as well, so the base class still records them and supplies the
        // return value.
        return RecordingScriptEngine::sendScriptEvent(event);
    }
    Log nodeEvents;
};

class NodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // runWithScene only queues the scene until the next frame. Calling this directly makes the
        // switch now, so the scene is running with its transition finished before the test body
        // starts.
        Director::getInstance()->setNextScene();
    }
    Scene* scene = nullptr;
    Log log;
};

// Joins the names in the order the children are stored and does not sort them, so callers
// interested in z order must sort first.
std::string names(const Node* parent)
{
    std::string out;
    for (auto* child : parent->getChildren())
        out += (out.empty() ? "" : ",") + child->getName();
    return out;
}

Node* named(const std::string& name)
{
    Node* n = Node::create();
    n->setName(name);
    return n;
}

} // namespace

TEST_F(NodeTreeTest, LifeCycleOrderOnAddRemoveAndReplace)
{
    HookNode* parent = HookNode::create("p", &log);
    HookNode* child = HookNode::create("c", &log);
    parent->addChild(child);
    scene->addChild(parent); // the scene's transition has finished: both hooks run
    EXPECT_EQ(log, (Log{"p:enter", "c:enter", "p:enterTransitionFinish", "c:enterTransitionFinish"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    // The scene's reference goes away with the removal. This one keeps the node alive until it has
    // been added again.
    parent->retain();
    scene->removeChild(parent, false); // no cleanup
    EXPECT_EQ(log, (Log{"p:exitTransitionStart", "c:exitTransitionStart", "p:exit", "c:exit"}));
    EXPECT_FALSE(child->isRunning());

    log.clear();
    scene->addChild(parent);
    parent->release();
    // Drops the enter hooks that adding the parent again has just logged, so that only the scene
    // change is compared below.
    log.clear();

    // Running another scene: the old one leaves (kept on the stack, so not cleaned up).
    Scene* next = Scene::create();
    HookNode* other = HookNode::create("o", &log);
    next->addChild(other);
    Director::getInstance()->runWithScene(next);
    Director::getInstance()->setNextScene();
    // The old scene leaves completely before the new one enters. No cleanup appears, as the old
    // scene can still come back.
    EXPECT_EQ(log, (Log{"p:exitTransitionStart", "c:exitTransitionStart", "p:exit", "c:exit", "o:enter",
                        "o:enterTransitionFinish"}));

    log.clear();
    // Cleanup is the default for removal and comes last, after the exit hook.
    next->removeChild(other); // with cleanup
    EXPECT_EQ(log, (Log{"o:exitTransitionStart", "o:exit", "o:cleanup"}));
}

TEST_F(NodeTreeTest, AddingToARunningParentWhoseTransitionIsNotFinishedOnlyEnters)
{
    HookNode* parent = HookNode::create("p", &log);
    // Calling the hook by hand leaves the parent between its two entering hooks, a state that a
    // scene whose transition is over would not show.
    parent->onEnter(); // running, transition not finished
    parent->addChild(HookNode::create("c", &log));
    EXPECT_EQ(log, (Log{"p:enter", "c:enter"}));
    // Balances the onEnter call made by hand, as no scene holds this parent.
    parent->onExit();
}

TEST_F(NodeTreeTest, ScriptNodeEventsArriveChildrenFirst)
{
    auto* engine = new NodeEventEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    Node* parent = named("p");
    parent->addChild(named("c"));
    scene->addChild(parent);
    parent->removeFromParent();
    // Enter and exit events reach the script for the child before its parent, the reverse of the
    // C++ hook order logged above. Cleanup is the exception: the parent's event comes first.
    EXPECT_EQ(engine->nodeEvents,
              (Log{"c:enter", "p:enter", "c:enterTransitionFinish", "p:enterTransitionFinish",
                   "c:exitTransitionStart", "p:exitTransitionStart", "c:exit", "p:exit", "p:cleanup", "c:cleanup"}));
    // The manager is shared by the whole program, so the engine must be removed before another
    // test creates nodes.
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(NodeTreeTest, ChildOrderFollowsLocalZAndArrival)
{
    struct Case {
        const char* name;
        std::function<void(Node*)> build;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"z 0, -1, 0: the negative one first, then arrival",
         [](Node* p) {
             p->addChild(named("a"), 0);
             p->addChild(named("b"), -1);
             p->addChild(named("c"), 0);
         },
         "b,a,c"},
        {"reorderChild moves behind the siblings of the same z",
         [](Node* p) {
             Node* a = named("a");
             p->addChild(a, 0);
             p->addChild(named("b"), 0);
             // The z is unchanged, but the call counts as a new arrival, so a moves behind b.
             p->reorderChild(a, 0);
         },
         "b,a"},
        {"setLocalZOrder re-sorts through the parent",
         [](Node* p) {
             Node* a = named("a");
             p->addChild(a);
             p->addChild(named("b"));
             p->addChild(named("c"), 5);
             // The new z of 7 puts a behind c at 5, while b stays in front at 0.
             a->setLocalZOrder(7);
         },
         "b,c,a"},
        {"the same z again changes nothing",
         [](Node* p) {
             Node* a = named("a");
             p->addChild(a, 1);
             p->addChild(named("b"), 1);
             // Unlike reorderChild, setting the same z does not renew the arrival order, so a
             // stays ahead of b.
             a->setLocalZOrder(1);
         },
         "a,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        c.build(parent);
        // Sorts explicitly, so the rows check the final order and not the moment at which a node
        // chooses to sort.
        parent->sortAllChildren();
        EXPECT_EQ(names(parent), c.expected);
    }
}

TEST_F(NodeTreeTest, LookupsByTagAndName)
{
    Node* p = Node::create();
    Node* untagged = named("");
    p->addChild(named("x"), 0, 3);
    p->addChild(untagged);
    EXPECT_EQ(p->getChildByTag(3)->getTag(), 3);
    // -1 is what a node reports when no tag was given, so searching for it finds such nodes.
    EXPECT_EQ(p->getChildByTag(-1), untagged); // the first child without a tag
    EXPECT_EQ(p->getChildByName(""), untagged); // the first child without a name
    EXPECT_EQ(p->getChildByName("x")->getTag(), 3);
    p->removeChildByTag(3);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 1u); // the default camera
    // The parent is not in a scene yet, so the walk up its ancestors ends without finding one.
    EXPECT_EQ(p->getScene(), nullptr);
    scene->addChild(p);
    EXPECT_EQ(untagged->getScene(), scene);
    // A scene is not reported as being inside itself: without a parent it gets null, even while
    // running.
    EXPECT_EQ(scene->getScene(), nullptr);
}

TEST_F(NodeTreeTest, AddChildRefusesCyclesAndSecondParents)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // Accepting this would close the loop a, b, c, a, and a walk down the tree would never end.
    c->addChild(a); // a is c's ancestor
    c->addChild(c);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    Node* other = Node::create();
    other->addChild(c); // c already has a parent
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // The refused call must leave the existing parent link alone as well as the other node's child
    // list.
    EXPECT_EQ(c->getParent(), b);
    // A null child is ignored, so the count stays at the one child, b.
    a->addChild(nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTreeTest, EnumerateChildrenPatterns)
{
    // root
    //   a        (b1, x)
    //   b        (x, c (x))
    //   a-b      (x)
    Node* root = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* ab = named("a-b");
    root->addChild(a);
    root->addChild(b);
    root->addChild(ab);
    a->addChild(named("b1"));
    a->addChild(named("x"));
    b->addChild(named("x"));
    Node* c = named("c");
    b->addChild(c);
    c->addChild(named("x"));
    ab->addChild(named("x"));

    // Records matches as "parent/name". The root has no name, so its direct children begin with a
    // slash. The callback returns true to end the search, and a stopAfter of 0 means no limit.
    auto collect = [&](const std::string& pattern, int stopAfter = 0) {
        std::vector<std::string> found;
        root->enumerateChildren(pattern, [&](Node* n) {
            found.push_back((n->getParent() ? n->getParent()->getName() : "") + "/" + n->getName());
            return stopAfter > 0 && static_cast<int>(found.size()) >= stopAfter;
        });
        return found;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(collect("a"), (V{"/a"}));
    // A pattern has to match the whole name: this one takes a and b, but not a-b, which merely
    // contains both letters.
    EXPECT_EQ(collect("[ab]"), (V{"/a", "/b"}));
    // A single slash goes down exactly one level, so the x nodes under the other parents are not
    // found.
    EXPECT_EQ(collect("a/x"), (V{"a/x"}));
    EXPECT_EQ(collect("b/c/x"), (V{"c/x"}));
    // A leading double slash searches at any depth, finishing one branch before the next: c/x lies
    // deeper than a-b/x but comes earlier because c is under b.
    EXPECT_EQ(collect("//x"), (V{"a/x", "b/x", "c/x", "a-b/x"}));
    EXPECT_EQ(collect("//x", 2), (V{"a/x", "b/x"}));
    EXPECT_EQ(collect("//c"), (V{"b/c"}));
    // x below children whose names are runs of letters and digits ("a-b" is not).
    EXPECT_EQ(collect("x/.."), (V{"a/x", "b/x"}));
    EXPECT_TRUE(collect("//zz").empty());
    // An invalid pattern matches nothing instead of failing.
    EXPECT_TRUE(collect("a[").empty());
    // The unclosed group must be tolerated in the recursive search too, not only in a plain
    // lookup.
    EXPECT_TRUE(collect("//(x").empty());
}

TEST_F(NodeTreeTest, ComponentsFollowTheirNode)
{
    struct Probe : Component {
        Log* log = nullptr;
        void update(float) override { log->push_back(getName() + ":update"); }
        void onEnter() override { log->push_back(getName() + ":enter"); }
        void onExit() override { log->push_back(getName() + ":exit"); }
        void onAdd() override { log->push_back(getName() + ":add"); }
        void onRemove() override { log->push_back(getName() + ":remove"); }
    };
    auto make = [&](const std::string& name) {
        auto* p = new Probe();
        p->log = &log;
        p->setName(name);
        p->autorelease();
        return p;
    };
    Node* node = Node::create();
    Probe* first = make("k");
    EXPECT_TRUE(node->addComponent(first));
    // Names are unique within a node: a second component called "k" is refused and the first one
    // stays.
    EXPECT_FALSE(node->addComponent(make("k")));
    EXPECT_EQ(node->getComponent("k"), first);
    EXPECT_EQ(first->getOwner(), node);
    // An empty name is a name like any other here, so it does not clash with "k" and can be used
    // for removal below.
    EXPECT_TRUE(node->addComponent(make("")));
    // Adding a component schedules the node's update, which is how components receive theirs.
    EXPECT_TRUE(Director::getInstance()->getScheduler()->isUpdateScheduled(node));

    log.clear();
    node->removeComponent("");
    EXPECT_FALSE(node->removeComponent("missing"));
    scene->addChild(node);
    // Called by hand instead of through the scheduler, so exactly one update line is expected.
    node->update(0.1f);
    node->removeFromParent();
    // The first entry has nothing before the colon because that component's name is empty. Leaving
    // the parent makes "k" exit but not detach, so no remove line follows for it.
    EXPECT_EQ(log, (Log{":remove", "k:enter", "k:update", "k:exit"}));

    node->removeAllComponents();
    EXPECT_EQ(first->getOwner(), nullptr);
    // With the last component gone, nothing needs the node's update and it is unscheduled.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isUpdateScheduled(node));
}

// A component that outlives its node (held by a script, say) no longer names the node as its
// owner once the node is gone.
TEST_F(NodeTreeTest, ComponentOutlivingItsNodeHasNoOwner)
{
    Component* component = Component::create();
    // The test's own reference keeps the component alive after the node has dropped its own.
    component->retain();
    component->setName("kept");
    // Made with new and not autoreleased, so the release below destroys the node at once and not
    // when a pool is drained.
    Node* node = new Node();
    ASSERT_TRUE(node->addComponent(component));
    EXPECT_EQ(component->getOwner(), node);
    node->release();
    EXPECT_EQ(component->getOwner(), nullptr);
    component->release();
}

TEST_F(NodeTreeTest, OpacityAndColourCascade)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(255);
    // The child's own 255 is scaled by the parent: 255 x 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    // Turning the cascade off restores the child's own opacity at once, while the parent keeps
    // showing 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);

    parent->setOpacity(100);
    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 78); // 200 x 100 / 255, truncated

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(128, 255, 0));
    // The child is white by default, so scaling by the parent's colour gives exactly that colour:
    // 255 x 128 / 255 = 128 for red.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 0));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 255, 0));
}

TEST_F(NodeTreeTest, DescriptionsAndSceneCameras)
{
    Node* n = Node::create();
    n->setTag(5);
    EXPECT_EQ(n->getDescription(), "<Node | Tag = 5");
    scene->setTag(2);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 2>");

    ASSERT_EQ(scene->getCameras().size(), 1u);
    Camera* defaultCamera = scene->getDefaultCamera();
    EXPECT_EQ(defaultCamera->getCameraFlag(), 1u);
    EXPECT_EQ(defaultCamera->getDepth(), 0);
    EXPECT_EQ(defaultCamera->getRenderOrder(), 32512);
    scene->addChild(Node::create());
    scene->removeAllChildren();
    // Removing all children spares the default camera. The check is fatal on failure because the
    // next line indexes the first child.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], defaultCamera);

    Camera* front = Camera::create();
    front->setDepth(1);
    Camera* back = Camera::createPerspective(60, 1, 1, 100);
    EXPECT_EQ(back->getDepth(), -1);
    // Render order moves with depth: one step below the default camera's depth gives one less than
    // its 32512.
    EXPECT_EQ(back->getRenderOrder(), 32511);
    scene->addChild(front);
    scene->addChild(back);
    // Sorted by depth, -1, 0, 1, and not by arrival, as the front camera was added before the back
    // one.
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{back, defaultCamera, front}));
    front->removeFromParent();
    // A camera that leaves the tree also leaves the scene's list, and the others keep their order.
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{back, defaultCamera}));
}
