// Axis-aligned and oriented boxes, rays, planes and camera frusta as plain values: growing and
// merging, corner order, transforms, overlap, picking distances and culling.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/3d/AABB.h"
#include "rook/3d/Frustum.h"
#include "rook/3d/OBB.h"
#include "rook/3d/Plane.h"
#include "rook/3d/Ray.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/scene/Camera.h"

using namespace rook;

namespace {

void expectVec3(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

AABB box(float x0, float y0, float z0, float x1, float y1, float z1) { return AABB(Vec3(x0, y0, z0), Vec3(x1, y1, z1)); }

} // namespace

TEST(AABB, EmptyBoxIsNeutralForMergeAndGrowth)
{
    AABB empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty._min, Vec3(99999, 99999, 99999));
    EXPECT_EQ(empty._max, Vec3(-99999, -99999, -99999));

    AABB merged;
    merged.merge(box(-1, 2, 3, 4, 5, 6));
    EXPECT_EQ(merged._min, Vec3(-1, 2, 3));
    EXPECT_EQ(merged._max, Vec3(4, 5, 6));

    // One point: a box of zero size at that point, which is not empty.
    AABB point;
    const Vec3 p(7, -8, 9);
    point.updateMinMax(&p, 1);
    EXPECT_FALSE(point.isEmpty());
    EXPECT_EQ(point._min, p);
    EXPECT_EQ(point._max, p);

    // Growth does not reset, and no points change nothing.
    const Vec3 more[2] = {Vec3(0, 0, 0), Vec3(10, -10, 10)};
    point.updateMinMax(more, 2);
    EXPECT_EQ(point._min, Vec3(0, -10, 0));
    EXPECT_EQ(point._max, Vec3(10, 0, 10));
    point.updateMinMax(more, 0);
    EXPECT_EQ(point._max, Vec3(10, 0, 10));

    merged.merge(box(-5, 0, 0, 0, 9, 1));
    EXPECT_EQ(merged._min, Vec3(-5, 0, 0));
    EXPECT_EQ(merged._max, Vec3(4, 9, 6));
    EXPECT_EQ(merged.getCenter(), Vec3(-0.5f, 4.5f, 3));

    merged.reset();
    EXPECT_TRUE(merged.isEmpty());
}

TEST(AABB, BoundariesCountAsInsideAndTouchingAsOverlap)
{
    const AABB unit = box(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(unit.containPoint(Vec3(0, 0, 0)));
    EXPECT_TRUE(unit.containPoint(Vec3(1, 1, 1)));
    EXPECT_TRUE(unit.containPoint(Vec3(0.5f, 1, 0)));
    EXPECT_FALSE(unit.containPoint(Vec3(1.001f, 0.5f, 0.5f)));
    EXPECT_FALSE(unit.containPoint(Vec3(0.5f, 0.5f, -0.001f)));

    EXPECT_TRUE(unit.intersects(box(1, 0, 0, 2, 1, 1)));        // shares a face
    EXPECT_TRUE(unit.intersects(box(1, 1, 1, 2, 2, 2)));        // shares a corner
    EXPECT_TRUE(unit.intersects(box(0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f)));
    EXPECT_FALSE(unit.intersects(box(1.01f, 0, 0, 2, 1, 1)));
    EXPECT_FALSE(unit.intersects(box(0, 0, 2, 1, 1, 3)));
}

TEST(AABB, CornersComeInTheSharedOrder)
{
    Vec3 c[8];
    box(0, 0, 0, 1, 2, 3).getCorners(c);
    const Vec3 expected[8] = {Vec3(0, 2, 3), Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(1, 2, 3),
                              Vec3(1, 2, 0), Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], expected[i]) << "corner " << i;
}

TEST(AABB, TransformEnclosesTheMovedCorners)
{
    AABB unit = box(-1, -1, -1, 1, 1, 1);
    Mat4 rotation;
    Mat4::createRotationY(static_cast<float>(M_PI / 4), &rotation);
    unit.transform(rotation);
    const float r2 = std::sqrt(2.0f);
    expectVec3(unit._min, Vec3(-r2, -1, -r2));
    expectVec3(unit._max, Vec3(r2, 1, r2));

    AABB moved = box(0, 0, 0, 1, 2, 3);
    Mat4 m;
    Mat4::createTranslation(10, 0, -5, &m);
    Mat4 scale;
    Mat4::createScale(2, 1, 1, &scale);
    moved.transform(m * scale);
    expectVec3(moved._min, Vec3(10, 0, -5));
    expectVec3(moved._max, Vec3(12, 2, -2));
}

TEST(OBB, FromABoxMatchesItsCornersAndPoints)
{
    const AABB source = box(-1, 0, 2, 3, 4, 5);
    const OBB obb(source);
    Vec3 a[8], o[8];
    source.getCorners(a);
    obb.getCorners(o);
    for (int i = 0; i < 8; ++i)
        expectVec3(o[i], a[i]);

    EXPECT_TRUE(obb.containPoint(Vec3(3, 4, 5)));
    EXPECT_TRUE(obb.containPoint(Vec3(1, 2, 3.5f)));
    EXPECT_FALSE(obb.containPoint(Vec3(1, 2, 5.01f)));
    EXPECT_FALSE(obb.containPoint(Vec3(-1.01f, 2, 3)));

    const OBB zero;
    EXPECT_EQ(zero._center, Vec3::ZERO);
    EXPECT_EQ(zero._extents, Vec3::ZERO);
    EXPECT_EQ(zero._xAxis, Vec3::ZERO);
}

TEST(OBB, FittedToTheCornersOfABoxKeepsTheWorldAxes)
{
    // Sizes 2, 4, 6 centred at (1, 2, 3): the covariance is diagonal, so nothing rotates.
    Vec3 corners[8];
    box(0, 0, 0, 2, 4, 6).getCorners(corners);
    const OBB fitted(corners, 8);
    EXPECT_EQ(fitted._xAxis, Vec3(1, 0, 0));
    EXPECT_EQ(fitted._yAxis, Vec3(0, 1, 0));
    EXPECT_EQ(fitted._zAxis, Vec3(0, 0, 1));
    expectVec3(fitted._extents, Vec3(1, 2, 3));
    expectVec3(fitted._center, Vec3(1, 2, 3));

    // Points spread along a diagonal of the xy plane: the principal axis follows it.
    const Vec3 line[4] = {Vec3(0, 0, 0.1f), Vec3(1, 1, -0.1f), Vec3(2, 2, -0.1f), Vec3(3, 3, 0.1f)};
    const OBB diagonal(line, 4);
    const float s = 1.0f / std::sqrt(2.0f);
    const Vec3 axes[3] = {diagonal._xAxis, diagonal._yAxis, diagonal._zAxis};
    const Vec3* along = nullptr;
    for (const Vec3& axis : axes)
        if (std::fabs(std::fabs(axis.x) - s) < 1e-3f && std::fabs(std::fabs(axis.y) - s) < 1e-3f
            && axis.x * axis.y > 0)
            along = &axis;
    ASSERT_NE(along, nullptr);
    // Half the length of the line of points along it.
    const int k = static_cast<int>(along - axes);
    const float extents[3] = {diagonal._extents.x, diagonal._extents.y, diagonal._extents.z};
    EXPECT_NEAR(extents[k], 1.5f * std::sqrt(2.0f), 1e-4f);
    EXPECT_TRUE(diagonal.containPoint(Vec3(1.5f, 1.5f, 0)));
    EXPECT_FALSE(diagonal.containPoint(Vec3(3.2f, 3.2f, 0)));
    expectVec3(diagonal._center, Vec3(1.5f, 1.5f, 0), 1e-3f);

    const OBB none(nullptr, 3);
    EXPECT_EQ(none._extents, Vec3::ZERO);
}

TEST(OBB, OverlapBySeparatingAxes)
{
    const OBB a(box(-1, -1, -1, 1, 1, 1));
    EXPECT_TRUE(a.intersects(a));
    EXPECT_TRUE(a.intersects(OBB(box(1, -1, -1, 3, 1, 1))));   // faces touch
    EXPECT_FALSE(a.intersects(OBB(box(1.01f, -1, -1, 3.01f, 1, 1))));

    // Turned 45 degrees about z, a cube centred at x = c reaches back to x = c - 1.414: its
    // corner pokes into the other cube at c = 2.3 and stays clear of it at c = 2.5.
    Mat4 r;
    Mat4::createRotationZ(static_cast<float>(M_PI / 4), &r);
    Mat4 m;
    OBB near(box(-1, -1, -1, 1, 1, 1));
    Mat4::createTranslation(2.3f, 0, 0, &m);
    near.transform(m * r);
    EXPECT_TRUE(a.intersects(near));
    EXPECT_TRUE(near.intersects(a));
    OBB clear(box(-1, -1, -1, 1, 1, 1));
    Mat4::createTranslation(2.5f, 0, 0, &m);
    clear.transform(m * r);
    EXPECT_FALSE(a.intersects(clear));
    EXPECT_FALSE(clear.intersects(a));
}

TEST(OBB, TransformMovesTurnsAndScales)
{
    OBB obb(box(-1, -2, -3, 1, 2, 3));
    Mat4 t, r, s;
    Mat4::createTranslation(5, 0, 0, &t);
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &r);
    Mat4::createScale(2, 2, 2, &s);
    obb.transform(t * r * s);
    expectVec3(obb._center, Vec3(5, 0, 0));
    expectVec3(obb._xAxis, Vec3(0, 1, 0));
    expectVec3(obb._yAxis, Vec3(-1, 0, 0));
    expectVec3(obb._extents, Vec3(2, 4, 6));
    expectVec3(obb._extentY, Vec3(-4, 0, 0));
    EXPECT_TRUE(obb.containPoint(Vec3(1.1f, 1.9f, 5.9f)));
    EXPECT_FALSE(obb.containPoint(Vec3(5, 2.1f, 0)));
}

TEST(Ray, HitsAndMissesAxisAlignedBoxes)
{
    const AABB unit = box(-1, -1, -1, 1, 1, 1);

    // Strictly inside: a hit without touching the distance.
    float distance = 42;
    EXPECT_TRUE(Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)).intersects(unit, &distance));
    EXPECT_EQ(distance, 42);

    // Starting on a face, pointing inward: that face at distance 0.
    EXPECT_TRUE(Ray(Vec3(-1, 0, 0), Vec3(1, 0, 0)).intersects(unit, &distance));
    EXPECT_EQ(distance, 0);

    // From outside, the nearest face; the direction is normalised first.
    EXPECT_TRUE(Ray(Vec3(0, 0, 10), Vec3(0, 0, -5)).intersects(unit, &distance));
    EXPECT_FLOAT_EQ(distance, 9);
    EXPECT_TRUE(Ray(Vec3(-5, -4.5f, 0), Vec3(1, 1, 0)).intersects(unit, &distance));
    EXPECT_NEAR(distance, 4 * std::sqrt(2.0f), 1e-4f);

    // Pointing away, or passing beside: a miss with distance 0.
    EXPECT_FALSE(Ray(Vec3(0, 0, 10), Vec3(0, 0, 1)).intersects(unit, &distance));
    EXPECT_EQ(distance, 0);
    distance = 3;
    EXPECT_FALSE(Ray(Vec3(0, 3, 10), Vec3(0, 0, -1)).intersects(unit, &distance));
    EXPECT_EQ(distance, 0);
    EXPECT_FALSE(Ray(Vec3(0, 3, 10), Vec3(0, 0, -1)).intersects(unit));

    Ray moved(Vec3(0, 3, 10), Vec3(0, 0, -1));
    Mat4 down;
    Mat4::createTranslation(0, -3, 0, &down);
    moved.transform(down);
    EXPECT_TRUE(moved.intersects(unit));
    EXPECT_EQ(Ray()._direction, Vec3(0, 0, 1));
}

TEST(Ray, HitsOrientedBoxesInTheirOwnFrame)
{
    // A flat box (4 x 0.5 x 2) turned 45 degrees about z: a ray along +y at x = 1.2 crosses its
    // lower face; the same ray reversed, or one beside the box in z, misses.
    OBB obb(box(-2, -0.25f, -1, 2, 0.25f, 1));
    Mat4 r;
    Mat4::createRotationZ(static_cast<float>(M_PI / 4), &r);
    obb.transform(r);
    float distance = 0;
    EXPECT_TRUE(Ray(Vec3(1.2f, -10, 0), Vec3(0, 1, 0)).intersects(obb, &distance));
    // The turned box's lower face crosses x = 1.2 at y = 1.2 - 0.25 * sqrt(2).
    EXPECT_NEAR(distance, 10 + 1.2f - 0.25f * std::sqrt(2.0f), 1e-3f);
    EXPECT_FALSE(Ray(Vec3(1.2f, -10, 0), Vec3(0, -1, 0)).intersects(obb, &distance));
    EXPECT_FALSE(Ray(Vec3(-1.2f, -10, 1.5f), Vec3(0, 1, 0)).intersects(obb));
}

TEST(Plane, NormalisesAndClassifies)
{
    const Plane plane(Vec3(0, 2, 0), 4);
    EXPECT_EQ(plane.getNormal(), Vec3(0, 1, 0));
    EXPECT_EQ(plane.getDist(), 2);
    EXPECT_EQ(plane.classifyPoint(Vec3(5, 3, 5)), PlaneSide::InFront);
    EXPECT_EQ(plane.classifyPoint(Vec3(5, 1, 5)), PlaneSide::Behind);
    EXPECT_EQ(plane.classifyPoint(Vec3(5, 2, -5)), PlaneSide::OnPlane);
    EXPECT_EQ(Plane().getNormal(), Vec3(0, 0, 1));
}

TEST(Frustum, CullsBoxesAgainstACamera)
{
    // Looking down -z from the origin, 90 degrees wide, from 1 to 100.
    Camera* camera = Camera::createPerspective(90, 1, 1, 100);

    Frustum never;
    EXPECT_FALSE(never.isOutOfFrustum(box(1000, 1000, 1000, 1001, 1001, 1001)));

    Frustum frustum;
    ASSERT_TRUE(frustum.initFrustum(camera));
    struct Case {
        const char* what;
        AABB box;
        bool outside;
    } cases[] = {
        {"ahead", box(-1, -1, -11, 1, 1, -9), false},
        {"behind the camera", box(-1, -1, 5, 1, 1, 10), true},
        {"far to the left", box(-40, -1, -11, -30, 1, -9), true},
        {"above", box(-1, 30, -11, 1, 40, -9), true},
        {"straddling the left plane", box(-15, -1, -11, -9, 1, -9), false},
        {"beyond the far plane", box(-1, -1, -300, 1, 1, -200), true},
        {"around the camera", box(-5, -5, -5, 5, 5, 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.isOutOfFrustum(c.box), c.outside) << c.what;

    // Without the near and far planes only the sides count.
    frustum.setClipZ(false);
    EXPECT_FALSE(frustum.isOutOfFrustum(box(-1, -1, -300, 1, 1, -200)));
    EXPECT_TRUE(frustum.isOutOfFrustum(box(-40, -1, -11, -30, 1, -9)));
}

TEST(Frustum, CameraVisibilityFollowsTheCamera)
{
    Camera* camera = Camera::createPerspective(60, 1, 1, 1000);
    const AABB ahead = box(-1, -1, -11, 1, 1, -9);
    EXPECT_TRUE(camera->isVisibleInFrustum(&ahead));

    // Moving the camera away leaves the box out of sight without any other call.
    camera->setPosition3D(Vec3(100, 0, 0));
    EXPECT_FALSE(camera->isVisibleInFrustum(&ahead));

    // Turning it back towards the box (it stands at x = 100, looking towards -x).
    camera->lookAt(Vec3(0, 0, -10));
    EXPECT_TRUE(camera->isVisibleInFrustum(&ahead));

    // A narrower lens through an additional projection is seen too.
    camera->setPosition3D(Vec3(0, 0, 0));
    camera->setRotation3D(Vec3(0, 0, 0));
    const AABB side = box(4, -1, -11, 5, 1, -9);
    EXPECT_TRUE(camera->isVisibleInFrustum(&side));
    Mat4 zoom;
    Mat4::createScale(4, 4, 1, &zoom);
    camera->setAdditionalProjection(zoom);
    EXPECT_FALSE(camera->isVisibleInFrustum(&side));
    EXPECT_TRUE(camera->isVisibleInFrustum(&ahead));
}
