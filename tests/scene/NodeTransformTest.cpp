/*
 * Checks the matrices and positions that nodes and cameras compute against figures worked out by
 * hand. Table-driven tests give a fresh node to a setup function for each row, then compare the
 * result. Positive rotation turns clockwise with y pointing up, which decides the signs of the
 * expected values. Tests that visit a tree call visit directly with no renderer, so what they see
 * comes from the visit's own transform update and not from drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"

using namespace rook;

namespace {

// Compares within a tolerance because sines and cosines of quarter turns leave small rounding
// errors in float matrices.
void expectNear(const Vec2& got, const Vec2& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

void expectRect(const Rect& got, const Rect& want)
{
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3f);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3f);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3f);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3f);
}

Node* sized(float w, float h)
{
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

} // namespace

TEST(NodeTransform, BoundingBoxes)
{
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        // In the parent's space, for a node of 100 x 50.
        Rect expected;
    };
    const std::vector<Case> cases = {
        {"anchor centre, scale 2",
         [](Node* n) {
             // The scaled node is 200 x 100 and its centre sits at (200, 100), so its corner is at
             // (200 - 100, 100 - 50) = (100, 50).
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(200, 100);
             n->setScale(2);
         },
         Rect(100, 50, 200, 100)},
        {"ignoring the anchor puts the corner at the position",
         [](Node* n) {
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             // With the anchor still in use, the corner would be at (-50, -25).
             n->setIgnoreAnchorPointForPosition(true);
             n->setPosition(0, 0);
         },
         Rect(0, 0, 100, 50)},
        {"rotated a quarter turn clockwise",
         [](Node* n) {
             n->setPosition(10, 20);
             // A clockwise quarter turn sends (x, y) to (y, -x). The width of 100 then runs down
             // from y = 20 to -80, and the height of 50 runs right from x = 10 to 60.
             n->setRotation(90);
         },
         Rect(10, -80, 50, 100)},
        {"scaled per axis, anchor at the top right",
         [](Node* n) {
             n->setAnchorPoint(Vec2(1, 1));
             // The size becomes 50 x 150. The top right corner stays at the origin, so the box
             // extends left and down from there.
             n->setScale(0.5f, 3);
         },
         Rect(-50, -150, 50, 150)},
        {"skewed along x by 45 degrees",
         [](Node* n) { n->setSkewX(45); },
         Rect(0, 0, 150, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = sized(100, 50);
        c.setup(n);
        expectRect(n->getBoundingBox(), c.expected);
    }
}

TEST(NodeTransform, NestedRotatedAndScaledNodesToWorldAndBack)
{
    Node* root = Node::create();
    root->setPosition(100, 100);
    // From here a point (x, y) in the root lands at (100 + y, 100 - x) in the world. The child's
    // origin (10, 0) therefore goes to (100, 90).
    root->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setScale(2);
    root->addChild(child);
    Node* grandChild = Node::create();
    grandChild->setPosition(1, 0);
    grandChild->setRotation(-90);
    child->addChild(grandChild);

    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 90));
    // One unit in the child is two in the root: 10 + 2 x 1 = 12, and 100 - 12 = 88.
    expectNear(child->convertToWorldSpace(Vec2(1, 0)), Vec2(100, 88));
    expectNear(grandChild->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 88));
    // The grandchild turned back: its x axis is the world's again, twice as long.
    expectNear(grandChild->convertToWorldSpace(Vec2(1, 0)), Vec2(102, 88));
    expectNear(grandChild->convertToNodeSpace(Vec2(102, 88)), Vec2(1, 0));

    // The affine forms agree with the matrices.
    const AffineTransform affine = grandChild->getNodeToWorldAffineTransform();
    expectNear(PointApplyAffineTransform(Vec2(3, 4), affine), grandChild->convertToWorldSpace(Vec2(3, 4)));
    expectNear(PointApplyAffineTransform(Vec2(102, 88), grandChild->getWorldToNodeAffineTransform()), Vec2(1, 0));
    // Given an ancestor, the product stops in that ancestor's space and leaves out the root's own
    // position and rotation. The grandchild's origin is then 10 + 2 x 1 = 12 along x.
    const Mat4 upToRoot = grandChild->getNodeToParentTransform(root);
    Vec3 p(0, 0, 0);
    upToRoot.transformPoint(&p);
    EXPECT_NEAR(p.x, 12, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);

    // Moving the root moves the whole subtree.
    root->setPosition(0, 0);
    // The world position was already asked for above, so a stale result would still give (100,
    // 88). With the root at the origin, (12, 0) turns to (0, -12).
    expectNear(grandChild->convertToWorldSpace(Vec2(0, 0)), Vec2(0, -12));
}

TEST(NodeTransform, SettersCompareBeforeStoring)
{
    Node* n = Node::create();
    n->setRotation(30);
    n->setRotationSkewY(45);
    n->setRotation(30); // only the x angle is compared: nothing changes
    EXPECT_EQ(n->getRotationSkewX(), 30);
    // The repeated setRotation leaves the 45 in place, so it cannot be used to bring unequal
    // angles together while the x angle already matches.
    EXPECT_EQ(n->getRotationSkewY(), 45);

    n->setScale(2, 3);
    // With unequal axes getScale reports the x scale, and the two-argument setter leaves z at 1.
    EXPECT_EQ(n->getScale(), 2);
    EXPECT_EQ(n->getScaleZ(), 1);

    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The sum rounds to the float just above 0.5, about 6e-8 away, so the argument really differs,
    // yet the anchor must still read as 0.5.
    n->setAnchorPoint(Vec2(0.5f + 5e-8f, 0.5f));
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(n->getAnchorPointInPoints(), Vec2(5, 5));

    n->setRotation3D(Vec3(10, 20, 30));
    const Vec3 r = n->getRotation3D();
    // Feeding the quaternion back converts the angles there and back, which may cost some rounding
    // but must not change the rotation.
    n->setRotationQuat(n->getRotationQuat());
    EXPECT_NEAR(n->getRotation3D().x, r.x, 1e-3f);
    EXPECT_NEAR(n->getRotation3D().y, r.y, 1e-3f);
    EXPECT_NEAR(n->getRotation3D().z, r.z, 1e-3f);
}

TEST(NodeTransform, AdditionalTransformComesAndGoes)
{
    Node* n = Node::create();
    n->setPosition(5, 6);
    const Mat4 before = n->getNodeToParentTransform();
    Mat4 shift;
    Mat4::createTranslation(100, 0, 0, &shift);
    n->setAdditionalTransform(&shift);
    // Matrices are stored by column, so element 12 is the x translation: 5 from the position plus
    // 100 from the extra shift.
    EXPECT_NEAR(n->getNodeToParentTransform().m[12], 105, 1e-4f);
    EXPECT_NEAR(n->convertToWorldSpace(Vec2(0, 0)).x, 105, 1e-4f);
    n->setAdditionalTransform(nullptr);
    // Compared exactly: removing the extra transform must give back the earlier matrix with
    // nothing of the shift left in it.
    EXPECT_EQ(n->getNodeToParentTransform(), before);
}

TEST(NodeTransform, NormalizedPositionFollowsTheParentAtEachVisit)
{
    Node* parent = sized(200, 100);
    Node* child = Node::create();
    parent->addChild(child);
    child->setPositionNormalized(Vec2(0.5f, 0.5f));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));
    // The fraction is turned into a position during a visit, so the new size shows only after the
    // next one: 0.5 x 400 = 200.
    parent->setContentSize(Size(400, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(child->getPosition(), Vec2(200, 50));
    child->setPosition(1, 1); // a plain position ends the normalized one
    parent->setContentSize(Size(10, 10));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // Were the fraction still in force, the 10 x 10 parent would have put the child at (5, 5).
    EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

TEST(NodeTransform, VisitRecomputesOnlyWhatMoved)
{
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a);
    root->addChild(b);
    a->setPosition(1, 0);
    b->setPosition(2, 0);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(b->getModelViewTransform().m[12], 2);

    // A transform set by hand on b sticks until something marks it dirty; moving a does not
    // touch b's model-view matrix.
    Mat4 manual;
    Mat4::createTranslation(50, 0, 0, &manual);
    b->setNodeToParentTransform(manual);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(b->getModelViewTransform().m[12], 50);
    a->setPosition(3, 0);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(a->getModelViewTransform().m[12], 3);
    // Recomputing b from its position would give 2, so 50 shows that its hand-set matrix was left
    // alone.
    EXPECT_EQ(b->getModelViewTransform().m[12], 50);
    root->setPosition(10, 0);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    // A moved parent changes the model-view matrix of its children but not their own matrices: 10
    // from the root plus the 50 set by hand.
    EXPECT_EQ(b->getModelViewTransform().m[12], 60);
}

TEST(NodeTransform, UnrotatedNodesScaleAboutTheAnchorThenTranslate)
{
    // Values exact in binary, so every entry is compared exactly; the zeros off the diagonal
    // of a negatively scaled column are negative zeros, as scaling an identity column makes.
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        float diagonal[3];
        float translation[3];
        bool negativeColumn; // column 0 scaled by a negative factor
    };
    const std::vector<Case> cases = {
        {"position alone", [](Node* n) { n->setPosition(10, 20); }, {1, 1, 1}, {10, 20, 0}, false},
        {"scaled about the centre",
         [](Node* n) {
             // The anchor of the 8 x 4 node is (4, 2). Scaling about it gives a translation of (10
             // - 4 x 2, 20 - 2 x 3) = (2, 14).
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(10, 20);
             n->setScale(2, 3);
         },
         {2, 3, 1},
         {2, 14, 0},
         false},
        {"mirrored, the corner at the position",
         [](Node* n) {
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             // The corner is placed at the position, but scaling still turns about the anchor: x
             // is 10 + 4 + 4 = 18 once mirrored, and y stays 20.
             n->setIgnoreAnchorPointForPosition(true);
             n->setPosition(10, 20);
             n->setScaleX(-1);
         },
         {-1, 1, 1},
         {18, 20, 0},
         true},
        {"depth and its scale",
         [](Node* n) {
             n->setPosition3D(Vec3(1, 2, 3));
             n->setScaleZ(4);
         },
         {1, 1, 4},
         {1, 2, 3},
         false},
        {"rotated and turned back",
         [](Node* n) {
             n->setPosition(5, 6);
             n->setRotation(30);
             // Asking for the matrix here makes the node build the rotated one, so turning back to
             // 0 must also clear the entries that the rotation filled.
             n->getNodeToParentTransform();
             n->setRotation(0);
         },
         {1, 1, 1},
         {5, 6, 0},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = sized(8, 4);
        c.setup(n);
        const Mat4& m = n->getNodeToParentTransform();
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row) {
                const float v = m.m[col * 4 + row];
                if (row == col) {
                    EXPECT_EQ(v, c.diagonal[col]) << col << "," << row;
                } else {
                    EXPECT_EQ(v, 0.f) << col << "," << row;
                    // Negative zero equals zero in a comparison, so the sign bit has to be checked
                    // separately.
                    EXPECT_EQ(std::signbit(v), c.negativeColumn && col == 0 && row < 3) << col << "," << row;
                }
            }
        EXPECT_EQ(m.m[12], c.translation[0]);
        EXPECT_EQ(m.m[13], c.translation[1]);
        EXPECT_EQ(m.m[14], c.translation[2]);
        EXPECT_EQ(m.m[15], 1.f);

        // Under a moved parent the model-view matrix is the product; at the identity, the
        // node's own matrix.
        Node* parent = Node::create();
        parent->setPosition(100, 0);
        parent->setScale(0.5f);
        parent->addChild(n);
        parent->visit(nullptr, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        EXPECT_EQ(parent->getModelViewTransform(), parent->getNodeToParentTransform());
        // The parent's matrix comes on the left. In the first row, x = 10 becomes 100 + 0.5 x 10 =
        // 105.
        EXPECT_EQ(n->getModelViewTransform(), parent->getNodeToParentTransform() * m);
    }
}

TEST(NodeTransform, ScreenPointHitTestRefusesEmptyInput)
{
    Camera* camera = Camera::createOrthographic(64, 64, -1024, 1024);
    EXPECT_FALSE(isScreenPointInRect(Vec2(1, 1), nullptr, Mat4::IDENTITY, Rect(0, 0, 10, 10), nullptr));
    // The camera is present this time, so the zero width alone must cause the refusal.
    EXPECT_FALSE(isScreenPointInRect(Vec2(1, 1), camera, Mat4::IDENTITY, Rect(0, 0, 0, 10), nullptr));
}

TEST(CameraMath, OrthographicUnprojectAndLookAt)
{
    Camera* camera = Camera::createOrthographic(960, 640, -1024, 1024);
    Vec3 src(480, 320, 0);
    Vec3 world;
    camera->unprojectGL(Size(960, 640), &src, &world);
    EXPECT_NEAR(world.x, 480, 1e-2f);
    EXPECT_NEAR(world.y, 320, 1e-2f);
    camera->unproject(Size(960, 640), &src, &world); // origin at the top: the same centre
    EXPECT_NEAR(world.y, 320, 1e-2f);
    // The centre reads the same from either end. A point on the top edge tells the two conventions
    // apart: y = 0 from the top is 640 from the bottom.
    Vec3 top(480, 0, 0);
    camera->unproject(Size(960, 640), &top, &world);
    EXPECT_NEAR(world.y, 640, 1e-2f);

    Camera* looking = Camera::createPerspective(60, 1.5f, 1, 1000);
    looking->setPosition3D(Vec3(0, 0, 10));
    looking->lookAt(Vec3(0, 0, -5), Vec3(0, 1, 0));
    const Quaternion q = looking->getRotationQuat();
    EXPECT_NEAR(q.x, 0, 1e-5f);
    EXPECT_NEAR(q.y, 0, 1e-5f);
    EXPECT_NEAR(q.z, 0, 1e-5f);
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1. Looking along
    // negative z is the camera's unrotated direction.
    EXPECT_NEAR(std::fabs(q.w), 1, 1e-5f);

    Mat4 at;
    Mat4::createTranslation(0, 0, -40, &at);
    // Depth grows in front of the camera: from z = 10 to z = -40 is 50.
    EXPECT_NEAR(looking->getDepthInView(at), 50, 1e-3f);
}
