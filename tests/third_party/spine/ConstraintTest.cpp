// Constraints posing bones, against poses worked out by hand: IK of one and two bones, transform
// constraints in their four kinds, path constraints in their modes, the order constraints are
// applied in, and constraints and bones that only a skin brings.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/SpineModel.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

std::shared_ptr<spine::SkeletonData> read(const SpineModel& model)
{
    spine::SkeletonJson json(nullptr);
    auto data = json.readSkeletonData(model.json());
    EXPECT_TRUE(data) << json.getError();
    return data;
}

float angleBetween(float a, float b) { return std::remainder(a - b, 360.0f); }

// Where a bone's tip lies: its length along its world x axis.
void tip(const spine::Bone& bone, float* x, float* y)
{
    bone.localToWorld(bone.data.length, 0, x, y);
}

// A bone's expected world pose: origin, x axis direction and length (NAN: not checked).
struct Expected {
    float x, y, rotation, scaleX;
};

void expectPose(const spine::Bone& bone, const Expected& e, const std::string& where)
{
    EXPECT_NEAR(bone.worldX, e.x, 1e-3) << where << ": " << bone.data.name << " x";
    EXPECT_NEAR(bone.worldY, e.y, 1e-3) << where << ": " << bone.data.name << " y";
    if (!std::isnan(e.rotation)) {
        EXPECT_NEAR(angleBetween(bone.getWorldRotationX(), e.rotation), 0, 1e-2) << where << ": " << bone.data.name << " rotation";
    }
    if (!std::isnan(e.scaleX)) {
        EXPECT_NEAR(bone.getWorldScaleX(), e.scaleX, 1e-3) << where << ": " << bone.data.name << " scale";
    }
}

} // namespace

TEST(SpineConstraint, IkOfOneBoneTurnsItAndMayScaleItToReach)
{
    struct Case {
        const char* what;
        float targetX, targetY, mix;
        bool compress, stretch, uniform;
        float rotation, scaleX, scaleY;
    } cases[] = {
        {"up", 0, 10, 1, false, false, false, 90, 1, 1},
        {"half way up", 0, 10, 0.5f, false, false, false, 45, 1, 1},
        {"behind", -10, 0, 1, false, false, false, 180, 1, 1},
        {"too far", 0, 20, 1, false, false, false, 90, 1, 1},
        {"too far, stretching", 0, 20, 1, false, true, false, 90, 2, 1},
        {"too far, stretching half", 0, 20, 0.5f, false, true, false, 45, 1.5f, 1},
        {"too far, stretching uniformly", 0, 20, 1, false, true, true, 90, 2, 2},
        {"too near, stretching", 0, 5, 1, false, true, false, 90, 1, 1},
        {"too near, compressing", 0, 5, 1, true, false, false, 90, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("root");
        model.addBone("arm", "root").length = 10;
        SpineModel::Bone& target = model.addBone("target", "root");
        target.x = c.targetX;
        target.y = c.targetY;
        SpineModel::Ik ik;
        ik.name = "reach";
        ik.bones = {"arm"};
        ik.target = "target";
        ik.mix = c.mix;
        ik.compress = c.compress;
        ik.stretch = c.stretch;
        ik.uniform = c.uniform;
        model.ik.push_back(ik);
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        const spine::Bone& arm = *skeleton.findBone("arm");
        EXPECT_NEAR(angleBetween(arm.getWorldRotationX(), c.rotation), 0, 1e-3) << c.what;
        EXPECT_NEAR(arm.getWorldScaleX(), c.scaleX, 1e-4) << c.what;
        EXPECT_NEAR(arm.getWorldScaleY(), c.scaleY, 1e-4) << c.what;
    }
}

TEST(SpineConstraint, IkOfTwoBonesBendsTheJointToReach)
{
    // Upper and lower arm of 10 each, straight along x from the origin.
    struct Case {
        const char* what;
        float targetX, targetY, mix, softness;
        bool bendPositive, stretch;
        Expected upper, lower;
        float tipX, tipY;
    } cases[] = {
        // The elbow at (10, 0) bending up to the target, or at (0, 10) bending the other way.
        {"bend positive", 10, 10, 1, 0, true, false, {0, 0, 0, 1}, {10, 0, 90, 1}, 10, 10},
        {"bend negative", 10, 10, 1, 0, false, false, {0, 0, 90, 1}, {0, 10, 0, 1}, 10, 10},
        // Out of reach: straight toward it, the upper bone stretched when asked (the lower one
        // inherits its scale).
        {"out of reach", 0, 30, 1, 0, true, false, {0, 0, 90, 1}, {0, 10, 90, 1}, 0, 20},
        {"out of reach, stretching", 30, 0, 1, 0, true, true, {0, 0, 0, 1.5f}, {15, 0, 0, 1.5f}, 30, 0},
        // Half mixed: each bone turns half of its way.
        {"half", 10, 10, 0.5f, 0, false, false, {0, 0, 45, 1}, {7.0711f, 7.0711f, 0, 1}, 17.0711f, 7.0711f},
        // Softness 5 draws a target 2 short of full reach to 17.55 (18 less 18 x 0.025).
        {"soft", 18, 0, 1, 5, true, false, {0, 0, NAN, 1}, {NAN, NAN, NAN, 1}, 17.55f, 0},
    };
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("root");
        model.addBone("upper", "root").length = 10;
        SpineModel::Bone& lower = model.addBone("lower", "upper");
        lower.x = 10;
        lower.length = 10;
        SpineModel::Bone& target = model.addBone("target", "root");
        target.x = c.targetX;
        target.y = c.targetY;
        SpineModel::Ik ik;
        ik.name = "reach";
        ik.bones = {"upper", "lower"};
        ik.target = "target";
        ik.mix = c.mix;
        ik.softness = c.softness;
        ik.bendPositive = c.bendPositive;
        ik.stretch = c.stretch;
        model.ik.push_back(ik);
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        expectPose(*skeleton.findBone("upper"), c.upper, c.what);
        const spine::Bone& lowerBone = *skeleton.findBone("lower");
        if (!std::isnan(c.lower.x))
            expectPose(lowerBone, c.lower, c.what);
        float x, y;
        tip(lowerBone, &x, &y);
        EXPECT_NEAR(x, c.tipX, 2e-3) << c.what << ": tip";
        EXPECT_NEAR(y, c.tipY, 2e-3) << c.what << ": tip";
    }
}

TEST(SpineConstraint, TransformConstraintsInWorldAndLocalSpaceAbsoluteAndRelative)
{
    // The constrained bone sits on a parent turned 90 degrees, at its origin, turned 10 of its
    // own; the target (on the root) is at (10, 5), turned 30 and twice as long along x.
    struct Case {
        const char* what;
        bool local, relative;
        float rotateMix, translateMix, scaleMix, offsetRotation, offsetX;
        Expected bone;
    } cases[] = {
        {"world", false, false, 1, 1, 1, 0, 0, {10, 5, 30, 2}},
        {"world, half", false, false, 0.5f, 0.5f, 0.5f, 0, 0, {5, 2.5f, 65, 1.5f}}, // 100 half way to 30
        {"world, offsets", false, false, 1, 1, 0, 10, 1, {10 + 2 * 0.8660254f, 6, 40, 1}},
        {"world, relative", false, true, 1, 0, 1, 0, 0, {0, 0, 130, 2}},
        // Local: the bone's local pose takes the target's, under its own parent.
        {"local", true, false, 1, 1, 1, 0, 0, {-5, 10, 120, 2}},
        // Half a turn from the bone's rotation to the target's (30 + 160 from 10) is taken
        // clockwise: half mixed, the bone turns to -80 under its parent.
        {"local, half a turn half way", true, false, 0.5f, 0, 0, 160, 0, {0, 0, 10, 1}},
        {"local, relative", true, true, 1, 0, 0, 0, 0, {0, 0, 130, 1}},
        {"local, relative, translating", true, true, 0, 1, 0, 0, 0, {-5, 10, 100, 1}},
    };
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("root");
        model.addBone("parent", "root").rotation = 90;
        model.addBone("bone", "parent").rotation = 10;
        SpineModel::Bone& target = model.addBone("target", "root");
        target.x = 10;
        target.y = 5;
        target.rotation = 30;
        target.scaleX = 2;
        SpineModel::Transform t;
        t.name = "follow";
        t.bones = {"bone"};
        t.target = "target";
        t.local = c.local;
        t.relative = c.relative;
        t.rotateMix = c.rotateMix;
        t.translateMix = c.translateMix;
        t.scaleMix = c.scaleMix;
        t.shearMix = 0;
        t.rotation = c.offsetRotation;
        t.x = c.offsetX;
        model.transform.push_back(t);
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        expectPose(*skeleton.findBone("bone"), c.bone, c.what);
    }
}

TEST(SpineConstraint, TransformConstraintShearTakesTheAngleBetweenTheTargetsAxes)
{
    SpineModel model;
    model.addBone("root");
    model.addBone("bone", "root");
    SpineModel::Bone& target = model.addBone("target", "root");
    target.rotation = 30;
    target.shearY = 20;
    SpineModel::Transform t;
    t.name = "shear";
    t.bones = {"bone"};
    t.target = "target";
    t.rotateMix = t.translateMix = t.scaleMix = 0;
    model.transform.push_back(t);
    spine::Skeleton skeleton(read(model));
    skeleton.updateWorldTransform();
    const spine::Bone& bone = *skeleton.findBone("bone");
    EXPECT_NEAR(angleBetween(bone.getWorldRotationX(), 0), 0, 1e-3);
    EXPECT_NEAR(angleBetween(bone.getWorldRotationY(), 110), 0, 1e-3) << "90 + the target's 20";
}

namespace {

// Two bones of length 10 on a path from (0, 0) to (30, 0) in the direction `degrees`, its
// handles a third of the way along (even speed), or both at the start (x = 30 t^3).
SpineModel pathRig(float degrees, bool evenHandles)
{
    SpineModel model;
    model.addBone("root");
    model.addBone("first", "root").length = 10;
    model.addBone("second", "first").length = 10;
    model.bones[2].x = 10;
    model.addSlot("rail", "root", "line");
    SpineModel::Attachment& line = model.addAttachment("default", "rail", "line", "path");
    const float cosine = std::cos(degrees * static_cast<float>(M_PI) / 180), sine = std::sin(degrees * static_cast<float>(M_PI) / 180);
    const float along[6] = {-10, 0, evenHandles ? 10.0f : 0.0f, evenHandles ? 20.0f : 0.0f, 30, 40};
    for (float d : along) {
        line.vertices.push_back(d * cosine);
        line.vertices.push_back(d * sine);
    }
    line.vertexCount = 6;
    line.lengths = {30, 30};
    SpineModel::Path path;
    path.name = "follow";
    path.bones = {"first", "second"};
    path.target = "rail";
    model.path.push_back(path);
    return model;
}

} // namespace

TEST(SpineConstraint, PathConstraintsPlaceBonesAlongThePath)
{
    struct Case {
        const char* what;
        float direction;
        std::function<void(SpineModel::Path&, SpineModel::Attachment&)> set;
        Expected first, second;
    } cases[] = {
        {"start", 0, [](SpineModel::Path&, SpineModel::Attachment&) {}, {0, 0, 0, 1}, {10, 0, 0, 1}},
        {"half way", 0, [](SpineModel::Path& p, SpineModel::Attachment&) { p.position = 0.5f; }, {15, 0, 0, 1}, {25, 0, 0, 1}},
        {"fixed position",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.positionMode = "fixed";
             p.position = 5;
         },
         {5, 0, 0, 1},
         {15, 0, 0, 1}},
        {"past the end",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.positionMode = "fixed";
             p.position = 25;
         },
         {25, 0, 0, 1},
         {35, 0, 0, 1}},
        {"spacing added to the length", 0, [](SpineModel::Path& p, SpineModel::Attachment&) { p.spacing = 2; }, {0, 0, 0, 1}, {12, 0, 0, 1}},
        {"fixed spacing",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.spacingMode = "fixed";
             p.spacing = 7;
         },
         {0, 0, 0, 1},
         {7, 0, 0, 1}},
        {"percent spacing",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.spacingMode = "percent";
             p.spacing = 0.5f;
         },
         {0, 0, 0, 1},
         {15, 0, 0, 1}},
        {"half translated",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.positionMode = "fixed";
             p.position = 10;
             p.translateMix = 0.5f;
         },
         {5, 0, 0, 1},
         {15, 0, 0, 1}},
        {"turned along it", 45, [](SpineModel::Path&, SpineModel::Attachment&) {}, {0, 0, 45, 1}, {7.0711f, 7.0711f, 45, 1}},
        {"turned half", 45, [](SpineModel::Path& p, SpineModel::Attachment&) { p.rotateMix = 0.5f; }, {0, 0, 22.5f, 1}, {7.0711f, 7.0711f, 22.5f, 1}},
        {"chain", 45, [](SpineModel::Path& p, SpineModel::Attachment&) { p.rotateMode = "chain"; }, {0, 0, 45, 1}, {7.0711f, 7.0711f, 45, 1}},
        // Chain scale stretches each bone to the next one's place.
        {"chain scale",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment&) {
             p.rotateMode = "chainScale";
             p.spacingMode = "fixed";
             p.spacing = 15;
         },
         {0, 0, 0, 1.5f},
         {15, 0, 0, 1.5f}},
        // By the setup lengths a curve's middle is its parameter's: 30 x 0.5^3 with both handles
        // at the start; at constant speed it is half its length.
        {"setup lengths",
         0,
         [](SpineModel::Path& p, SpineModel::Attachment& a) {
             p.position = 0.5f;
             a.constantSpeed = false;
             a.vertices[4] = a.vertices[6] = 0;
         },
         {3.75f, 0, 0, 1},
         {NAN, 0, NAN, NAN}},
        {"offset rotation", 0, [](SpineModel::Path& p, SpineModel::Attachment&) { p.rotation = 30; }, {0, 0, 30, 1}, {10, 0, 30, 1}},
    };
    for (const Case& c : cases) {
        SpineModel model = pathRig(c.direction, true);
        c.set(model.path[0], model.skins[0].attachments[0]);
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        expectPose(*skeleton.findBone("first"), c.first, c.what);
        if (!std::isnan(c.second.x))
            expectPose(*skeleton.findBone("second"), c.second, c.what);
    }

    // At constant speed, positions are measured along the posed curve: its middle, near enough.
    SpineModel model = pathRig(0, false);
    model.path[0].position = 0.5f;
    spine::Skeleton skeleton(read(model));
    skeleton.updateWorldTransform();
    EXPECT_NEAR(skeleton.findBone("first")->worldX, 15, 0.5);
}

TEST(SpineConstraint, ConstraintsApplyInTheirOrder)
{
    // A transform constraint moves the target to (0, 10); the IK aims at the target before or
    // after that.
    struct Case {
        int ikOrder, transformOrder;
        float armRotation;
    } cases[] = {{1, 0, 90}, {0, 1, 0}};
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("root");
        model.addBone("arm", "root").length = 10;
        model.addBone("target", "root").x = 10;
        SpineModel::Bone& mark = model.addBone("mark", "root");
        mark.y = 10;
        SpineModel::Ik ik;
        ik.name = "aim";
        ik.order = c.ikOrder;
        ik.bones = {"arm"};
        ik.target = "target";
        model.ik.push_back(ik);
        SpineModel::Transform t;
        t.name = "move";
        t.order = c.transformOrder;
        t.bones = {"target"};
        t.target = "mark";
        t.rotateMix = t.scaleMix = t.shearMix = 0;
        model.transform.push_back(t);
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        EXPECT_NEAR(skeleton.findBone("target")->worldY, 10, 1e-4);
        EXPECT_NEAR(angleBetween(skeleton.findBone("arm")->getWorldRotationX(), c.armRotation), 0, 1e-3) << c.ikOrder;
    }
}

TEST(SpineConstraint, BonesAndConstraintsOfASkinActOnlyWhileItIsShown)
{
    SpineModel model;
    model.addBone("root");
    model.addBone("arm", "root").length = 10;
    SpineModel::Bone& cape = model.addBone("cape", "root");
    cape.x = 5;
    cape.skin = true;
    model.addBone("target", "root").y = 10;
    SpineModel::Ik ik;
    ik.name = "aim";
    ik.skin = true;
    ik.bones = {"arm"};
    ik.target = "target";
    model.ik.push_back(ik);
    SpineModel::Skin& caped = model.skin("caped");
    caped.bones = {"cape"};
    caped.ik = {"aim"};
    model.skin("plain");
    spine::Skeleton skeleton(read(model));
    spine::Bone& capeBone = *skeleton.findBone("cape");
    const spine::Bone& arm = *skeleton.findBone("arm");
    struct Case {
        const char* skin;
        bool active;
        float capeX, armRotation;
    } cases[] = {{"", false, 0, 0}, {"caped", true, 5, 90}, {"plain", false, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(skeleton.setSkin(c.skin));
        capeBone.worldX = 0;
        skeleton.updateWorldTransform();
        EXPECT_EQ(capeBone.active, c.active) << c.skin;
        EXPECT_EQ(skeleton.findIkConstraint("aim")->active, c.active) << c.skin;
        EXPECT_NEAR(capeBone.worldX, c.capeX, 1e-4) << c.skin;
        EXPECT_NEAR(angleBetween(arm.getWorldRotationX(), c.armRotation), 0, 1e-3) << c.skin;
    }
}
