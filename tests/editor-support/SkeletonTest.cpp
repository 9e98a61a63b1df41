// Bones and skeletons of the layout editor: the split of a bone's children into bones and
// skins, showing skins, the rack's geometry and drawing, the skeleton's bone map, its drawing
// order of skins across the whole hierarchy, skin groups and bounds; and the timeline node.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rook/editor-support/timeline/ActionTimeline.h"
#include "rook/editor-support/timeline/ActionTimelineNode.h"
#include "rook/editor-support/timeline/BoneNode.h"
#include "rook/editor-support/timeline/SkeletonNode.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Sprite.h"
#include "tests/support/InkCounter.h"
#include "tests/support/SheetFiles.h"
#include "tests/support/TempDir.h"

using namespace rookstudio::timeline;

namespace {

// Tests build a small tree of bones and skins, then check either the lists and rectangles it
// reports or the pixels it leaves after show or frame, picked out by the colour predicates at the
// end of the class.
class Skeletons : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        // Purged before the new path is added, so that a place remembered for "red.png" from
        // another test's directory cannot be used in this one.
        rook::FileUtils::getInstance()->purgeCachedEntries();
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        // Both images are opaque and 32 by 32. The tests rely on that size: a skin centred on its
        // bone spans -16 to 16, and a fully visible one leaves 32 * 32 pixels of ink.
        rooktest::writePng(dir, "red.png", std::vector<rooktest::RGBA>(32 * 32, rooktest::RGBA{255, 0, 0, 255}), 32,
                           32);
        rooktest::writePng(dir, "blue.png", std::vector<rooktest::RGBA>(32 * 32, rooktest::RGBA{0, 0, 255, 255}),
                           32, 32);
    }

    // Bones are found and compared by name. The z order is set before the bone has a parent, so it
    // already counts when the bone joins a skeleton.
    static BoneNode* bone(const std::string& name, int z = 0)
    {
        BoneNode* made = BoneNode::create();
        made->setName(name);
        made->setLocalZOrder(z);
        return made;
    }
    static rook::Sprite* skin(const std::string& file, const std::string& name)
    {
        rook::Sprite* made = rook::Sprite::create(file);
        made->setName(name);
        return made;
    }
    // Keeps the order of the list, so that comparing names checks the order as well as the
    // members.
    static std::vector<std::string> names(const rook::Vector<BoneNode*>& bones)
    {
        std::vector<std::string> result;
        for (BoneNode* b : bones)
            result.push_back(b->getName());
        return result;
    }
    static std::vector<std::string> visibleNames(BoneNode* b)
    {
        std::vector<std::string> result;
        for (rook::Node* s : b->getVisibleSkins())
            result.push_back(s->getName());
        return result;
    }
    // The limits leave room for small differences in the drawn colour, while white, black or an
    // even mix of two colours passes none of the three predicates.
    static bool isRed(const rooktest::RGBA& c) { return c.r > 200 && c.g < 50 && c.b < 50; }
    static bool isBlue(const rooktest::RGBA& c) { return c.b > 200 && c.r < 50 && c.g < 50; }
    static bool isGreen(const rooktest::RGBA& c) { return c.g > 200 && c.r < 50 && c.b < 50; }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(Skeletons, ABonesRackAndSettings)
{
    BoneNode* b = BoneNode::create();
    EXPECT_EQ(50.0f, b->getDebugDrawLength());
    EXPECT_EQ(20.0f, b->getDebugDrawWidth());
    // Corner 1 is the base at the anchor point and corner 3 the tip, one length (50) along x.
    // Corners 0 and 2 lie half the width (10) to either side, at x 5.
    const rook::Vec2 corners[] = {{5, -10}, {0, 0}, {5, 10}, {50, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], b->getRackVertices()[i]) << i;
    // The fraction is dropped, not rounded: 12.7 is kept as 12.
    b->setDebugDrawLength(12.7f);
    EXPECT_EQ(12.0f, b->getDebugDrawLength());
    // The rack starts at the anchor point.
    b->setContentSize(rook::Size(10, 20));
    b->setAnchorPoint(rook::Vec2(0.5f, 0.5f));
    EXPECT_EQ(rook::Vec2(5, 10), b->getRackVertices()[1]);
    // The base's x of 5 plus the length of 12 set above.
    EXPECT_EQ(rook::Vec2(17, 10), b->getRackVertices()[3]);
    b->setDebugDrawColor(rook::Color4F(0, 1, 0, 1));
    EXPECT_EQ(rook::Color4F(0, 1, 0, 1), b->getRackColors()[2]);
    EXPECT_EQ(50.0f, BoneNode::create(50)->getDebugDrawLength());
    EXPECT_EQ(7.0f, BoneNode::create(7)->getDebugDrawLength());
}

TEST_F(Skeletons, RackSizesBeyondTheIntRangeStayWithinIt)
{
    // A float cannot hold 2147483647 exactly, so this becomes 2147483648. The getter's value is
    // compared as a float too, which makes the two equal; the lowest int, a power of two, converts
    // exactly.
    const float most = float(std::numeric_limits<int>::max());
    const float least = float(std::numeric_limits<int>::min());
    struct Case {
        float set;
        float kept;
    };
    // Fractions are cut toward zero on both sides, values beyond the range stop at its ends, and
    // NaN becomes 0. Converting such values to int directly would be undefined in C++, so the
    // setters have to limit them first.
    const Case cases[] = {
        {12.7f, 12}, {-12.7f, -12}, {3e9f, most}, {-1e20f, least},
        {std::numeric_limits<float>::infinity(), most}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    BoneNode* b = BoneNode::create();
    for (const Case& c : cases) {
        b->setDebugDrawLength(c.set);
        b->setDebugDrawWidth(c.set);
        EXPECT_EQ(c.kept, b->getDebugDrawLength()) << c.set;
        EXPECT_EQ(c.kept, b->getDebugDrawWidth()) << c.set;
    }
}

TEST_F(Skeletons, ChildrenSplitIntoBonesAndSkins)
{
    BoneNode* a = bone("a");
    rook::Sprite* s1 = skin("red.png", "s1");
    rook::Sprite* s2 = skin("red.png", "s2");
    // Shares the name "s2" with the red sprite before it, so that showing by name has two skins to
    // find.
    rook::Sprite* s3 = skin("blue.png", "s2");
    a->addChild(s1);
    // The overload with a z order and tag has to sort the child into the skins as well.
    a->addChild(s2, 1, 7);
    a->addChild(bone("child"));
    EXPECT_EQ(2, a->getSkins().size());
    EXPECT_EQ(1, a->getChildBones().size());

    // Showing skins.
    a->addSkin(s3, true, true);
    EXPECT_EQ((std::vector<std::string>{"s2"}), visibleNames(a)); // only the new one
    EXPECT_EQ(s3, a->getVisibleSkins().at(0));
    // Showing by name without hiding the others brings back the red "s2" next to the blue one that
    // was already visible.
    a->displaySkin("s2", false);
    EXPECT_EQ((std::vector<std::string>{"s2", "s2"}), visibleNames(a));
    // Given a node instead of a name, exactly that skin is shown; the flag hides both skins called
    // "s2".
    a->displaySkin(s1, true);
    EXPECT_EQ((std::vector<std::string>{"s1"}), visibleNames(a));
    a->addSkin(skin("red.png", "hidden"), false);
    EXPECT_EQ(4, a->getSkins().size());
    // Still just s1: a skin added with false joins the list hidden and leaves the visible ones as
    // they were.
    EXPECT_EQ(1, a->getVisibleSkins().size());

    // Removing keeps the lists in step, whichever way children go.
    a->removeChild(s1);
    EXPECT_EQ(3, a->getSkins().size());
    a->removeChild(rook::Node::create()); // not a child: nothing
    // A node that another parent holds is not taken, and does not become a skin.
    rook::Node* elsewhere = rook::Node::create();
    rook::Sprite* held = skin("red.png", "held");
    elsewhere->addChild(held);
    a->addChild(held);
    // Still s2, s3 and "hidden", the three left after s1 went.
    EXPECT_EQ(3, a->getSkins().size());
    EXPECT_EQ(elsewhere, held->getParent());
    a->removeAllChildren();
    EXPECT_TRUE(a->getSkins().empty());
    EXPECT_TRUE(a->getChildBones().empty());
}

TEST_F(Skeletons, BlendFunctionsReachTheSkins)
{
    BoneNode* a = bone("a");
    rook::Sprite* s = skin("red.png", "s");
    a->addChild(s);
    EXPECT_EQ(a->getBlendFunc(), s->getBlendFunc()); // a new skin takes the bone's
    // Gives the skin a value different from its bone's, so that a bone passing its unchanged
    // function on would be noticed.
    s->setBlendFunc(rook::BlendFunc::ADDITIVE);
    a->setBlendFunc(a->getBlendFunc()); // unchanged: the skins are left alone
    EXPECT_EQ(rook::BlendFunc::ADDITIVE, s->getBlendFunc());
    a->setBlendFunc(rook::BlendFunc::DISABLE);
    EXPECT_EQ(rook::BlendFunc::DISABLE, s->getBlendFunc());
}

TEST_F(Skeletons, SubBonesComeBeforeTheirDescendantsLastChildFirst)
{
    BoneNode* root = bone("root");
    BoneNode* a = bone("A");
    BoneNode* b = bone("B");
    a->addChild(bone("A1"));
    a->addChild(bone("A2"));
    root->addChild(a);
    root->addChild(b);
    // The root itself is not listed. B was added after A and so comes first, and A2 comes before
    // A1 for the same reason.
    EXPECT_EQ((std::vector<std::string>{"B", "A", "A2", "A1"}), names(root->getAllSubBones()));
    // The first child bone of A is A1, so "deep" sits two levels below the root.
    a->getChildBones().at(0)->addChild(skin("red.png", "deep"));
    b->addChild(skin("red.png", "onB"));
    root->addChild(skin("red.png", "own"));
    std::vector<std::string> skins;
    for (rook::Node* s : root->getAllSubSkins())
        skins.push_back(s->getName());
    // Skins follow the order of the sub-bones, B before A1. "own" is missing because it hangs on
    // the root, which is not one of its own sub-bones.
    EXPECT_EQ((std::vector<std::string>{"onB", "deep"}), skins);
}

TEST_F(Skeletons, VisibleSkinsRectangles)
{
    BoneNode* a = bone("a");
    // Without a skeleton above it, the bone's own flag adds nothing to the rectangle: the checks
    // up to the skeleton below see skins alone.
    a->setDebugDrawEnabled(true);
    EXPECT_EQ(rook::Rect(0, 0, 0, 0), a->getVisibleSkinsRect());
    rook::Sprite* s = skin("red.png", "s"); // 32 x 32, centred on the bone
    a->addSkin(s, false);
    EXPECT_EQ(rook::Rect(0, 0, 0, 0), a->getVisibleSkinsRect());
    s->setVisible(true);
    EXPECT_EQ(rook::Rect(-16, -16, 32, 32), a->getVisibleSkinsRect());
    a->setPosition(100, 50);
    // The bounding box is in the parent's space: 100 - 16 = 84 and 50 - 16 = 34.
    EXPECT_EQ(rook::Rect(84, 34, 32, 32), a->getBoundingBox());

    // Under a skeleton that draws racks, the rack's box joins the skins'.
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setDebugDrawEnabled(true);
    skeleton->addChild(a);
    // The skin covers -16 to 16 both ways. The rack's box extends this to its length of 50 in x
    // (16 + 50 = 66) and to its width of 20 in y, counted up from 0 (16 + 20 = 36).
    EXPECT_EQ(rook::Rect(-16, -16, 66, 36), a->getVisibleSkinsRect());
    s->setVisible(false);
    // The rack only widens a rectangle that visible skins have begun; with none visible the result
    // is empty even while racks are drawn.
    EXPECT_EQ(rook::Rect(0, 0, 0, 0), a->getVisibleSkinsRect());
}

TEST_F(Skeletons, TheBoneMapFollowsTheBones)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    EXPECT_EQ(skeleton, skeleton->getRootSkeletonNode());
    BoneNode* a = bone("a");
    skeleton->addChild(a);
    a->addChild(bone("a1"));
    // A subtree built first joins whole.
    BoneNode* x = bone("x");
    BoneNode* y = bone("y");
    x->addChild(y);
    EXPECT_EQ(nullptr, y->getRootSkeletonNode());
    skeleton->addChild(x);
    EXPECT_EQ(skeleton, y->getRootSkeletonNode());
    // The bones a, a1, x and y; the skeleton does not count itself.
    EXPECT_EQ(4u, skeleton->getAllSubBonesMap().size());
    EXPECT_EQ(y, skeleton->getBoneNode("y"));
    EXPECT_EQ(nullptr, skeleton->getBoneNode("none"));

    // A second bone of a taken name stays out of the map, and is not drawn until something
    // else changes the list.
    const auto before = names(skeleton->getBoneDrawList());
    BoneNode* twin = bone("a");
    skeleton->addChild(twin);
    EXPECT_EQ(a, skeleton->getBoneNode("a"));
    EXPECT_EQ(skeleton, twin->getRootSkeletonNode());
    EXPECT_EQ(before, names(skeleton->getBoneDrawList()));
    y->setVisible(false);
    // The list had four bones. Hiding y makes the skeleton build it again, which drops y and picks
    // up the twin, so the size is four once more.
    EXPECT_EQ(before.size(), names(skeleton->getBoneDrawList()).size()); // y out, twin in

    // Renaming moves a bone's own entry; the twin's renaming leaves the entry of "a" alone.
    twin->setName("twin");
    EXPECT_EQ(a, skeleton->getBoneNode("a"));
    EXPECT_EQ(nullptr, skeleton->getBoneNode("twin"));
    a->setName("alpha");
    EXPECT_EQ(a, skeleton->getBoneNode("alpha"));
    EXPECT_EQ(nullptr, skeleton->getBoneNode("a"));

    // Leaving takes the bone and its sub-bones out; removing the twin leaves the map alone.
    skeleton->removeChild(x);
    EXPECT_EQ(nullptr, skeleton->getBoneNode("x"));
    EXPECT_EQ(nullptr, skeleton->getBoneNode("y"));
    EXPECT_EQ(nullptr, y->getRootSkeletonNode());
    skeleton->removeChild(twin);
    // The bones now called "alpha" and "a1" remain.
    EXPECT_EQ(2u, skeleton->getAllSubBonesMap().size());

    // Bones outlive their skeleton without it.
    a->retain();
    BoneNode* a1 = a->getChildBones().at(0);
    skeleton->retain();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    a->removeFromParent();
    skeleton->addChild(a);
    skeleton->release();
    EXPECT_EQ(nullptr, a->getRootSkeletonNode());
    EXPECT_EQ(nullptr, a1->getRootSkeletonNode());
    a->release();
}

TEST_F(Skeletons, SkinsAreDrawnInTheSkeletonsOrderAcrossTheHierarchy)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(480, 320);
    BoneNode* a = bone("a", 1);
    BoneNode* b = bone("b", 0);
    BoneNode* b1 = bone("b1", 5);
    // The offsets of b and b1 cancel out, so the blue skin lies exactly over the red one and the
    // drawing order alone decides which colour is seen.
    b->setPosition(10, 0);
    b1->setPosition(-10, 0);
    a->addSkin(skin("red.png", "red"), true);
    b1->addSkin(skin("blue.png", "blue"), true);
    b->addChild(b1);
    skeleton->addChild(a);
    skeleton->addChild(b);
    // Sorted by z order over the whole tree, 0, 1, 5, so a is drawn between b and b's own child.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "b1"}), names(skeleton->getBoneDrawList()));

    // The deepest bone has the highest z order: its blue skin is on top, where it belongs.
    show(skeleton);
    EXPECT_TRUE(isBlue(pixel(480, 320))) << pixel(480, 320);
    const rooktest::Ink blue = ink(440, 280, 80, 80, isBlue);
    // The full count shows that nothing covers the blue skin. Its lower left corner is the centre
    // less half the size: 480 - 16 = 464 and 320 - 16 = 304.
    EXPECT_EQ(32 * 32, blue.count);
    EXPECT_EQ(464, blue.minX);
    EXPECT_EQ(304, blue.minY);

    // A hidden bone takes its whole subtree out of the drawing.
    b->setVisible(false);
    frame();
    EXPECT_TRUE(isRed(pixel(480, 320))) << pixel(480, 320);
    EXPECT_EQ((std::vector<std::string>{"a"}), names(skeleton->getBoneDrawList()));
    b->setVisible(true);
    b1->setLocalZOrder(-1);
    // A child can also be drawn before its parent: -1 sorts ahead of b's 0.
    EXPECT_EQ((std::vector<std::string>{"b1", "b", "a"}), names(skeleton->getBoneDrawList()));
    frame();
    EXPECT_TRUE(isRed(pixel(480, 320))) << pixel(480, 320);
    // Equal z orders: the order of arrival.
    b1->setLocalZOrder(1);
    // Both a and b1 now have 1, and a joined the skeleton before b brought b1 along.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "b1"}), names(skeleton->getBoneDrawList()));
}

TEST_F(Skeletons, SkinGroupsAndSkinChanges)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    BoneNode* a = bone("a");
    BoneNode* x = bone("x");
    skeleton->addChild(a);
    skeleton->addChild(x);
    for (const char* name : {"s1", "s2"})
        a->addSkin(skin("red.png", name), true);
    for (const char* name : {"s1", "s3"})
        x->addSkin(skin("red.png", name), true);
    // Maps bone names to skin names and leaves just the named skin visible on a bone. The entry
    // for "nope" matches no bone and is passed over.
    skeleton->changeSkins(std::map<std::string, std::string>{{"a", "s2"}, {"x", "s3"}, {"nope", "s1"}});
    EXPECT_EQ((std::vector<std::string>{"s2"}), visibleNames(a));
    EXPECT_EQ((std::vector<std::string>{"s3"}), visibleNames(x));
    skeleton->addSkinGroup("g", {{"a", "s1"}});
    // A second group of a taken name is ignored. Had it replaced or extended the first, x would
    // show s1 after the change to "g" below.
    skeleton->addSkinGroup("g", {{"a", "s2"}, {"x", "s1"}});
    // An unknown group name changes nothing.
    skeleton->changeSkins("missing");
    EXPECT_EQ((std::vector<std::string>{"s2"}), visibleNames(a));
    skeleton->changeSkins("g");
    EXPECT_EQ((std::vector<std::string>{"s1"}), visibleNames(a));
    EXPECT_EQ((std::vector<std::string>{"s3"}), visibleNames(x));
}

TEST_F(Skeletons, SkeletonBoundsAndMark)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(200, 100);
    // Nothing visible: an empty rectangle at the skeleton's origin, with or without racks.
    EXPECT_EQ(rook::Rect(200, 100, 0, 0), skeleton->getBoundingBox());
    skeleton->setDebugDrawEnabled(true);
    EXPECT_EQ(rook::Rect(200, 100, 0, 0), skeleton->getBoundingBox());
    skeleton->setDebugDrawEnabled(false);
    BoneNode* a = bone("a");
    a->setPosition(100, 0);
    BoneNode* a1 = bone("a1");
    a1->setPosition(0, 50);
    a1->addSkin(skin("red.png", "s"), true);
    a->addChild(a1);
    skeleton->addChild(a);
    // Positions add up along the chain: 200 + 100 - 16 = 284 and 100 + 50 - 16 = 134.
    EXPECT_EQ(rook::Rect(284, 134, 32, 32), skeleton->getBoundingBox());
    skeleton->addSkin(skin("red.png", "own"), true);
    // The skeleton's own skin covers 184 to 216 by 84 to 116. Joined with the bone's skin, which
    // ends at 316 and 166, that gives a width of 316 - 184 = 132 and a height of 166 - 84 = 82.
    EXPECT_EQ(rook::Rect(184, 84, 132, 82), skeleton->getBoundingBox());

    // The mark: a star of two diamonds at the anchor point, transparent until coloured.
    const rook::Vec2 mark[] = {{0, -10}, {2.5f, 0}, {-2.5f, 0}, {0, 10}, {0, -2.5f}, {-10, 0}, {10, 0}, {0, 2.5f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mark[i], skeleton->getMarkVertices()[i]) << i;
        EXPECT_EQ(rook::Color4F(0, 0, 0, 0), skeleton->getMarkColors()[i]) << i;
    }
    skeleton->setDebugDrawColor(rook::Color4F(0, 1, 0, 1));
    EXPECT_EQ(rook::Color4F(0, 1, 0, 1), skeleton->getMarkColors()[7]);
    EXPECT_EQ(20.0f, skeleton->getDebugDrawLength());
}

TEST_F(Skeletons, RacksAreDrawnAloneOrBatched)
{
    // A lone bone draws its own rack: 100 long, 40 wide, from its position along x.
    BoneNode* lone = BoneNode::create(100);
    lone->setDebugDrawWidth(40);
    lone->setDebugDrawColor(rook::Color4F(1, 0, 0, 1));
    lone->setPosition(480, 320);
    show(lone);
    EXPECT_EQ(0, ink(480, 300, 100, 40, isRed).count); // not enabled
    lone->setDebugDrawEnabled(true);
    frame();
    const rooktest::Ink rack = ink(400, 280, 260, 80, isRed);
    // The rack is a kite with diagonals of 100 and 40, an area of 2000 pixels. Half of that is
    // asked for, and the bounds allow a pixel at the edges, as the exact edge pixels depend on
    // rasterization.
    EXPECT_GT(rack.count, 1000);
    EXPECT_GE(rack.minX, 479);
    EXPECT_LE(rack.maxX, 580);
    EXPECT_GE(rack.minY, 299);
    EXPECT_LE(rack.maxY, 340);
    EXPECT_TRUE(isRed(pixel(520, 320)));

    // A skeleton batches the racks of its bones (four corners each) under its own mark.
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(200, 200);
    skeleton->setDebugDrawEnabled(true);
    skeleton->setDebugDrawColor(rook::Color4F(0, 0, 1, 1));
    BoneNode* a = BoneNode::create(60);
    a->setPosition(100, 0);
    a->setDebugDrawColor(rook::Color4F(0, 1, 0, 1));
    BoneNode* a1 = BoneNode::create(60);
    a1->setPosition(0, 100);
    a1->setDebugDrawColor(rook::Color4F(0, 1, 0, 1));
    a->addChild(a1);
    skeleton->addChild(a);
    show(skeleton);
    // Two bones with four corners each; the skeleton's own mark is not part of this count.
    EXPECT_EQ(8, skeleton->getBatchedVertexCount());
    // The racks start at (300, 200) and (300, 300), the skeleton's position plus those of the
    // bones. Each covers about 60 * 20 / 2 = 600 pixels, well above the limit.
    EXPECT_GT(ink(300, 190, 60, 20, isGreen).count, 200);
    EXPECT_GT(ink(300, 290, 60, 20, isGreen).count, 200);
    EXPECT_GT(ink(190, 190, 20, 20, isBlue).count, 20);
    a1->setVisible(false);
    // The batch is put together while drawing, so a frame has to pass before the count and the
    // pixels reflect the hidden bone.
    frame();
    EXPECT_EQ(4, skeleton->getBatchedVertexCount());
    EXPECT_EQ(0, ink(300, 290, 60, 20, isGreen).count);
}

TEST_F(Skeletons, TheTimelineNodeHoldsARootAndItsAnimation)
{
    rook::Node* parent = rook::Node::create();
    rook::Node* root = rook::Node::create();
    // The root starts out under another parent, to show that create detaches it there before
    // taking it as its own child.
    parent->addChild(root);
    ActionTimeline* action = ActionTimeline::create();
    ActionTimelineNode* node = ActionTimelineNode::create(root, action);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(node, root->getParent());
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(root, node->getRoot());
    EXPECT_EQ(action, node->getActionTimeline());
    rook::Node* other = rook::Node::create();
    node->setRoot(other);
    EXPECT_EQ(other, node->getRoot());
    // Unlike create, setRoot does not make the new root a child of the node.
    EXPECT_EQ(nullptr, other->getParent());
    // Null for both the root and the animation still gives a usable node, just without children.
    ActionTimelineNode* empty = ActionTimelineNode::create(nullptr, nullptr);
    EXPECT_TRUE(empty->getChildren().empty());
    EXPECT_EQ(nullptr, empty->getRoot());
}
