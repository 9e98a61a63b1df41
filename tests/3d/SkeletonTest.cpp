// Bones, skeletons and mesh skins: the bone order built from records, pose blending (weights,
// the rotation sign rule, repeated writes), world matrices through the parents, and the matrix
// palette of a skin.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/3d/Bone3D.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/foundation/AutoreleasePool.h"

using namespace rook;

namespace {

NodeData* record(const std::string& id, std::vector<NodeData*> children = {}, Vec3 translation = Vec3())
{
    auto* node = new NodeData();
    node->id = id;
    node->children = std::move(children);
    Mat4::createTranslation(translation, &node->transform);
    return node;
}

class SkeletonTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
};

} // namespace

TEST_F(SkeletonTest, BonesFollowTheirDescendantsRootsInRecordOrder)
{
    NodeDatas records;
    records.skeleton.push_back(record("a", {record("b", {record("d")}), record("c")}, Vec3(0, 1, 0)));
    records.skeleton.push_back(record("e"));
    Skeleton3D* skeleton = Skeleton3D::create(records.skeleton);
    ASSERT_EQ(skeleton->getBoneCount(), 5);
    const char* order[] = {"d", "b", "c", "a", "e"};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(skeleton->getBoneByIndex(i)->getName(), order[i]);
    EXPECT_EQ(skeleton->getBoneByIndex(5), nullptr);
    ASSERT_EQ(skeleton->getRootCount(), 2);
    Bone3D* a = skeleton->getRootBone(0);
    EXPECT_EQ(a->getName(), "a");
    EXPECT_EQ(skeleton->getBoneIndex(a), 3);
    EXPECT_EQ(skeleton->getBoneByName("d")->getParentBone()->getName(), "b");
    EXPECT_EQ(skeleton->getBoneByName("missing"), nullptr);
    EXPECT_EQ(skeleton->getBoneIndex(Bone3D::create("x")), -1);

    // Rest poses become local poses; world matrices chain through the parents.
    skeleton->updateBoneMatrix();
    EXPECT_EQ(skeleton->getBoneByName("d")->getWorldMat().m[13], 1.0f);
    EXPECT_EQ(skeleton->getBoneByName("d")->getLocalPose(), Mat4::IDENTITY);

    // A bone added by hand is neither a root nor anybody's child.
    skeleton->addBone(Bone3D::create("loose"));
    EXPECT_EQ(skeleton->getBoneCount(), 6);
    EXPECT_EQ(skeleton->getRootCount(), 2);
    skeleton->removeAllBones();
    EXPECT_EQ(skeleton->getBoneCount(), 0);
    EXPECT_EQ(skeleton->getRootCount(), 0);
}

TEST_F(SkeletonTest, PosesBlendByWeight)
{
    const float zero[3] = {0, 0, 0};
    const float four[3] = {4, 0, 0};
    const float identity[4] = {0, 0, 0, 1};
    const float half[3] = {0.5f, 0.5f, 0.5f};
    const float two[3] = {2, 2, 2};
    int tagA = 0, tagB = 0, tagC = 0;

    struct Case {
        const char* what;
        std::function<void(Bone3D*)> write;
        Vec3 translation;
        Vec3 scale;
    };
    const Case cases[] = {
        {"weights 1 and 3", [&](Bone3D* b) {
             b->setAnimationPose(zero, identity, half, &tagA, 1);
             b->setAnimationPose(four, identity, two, &tagB, 3);
         }, Vec3(3, 0, 0), Vec3(1.625f, 1.625f, 1.625f)},
        {"one animation writing twice: the last write counts", [&](Bone3D* b) {
             b->setAnimationPose(four, identity, two, &tagA, 1);
             b->setAnimationPose(zero, nullptr, nullptr, &tagA, 1);
         }, Vec3(0, 0, 0), Vec3(2, 2, 2)},
        {"a single state is taken as it is", [&](Bone3D* b) { b->setAnimationPose(four, identity, half, &tagC, 0.25f); },
         Vec3(4, 0, 0), Vec3(0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        Bone3D* bone = Bone3D::create("b");
        c.write(bone);
        const Mat4& local = bone->getWorldMat();
        EXPECT_NEAR(local.m[12], c.translation.x, 1e-5) << c.what;
        EXPECT_NEAR(local.m[13], c.translation.y, 1e-5) << c.what;
        EXPECT_NEAR(local.m[0], c.scale.x, 1e-5) << c.what;
        EXPECT_NEAR(local.m[5], c.scale.y, 1e-5) << c.what;
    }
}

TEST_F(SkeletonTest, APoseIsTranslationTimesRotationTimesScale)
{
    // A turn about a slanted axis and a different scale on each axis, so that a scale applied to
    // the wrong column, or before the rotation, shows; from one animation and from two animations
    // giving the same values.
    const float t[3] = {1, -2, 3};
    const Quaternion turn(Vec3(1, 2, 3).getNormalized(), 0.7f);
    const float q[4] = {turn.x, turn.y, turn.z, turn.w};
    const float s[3] = {2, 3, 5};
    Mat4 expected;
    Mat4::createTranslation(Vec3(t[0], t[1], t[2]), &expected);
    expected.rotate(turn);
    expected.scale(Vec3(s[0], s[1], s[2]));
    int tags[2];
    for (int animations : {1, 2}) {
        Bone3D* bone = Bone3D::create("b");
        for (int i = 0; i < animations; ++i)
            bone->setAnimationPose(t, q, s, &tags[i], 1);
        const Mat4& pose = bone->getWorldMat();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(pose.m[k], expected.m[k], 1e-5) << animations << " animation(s), element " << k;
    }
}

TEST_F(SkeletonTest, EachRotationIsAddedOnTheSideOfTheSphereOfTheSumSoFar)
{
    // The first state is the identity, the second a quarter turn about z, the third the same
    // quarter turn with all signs flipped. The third points away from the sum so far and is added
    // as its opposite: the blend is the identity at weight 1 and the quarter turn at weight 2, not
    // the identity (the second and third cancelling).
    const float t[3] = {0, 0, 0};
    const float s[3] = {1, 1, 1};
    const float identity[4] = {0, 0, 0, 1};
    const float h = std::sqrt(0.5f);
    const float quarter[4] = {0, 0, h, h};
    const float flipped[4] = {0, 0, -h, -h};
    int tags[3];
    Bone3D* same = Bone3D::create("same");
    same->setAnimationPose(t, identity, s, &tags[0], 1);
    same->setAnimationPose(t, quarter, s, &tags[1], 2);
    const Mat4& expected = same->getWorldMat();
    ASSERT_GT(std::atan2(expected.m[1], expected.m[0]), 0.5f);
    Bone3D* bone = Bone3D::create("b");
    bone->setAnimationPose(t, identity, s, &tags[0], 1);
    bone->setAnimationPose(t, quarter, s, &tags[1], 1);
    bone->setAnimationPose(t, flipped, s, &tags[2], 1);
    const Mat4& m = bone->getWorldMat();
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(m.m[k], expected.m[k], 1e-5) << "element " << k;

    // Without states the local pose stays; the world matrix is recomputed from the parent.
    Bone3D* child = Bone3D::create("c");
    child->setParentBone(bone);
    bone->addChildBone(child);
    bone->addChildBone(child);
    EXPECT_EQ(bone->getChildBoneCount(), 1);
    const float up[3] = {0, 2, 0};
    bone->setAnimationPose(up, identity, s, &tags[0], 1);
    bone->setWorldMatDirty(true);
    bone->updateWorldMat();
    EXPECT_EQ(child->getWorldMat().m[13], 2.0f);
    EXPECT_EQ(child->getLocalPose(), Mat4::IDENTITY);
}

TEST_F(SkeletonTest, ATurnWrittenOnEitherSideOfTheSphereBlendsAsOneTurn)
{
    // q and -q are the same turn. Two animations keyed with one turn, the second written as -q,
    // blend to that turn at every weight; and a turn blended with another one written on the far
    // side gives the pose of the two written on the same side (the short way between them),
    // whichever animation comes first.
    const Vec3 axis = Vec3(1, 2, 3).getNormalized();
    const Quaternion turns[] = {
        Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI) / 2),   // a quarter turn
        Quaternion(axis, 2.1f),                                   // about a slanted axis
        Quaternion(1, 0, 0, 0),                                   // a half turn: w is 0
        Quaternion(Vec3(0, 1, 0), 5.2f),                          // w below 0
        Quaternion(Vec3(0, 1, 0), 0.05f),                         // near the identity
    };
    const float t[3] = {0, 0, 0};
    const float s[3] = {1, 1, 1};
    int tags[2];
    auto blend = [&](const Quaternion& a, float wa, const Quaternion& b, float wb) {
        const float qa[4] = {a.x, a.y, a.z, a.w};
        const float qb[4] = {b.x, b.y, b.z, b.w};
        Bone3D* bone = Bone3D::create("b");
        bone->setAnimationPose(t, qa, s, &tags[0], wa);
        bone->setAnimationPose(t, qb, s, &tags[1], wb);
        return bone->getWorldMat();
    };
    auto opposite = [](const Quaternion& q) { return Quaternion(-q.x, -q.y, -q.z, -q.w); };
    for (const Quaternion& q : turns) {
        Mat4 turn;
        Mat4::createRotation(q, &turn);
        for (float w : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
            for (bool flipFirst : {false, true}) {
                const Mat4 m = flipFirst ? blend(opposite(q), w, q, 1 - w) : blend(q, w, opposite(q), 1 - w);
                for (int k = 0; k < 16; ++k)
                    EXPECT_NEAR(m.m[k], turn.m[k], 1e-5)
                        << "turn (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") weight " << w
                        << (flipFirst ? " first flipped" : " second flipped") << ", element " << k;
            }
        }
        // The reference: both written on one side by hand.
        const Quaternion other(Vec3(1, 1, 1).getNormalized(), 0.6f);
        const Quaternion near = other.x * q.x + other.y * q.y + other.z * q.z + other.w * q.w < 0 ? opposite(q) : q;
        for (float w : {0.25f, 0.5f, 0.75f}) {
            const Mat4 expected = blend(other, w, near, 1 - w);
            const Mat4 far = blend(other, w, opposite(near), 1 - w);
            const Mat4 farFirst = blend(opposite(other), w, near, 1 - w);
            for (int k = 0; k < 16; ++k) {
                EXPECT_NEAR(far.m[k], expected.m[k], 1e-5) << "weight " << w << ", element " << k;
                EXPECT_NEAR(farFirst.m[k], expected.m[k], 1e-5) << "weight " << w << ", element " << k;
            }
        }
    }
}

TEST_F(SkeletonTest, SkinPaletteRowsAndPoses)
{
    NodeDatas records;
    records.skeleton.push_back(record("a", {record("b", {}, Vec3(0, 10, 0))}, Vec3(1, 2, 3)));
    Skeleton3D* skeleton = Skeleton3D::create(records.skeleton);
    skeleton->updateBoneMatrix();
    Mat4 pose;
    Mat4::createTranslation(0, -10, 0, &pose);
    // "ghost" is not in the skeleton: it keeps its position (identity rows), so that "b" stays
    // at blend index 2 with its own pose.
    MeshSkin* skin = MeshSkin::create(skeleton, {"a", "ghost", "b"}, {Mat4::IDENTITY, Mat4::IDENTITY, pose});
    ASSERT_EQ(skin->getBoneCount(), 3);
    EXPECT_EQ(skin->getMatrixPaletteSize(), 9);
    EXPECT_EQ(skin->getBoneByIndex(1), nullptr);
    const Vec4* palette = skin->getMatrixPalette();
    // Rows 0 to 2: the first three rows of a's world matrix (translation in w).
    EXPECT_EQ(palette[0], Vec4(1, 0, 0, 1));
    EXPECT_EQ(palette[1], Vec4(0, 1, 0, 2));
    EXPECT_EQ(palette[2], Vec4(0, 0, 1, 3));
    EXPECT_EQ(palette[4], Vec4(0, 1, 0, 0));
    // b: world translation (1, 12, 3) times its inverse bind pose (0, -10, 0).
    EXPECT_EQ(palette[6], Vec4(1, 0, 0, 1));
    EXPECT_EQ(palette[7], Vec4(0, 1, 0, 2));
    EXPECT_EQ(skin->getInvBindPose(skeleton->getBoneByName("b")), pose);
    EXPECT_EQ(skin->getInvBindPose(Bone3D::create("other")), Mat4::IDENTITY);

    // Fewer poses than names: the rest take the identity.
    MeshSkin* shortPoses = MeshSkin::create(skeleton, {"a", "b"}, {});
    EXPECT_EQ(shortPoses->getInvBindPose(skeleton->getBoneByName("b")), Mat4::IDENTITY);
    EXPECT_EQ(shortPoses->getMatrixPalette()[4], Vec4(0, 1, 0, 12));
}

TEST_F(SkeletonTest, BoneMatricesFollowTheParentsTheBonesHave)
{
    // "c" is listed before "b" under "a"; a script then makes "b" the parent of "c". Each update
    // must give "c" the world matrix of "b" of the same frame, the pose "b" has just been given.
    NodeDatas records;
    records.skeleton.push_back(record("a", {record("c"), record("b", {}, Vec3(0, 10, 0))}, Vec3(1, 0, 0)));
    Skeleton3D* skeleton = Skeleton3D::create(records.skeleton);
    Bone3D* b = skeleton->getBoneByName("b");
    Bone3D* c = skeleton->getBoneByName("c");
    skeleton->updateBoneMatrix();
    EXPECT_EQ(c->getWorldMat().m[12], 1.0f);
    EXPECT_EQ(c->getWorldMat().m[13], 0.0f);

    const float identity[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    int tag = 0;
    c->setParentBone(b);
    for (float y : {20.0f, 30.0f}) {
        const float up[3] = {0, y, 0};
        b->setAnimationPose(up, identity, one, &tag, 1);
        skeleton->updateBoneMatrix();
        EXPECT_EQ(b->getWorldMat().m[13], y);
        EXPECT_EQ(c->getWorldMat().m[12], 1.0f) << y;
        EXPECT_EQ(c->getWorldMat().m[13], y) << y;
    }
    // Put back under "a", "c" follows "a" alone again.
    c->setParentBone(skeleton->getBoneByName("a"));
    skeleton->updateBoneMatrix();
    EXPECT_EQ(c->getWorldMat().m[13], 0.0f);
}
