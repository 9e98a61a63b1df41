/*
 * Checks that a ProtectedNode keeps a second list of children that ordinary counting, tag lookup
 * and removal do not reach, while drawing, displayed values and life cycle still do. The tests are
 * independent, each building its own owner. Draw order is observed through nodes that append their
 * names to a shared log when drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/scene/ProtectedNode.h"
#include "rook/scene/Scene.h"

using namespace rook;

namespace {

using Log = std::vector<std::string>;

// Drawing ignores the renderer, so a visit can pass null for it. The log is borrowed and must
// outlive every draw of the node.
class DrawLogNode : public Node {
public:
    static DrawLogNode* create(const std::string& name, Log* log)
    {
        auto* n = new DrawLogNode();
        n->setName(name);
        n->_log = log;
        n->autorelease();
        return n;
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { _log->push_back(getName()); }

private:
    Log* _log = nullptr;
};

} // namespace

TEST(ProtectedNode, HiddenFromTheOrdinaryChildOperations)
{
    ProtectedNode* owner = ProtectedNode::create();
    Node* inner = Node::create();
    owner->addProtectedChild(inner, 0, 3);
    owner->addChild(Node::create());
    EXPECT_EQ(owner->getChildrenCount(), 1u);
    EXPECT_EQ(owner->getChildByTag(3), nullptr);
    EXPECT_EQ(owner->getProtectedChildByTag(3), inner);
    EXPECT_EQ(inner->getParent(), owner);
    owner->removeAllChildren();
    EXPECT_EQ(owner->getProtectedChildByTag(3), inner);
    owner->removeProtectedChildByTag(3);
    EXPECT_EQ(owner->getProtectedChildByTag(3), nullptr);
}

TEST(ProtectedNode, DrawOrderBetweenBothLists)
{
    Log log;
    ProtectedNode* owner = ProtectedNode::create();
    owner->addChild(DrawLogNode::create("ordinary0", &log), 0);
    owner->addProtectedChild(DrawLogNode::create("protected0", &log), 0);
    owner->addChild(DrawLogNode::create("ordinaryM1", &log), -1);
    owner->addProtectedChild(DrawLogNode::create("protectedM1", &log), -1);
    // Ties in z resolve differently by sign: at -1 the ordinary child comes first, at 0 the
    // protected one. Insertion order alone cannot explain this, since ordinary0 was added first
    // and is drawn last.
    owner->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(log, (Log{"ordinaryM1", "protectedM1", "protected0", "ordinary0"}));
}

TEST(ProtectedNode, CascadeGlobalZAndLifeCycleReachProtectedChildren)
{
    ProtectedNode* owner = ProtectedNode::create();
    owner->setOpacity(100);
    owner->setColor(Color3B(0, 128, 255));
    owner->setGlobalZOrder(5);
    Node* inner = Node::create();
    Node* plain = Node::create();
    owner->addProtectedChild(inner);
    owner->addChild(plain);
    // Protected children always follow the parent's displayed values; ordinary ones only
    // with cascading on.
    owner->setOpacity(128);
    EXPECT_EQ(inner->getDisplayedOpacity(), 128);
    EXPECT_EQ(plain->getDisplayedOpacity(), 255);
    owner->setColor(Color3B(0, 128, 255));
    EXPECT_EQ(inner->getDisplayedColor(), Color3B(0, 128, 255));
    // The 5 was set before inner was added and not again since, so the child took it over without
    // another setter call.
    EXPECT_EQ(inner->getGlobalZOrder(), 5);
    inner->setGlobalZOrder(1);
    owner->setGlobalZOrder(5); // unchanged for the owner, set again on the protected children
    EXPECT_EQ(inner->getGlobalZOrder(), 5);

    owner->setCameraMask(6);
    EXPECT_EQ(inner->getCameraMask(), 6);

    Scene* scene = Scene::create();
    // The owner joins before onEnter, so entering and leaving pass from the scene through the
    // owner to inner.
    scene->addChild(owner);
    scene->onEnter();
    EXPECT_TRUE(inner->isRunning());
    scene->onExit();
    EXPECT_FALSE(inner->isRunning());
}
