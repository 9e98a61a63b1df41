// Bones' world transforms: shear, the skeleton's own position and scale, every way a bone takes
// its parent's transform, and the local pose worked out back from a world transform.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/SpineModel.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonJson.h"

using rooktest::SpineModel;

namespace {

// Builds the skeleton data by way of the model's JSON text, so the tests cover the reader as well
// as the bone arithmetic. EXPECT_TRUE reports the reader's error but does not end the test.
std::shared_ptr<spine::SkeletonData> read(const SpineModel& model)
{
    spine::SkeletonJson json(nullptr);
    auto data = json.readSkeletonData(model.json());
    EXPECT_TRUE(data) << json.getError();
    return data;
}

// Signed difference in degrees, brought into -180 to 180, so that equal directions compare equal
// whichever turn they are given in: -150 against 210 gives -360, which comes out as 0.
float angleBetween(float a, float b) { return std::remainder(a - b, 360.0f); }

} // namespace

// Each row checks one mode. The child's origin always goes through the parent's full transform, so
// (1, 0) lands at (0, 2) or (2, 0) in every mode; only the axes differ between modes.
TEST(SpineBone, TransformModesTakeWhatTheirNameSays)
{
    // The parent turned and scaled (or mirrored); the child 1 along its x axis, turned 30.
    struct Case {
        const char* mode;
        float parentRotation, parentScaleX, parentScaleY;
        float worldX, worldY;   // the child's origin
        // With the parent mirrored, the child's 30 and 120 become -30 and -120. Where the
        // reflection is dropped, the y axis is put back a quarter turn ahead of x: -30 + 90 = 60.
        float rotationX, rotationY; // the directions of its world axes
        float scaleX, scaleY;   // their lengths
    } cases[] = {
        {"normal", 90, 2, 2, 0, 2, 120, 210, 2, 2},
        {"onlyTranslation", 90, 2, 2, 0, 2, 30, 120, 1, 1},
        {"noRotationOrReflection", 90, 2, 2, 0, 2, 30, 120, 2, 2},
        {"noScale", 90, 2, 2, 0, 2, 120, 210, 1, 1},
        {"noScaleOrReflection", 90, 2, 2, 0, 2, 120, 210, 1, 1},
        // A parent mirrored along its y axis: its children's x axes turn the other way.
        {"normal", 0, 2, -2, 2, 0, -30, -120, 2, 2},
        {"onlyTranslation", 0, 2, -2, 2, 0, 30, 120, 1, 1},
        {"noRotationOrReflection", 0, 2, -2, 2, 0, 30, 120, 2, 2},
        {"noScale", 0, 2, -2, 2, 0, -30, -120, 1, 1}, // keeps the reflection
        {"noScaleOrReflection", 0, 2, -2, 2, 0, -30, 60, 1, 1},
    };
    for (const Case& c : cases) {
        SpineModel model;
        model.addBone("parent");
        model.bones[0].rotation = c.parentRotation;
        model.bones[0].scaleX = c.parentScaleX;
        model.bones[0].scaleY = c.parentScaleY;
        SpineModel::Bone& child = model.addBone("child", "parent");
        child.x = 1;
        child.rotation = 30;
        child.transform = c.mode;
        spine::Skeleton skeleton(read(model));
        skeleton.updateWorldTransform();
        const spine::Bone& bone = *skeleton.findBone("child");
        // Every mode appears twice in the table, so the parent's y scale is needed to tell which
        // row failed.
        const std::string where = std::string(c.mode) + " under a parent scaled " + std::to_string(c.parentScaleY);
        EXPECT_NEAR(bone.worldX, c.worldX, 1e-4) << where;
        EXPECT_NEAR(bone.worldY, c.worldY, 1e-4) << where;
        EXPECT_NEAR(angleBetween(bone.getWorldRotationX(), c.rotationX), 0, 1e-3) << where;
        EXPECT_NEAR(angleBetween(bone.getWorldRotationY(), c.rotationY), 0, 1e-3) << where;
        EXPECT_NEAR(bone.getWorldScaleX(), c.scaleX, 1e-4) << where;
        EXPECT_NEAR(bone.getWorldScaleY(), c.scaleY, 1e-4) << where;
    }
}

// Shear turns an axis without changing its length, so the world scales stay 1 and 2 in every case.
TEST(SpineBone, ShearTurnsEachAxisAndTheSkeletonPlacesAndMirrorsTheRoot)
{
    SpineModel model;
    SpineModel::Bone& root = model.addBone("root");
    root.x = 5;
    root.y = 1;
    root.rotation = 10;
    root.shearX = 20;
    root.shearY = 30;
    root.scaleY = 2;
    spine::Skeleton skeleton(read(model));
    // One skeleton serves all the cases: this reference stays on its root, whose world values are
    // computed anew by each updateWorldTransform.
    const spine::Bone& bone = *skeleton.getRootBone();
    struct Case {
        // The mirror flips the root's own offset before the skeleton's position is added, 100 - 5
        // = 95, and turns directions about the y axis: 180 - 30 = 150 and 180 - 130 = 50.
        float skeletonX, skeletonScaleX;
        float worldX, rotationX, rotationY;
    } cases[] = {
        {0, 1, 5, 30, 130},   // x axis at 10 + 20, y axis at 10 + 90 + 30
        {100, 1, 105, 30, 130},
        {100, -1, 95, 150, 50}, // mirrored left to right
    };
    for (const Case& c : cases) {
        skeleton.x = c.skeletonX;
        skeleton.scaleX = c.skeletonScaleX;
        skeleton.updateWorldTransform();
        EXPECT_NEAR(bone.worldX, c.worldX, 1e-4) << c.skeletonScaleX;
        EXPECT_NEAR(bone.worldY, 1, 1e-4) << c.skeletonScaleX;
        EXPECT_NEAR(angleBetween(bone.getWorldRotationX(), c.rotationX), 0, 1e-3) << c.skeletonScaleX;
        EXPECT_NEAR(angleBetween(bone.getWorldRotationY(), c.rotationY), 0, 1e-3) << c.skeletonScaleX;
        EXPECT_NEAR(bone.getWorldScaleX(), 1, 1e-4);
        EXPECT_NEAR(bone.getWorldScaleY(), 2, 1e-4);
    }
}

TEST(SpineBone, TheLocalPoseComesBackFromTheWorldTransform)
{
    SpineModel model;
    SpineModel::Bone& root = model.addBone("root");
    root.rotation = 70;
    // Uneven scale on a turned parent skews the child's world axes, so its local values cannot be
    // read straight off its world transform; the parent's has to be undone first.
    root.scaleX = 1.5f;
    root.x = -3;
    SpineModel::Bone& child = model.addBone("child", "root");
    child.x = 3;
    child.y = 4;
    child.rotation = 40;
    child.scaleX = 2;
    child.scaleY = 3;
    // Only shearY is set in this test: shearX turns the x axis just as rotation does, so a world
    // transform cannot tell the two apart.
    child.shearY = 15;
    SpineModel::Bone& mirrored = model.addBone("mirrored", "child");
    mirrored.rotation = -20;
    // A mirrored bone must come back with the minus sign on scaleY, not as a negative scaleX with
    // another rotation.
    mirrored.scaleY = -0.5f;
    mirrored.shearY = -10;
    spine::Skeleton skeleton(read(model));
    // Puts the root at world x 7 - 3 = 4, yet its local x must still come back as -3.
    skeleton.x = 7;
    skeleton.updateWorldTransform();
    for (const auto& bonePtr : skeleton.getBones()) {
        spine::Bone& bone = *bonePtr;
        bone.updateAppliedTransform();
        EXPECT_NEAR(bone.ax, bone.x, 1e-4) << bone.data.name;
        EXPECT_NEAR(bone.ay, bone.y, 1e-4) << bone.data.name;
        EXPECT_NEAR(angleBetween(bone.arotation, bone.rotation), 0, 1e-3) << bone.data.name;
        EXPECT_NEAR(bone.ascaleX, bone.scaleX, 1e-4) << bone.data.name;
        EXPECT_NEAR(bone.ascaleY, bone.scaleY, 1e-4) << bone.data.name;
        // Compared without angleBetween, so the shear must come back as the same number, not a
        // full turn away.
        EXPECT_NEAR(bone.ashearY, bone.shearY, 1e-3) << bone.data.name;
    }
    const spine::Bone& bone = *skeleton.findBone("child");
    float x, y, localX, localY;
    // The two coordinates differ in size and sign, so swapped axes or a lost sign would show after
    // the round trip.
    bone.localToWorld(2, -1, &x, &y);
    bone.worldToLocal(x, y, &localX, &localY);
    EXPECT_NEAR(localX, 2, 1e-4);
    EXPECT_NEAR(localY, -1, 1e-4);
}
