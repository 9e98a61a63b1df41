// Collision shapes of 3D physics: each kind builds the Bullet shape of the sizes given, keeps
// what Bullet points into, and releases what it retained; and the conversions between the
// engine's math types and Bullet's.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/physics/3d/Physics3DConversions.h"
#include "rook/physics/3d/Physics3DShape.h"

using namespace rook;
using ShapeType = Physics3DShape::ShapeType;

namespace {

// Compares x, y and z within an absolute 1e-5. The fourth component of a btVector3 is not looked
// at, so a test that cares about w has to check it separately.
void expectVector(const btVector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x(), x, 1e-5f);
    EXPECT_NEAR(actual.y(), y, 1e-5f);
    EXPECT_NEAR(actual.z(), z, 1e-5f);
}

// The height of the field's surface under (x, z), found by a ray from above.
float surfaceHeight(btCollisionShape* shape, float x, float z)
{
    // A bare collision object is enough here: rayTestSingle tests this one shape directly, without
    // a world or a broadphase.
    btCollisionObject object;
    object.setCollisionShape(shape);
    // The callback works out the hit point from its own two end points and the hit fraction, while
    // the cast itself runs between the transforms below. Both pairs must therefore name the same
    // ray.
    btCollisionWorld::ClosestRayResultCallback hit(btVector3(x, 100, z), btVector3(x, -100, z));
    btTransform from, to;
    from.setIdentity();
    from.setOrigin(btVector3(x, 100, z));
    to.setIdentity();
    to.setOrigin(btVector3(x, -100, z));
    btCollisionWorld::rayTestSingle(from, to, &object, shape, object.getWorldTransform(), hit);
    // A miss gives -1000, far below the ray's end at -100, so it cannot pass for a height.
    return hit.hasHit() ? hit.m_hitPointWorld.y() : -1000.0f;
}

} // namespace

TEST(Physics3DConversions, MatrixAndTransformAgreeOnBasisAndOrigin)
{
    Mat4 m;
    // A turn about a skew axis leaves no symmetry in the basis, so a conversion that swapped rows
    // and columns would fail below.
    Mat4::createRotation(Vec3(1, 2, 3).getNormalized(), 0.7f, &m);
    m.m[12] = 4;
    m.m[13] = -5;
    m.m[14] = 6;
    const btTransform t = mat4ToBtTransform(m);
    // Bullet's basis is indexed by row and then column, while Mat4 stores column after column: row
    // 1, column 2 is m[9].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(t.getBasis()[r][c], m.m[4 * c + r]) << r << "," << c;
    expectVector(t.getOrigin(), 4, -5, 6);
    // Checked on its own because expectVector ignores w.
    EXPECT_EQ(t.getOrigin().w(), 0.0f);

    // A point moves the same way under both.
    const Vec3 p(0.5f, -1, 2);
    Vec3 byMatrix;
    m.transformPoint(p, &byMatrix);
    const btVector3 byTransform = t * vec3ToBtVector3(p);
    expectVector(byTransform, byMatrix.x, byMatrix.y, byMatrix.z);

    // The way back must also fill in the last row, 0, 0, 0, 1, which the Bullet transform does not
    // hold; hence the loop over all 16 elements.
    const Mat4 back = btTransformToMat4(t);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(back.m[i], m.m[i]) << i;

    // The last row of a matrix is not carried; scale is.
    Mat4 scaled;
    Mat4::createScale(2, 3, 4, &scaled);
    // Element 3 is the last row of the first column. The 9 put there has no place in a btTransform
    // and comes back as 0.
    scaled.m[3] = 9;
    const Mat4 again = btTransformToMat4(mat4ToBtTransform(scaled));
    EXPECT_EQ(again.m[0], 2);
    EXPECT_EQ(again.m[5], 3);
    EXPECT_EQ(again.m[10], 4);
    EXPECT_EQ(again.m[3], 0);
    EXPECT_EQ(again.m[15], 1);
}

TEST(Physics3DShape, SimpleKindsTakeFullSizesAsTheirArguments)
{
    AutoreleasePool pool;
    struct Case {
        const char* name;
        Physics3DShape* shape;
        ShapeType type;
        int bulletType;
    };
    // The checks after the loop pick shapes by their index in this table, so its order matters:
    // box, sphere, cylinder, capsule.
    const Case cases[] = {
        {"box", Physics3DShape::createBox(Vec3(2, 4, 6)), ShapeType::Box, BOX_SHAPE_PROXYTYPE},
        {"sphere", Physics3DShape::createSphere(1.5f), ShapeType::Sphere, SPHERE_SHAPE_PROXYTYPE},
        {"cylinder", Physics3DShape::createCylinder(2, 6), ShapeType::Cylinder, CYLINDER_SHAPE_PROXYTYPE},
        {"capsule", Physics3DShape::createCapsule(1, 4), ShapeType::Capsule, CAPSULE_SHAPE_PROXYTYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.shape, nullptr);
        EXPECT_EQ(c.shape->getShapeType(), c.type);
        ASSERT_NE(c.shape->getbtShape(), nullptr);
        EXPECT_EQ(c.shape->getbtShape()->getShapeType(), c.bulletType);
    }

    auto* box = static_cast<btBoxShape*>(cases[0].shape->getbtShape());
    // The full size 2, 4, 6 becomes half extents 1, 2, 3 with the collision margin already
    // included; the margin must not make the box larger.
    expectVector(box->getHalfExtentsWithMargin(), 1, 2, 3);
    EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(cases[1].shape->getbtShape())->getRadius(), 1.5f);
    auto* cylinder = static_cast<btCylinderShape*>(cases[2].shape->getbtShape());
    // The cylinder's arguments are its diameter and its height: 2 and 6 give a radius of 1 and a
    // half height of 3 along Y. The sphere and the capsule take a radius instead.
    expectVector(cylinder->getHalfExtentsWithMargin(), 1, 3, 1);
    EXPECT_FLOAT_EQ(cylinder->getRadius(), 1);
    EXPECT_EQ(cylinder->getUpAxis(), 1);
    auto* capsule = static_cast<btCapsuleShape*>(cases[3].shape->getbtShape());
    EXPECT_FLOAT_EQ(capsule->getRadius(), 1);
    EXPECT_FLOAT_EQ(capsule->getHalfHeight(), 2); // sphere centres 4 apart: 6 long in all
    EXPECT_EQ(capsule->getUpAxis(), 1);
}

TEST(Physics3DShape, PlainShapeIsBuiltOnceByAnInit)
{
    // Made with new and not by a create function, so the test owns this reference and must release
    // it itself.
    auto* shape = new Physics3DShape();
    EXPECT_EQ(shape->getShapeType(), ShapeType::Unset);
    EXPECT_EQ(shape->getbtShape(), nullptr);
    EXPECT_TRUE(shape->initSphere(2));
    btCollisionShape* built = shape->getbtShape();
    // A second init would pull the Bullet shape from under the bodies built on it.
    EXPECT_FALSE(shape->initBox(Vec3(1, 1, 1)));
    EXPECT_EQ(shape->getShapeType(), ShapeType::Sphere);
    // The same pointer shows that the refused init left the first Bullet shape in place.
    EXPECT_EQ(shape->getbtShape(), built);
    shape->release();
}

TEST(Physics3DShape, ConvexHullAndMeshCopyTheirPoints)
{
    AutoreleasePool pool;
    std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Physics3DShape* hull = Physics3DShape::createConvexHull(points.data(), static_cast<int>(points.size()));
    // Assigning the same number of points reuses the vector's storage, so a hull that still
    // pointed at it would now read 9, 9, 9.
    points.assign(points.size(), Vec3(9, 9, 9));
    auto* btHull = static_cast<btConvexHullShape*>(hull->getbtShape());
    ASSERT_EQ(btHull->getNumPoints(), 4);
    expectVector(btHull->getUnscaledPoints()[3], 0, 0, 1);
    // No points at all, or a null array with a count: an empty hull.
    EXPECT_EQ(static_cast<btConvexHullShape*>(Physics3DShape::createConvexHull(nullptr, 5)->getbtShape())->getNumPoints(),
              0);

    const std::vector<Vec3> triangles = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // The count is in triangles, not points: 2 here stands for six entries of the array.
    Physics3DShape* mesh = Physics3DShape::createMesh(triangles.data(), 2);
    EXPECT_EQ(mesh->getShapeType(), ShapeType::Mesh);
    auto* btMesh = static_cast<btBvhTriangleMeshShape*>(mesh->getbtShape());
    auto* triangleMesh = static_cast<btTriangleMesh*>(btMesh->getMeshInterface());
    EXPECT_EQ(triangleMesh->getNumTriangles(), 2);
    EXPECT_FALSE(triangleMesh->getUse32bitIndices());
    EXPECT_TRUE(triangleMesh->getUse4componentVertices());
    // Every triangle brings its own three vertices.
    const unsigned char* vertices = nullptr;
    const unsigned char* indices = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faces = 0;
    PHY_ScalarType vertexType, indexType;
    triangleMesh->getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                                   indexStride, faces, indexType);
    // Bullet pairs each lock of the vertex data with an unlock of the same subpart; the lock above
    // took the default, subpart 0.
    triangleMesh->unLockReadOnlyVertexBase(0);
    // The two triangles share two corners, so merging equal points would leave 4 vertices.
    EXPECT_EQ(vertexCount, 6);

    // Without triangles (Bullet cannot build the tree of an empty mesh): a shape that collides
    // with nothing.
    for (int count : {0, -3}) {
        Physics3DShape* none = Physics3DShape::createMesh(triangles.data(), count);
        EXPECT_EQ(none->getShapeType(), ShapeType::Mesh);
        // The engine's kind stays Mesh while the Bullet shape is of another class, so the kind
        // alone does not justify a cast to btBvhTriangleMeshShape.
        EXPECT_EQ(none->getbtShape()->getShapeType(), EMPTY_SHAPE_PROXYTYPE);
    }
}

// 16-bit indices reach 65,536 vertices, three per triangle: a larger mesh must not wrap round
// onto its first vertices.
TEST(Physics3DShape, MeshBeyondShortIndicesKeepsEveryTriangle)
{
    AutoreleasePool pool;
    // The smallest count past the limit: 21,845 triangles use 65,535 vertices, 21,846 use 65,538.
    const int count = 21846;
    std::vector<Vec3> triangles;
    triangles.reserve(count * 3);
    for (int i = 0; i < count; ++i) {
        // Triangles lie in rows of 200 along X. The last, number 21,845, starts at x = 45, z =
        // 109.
        const float x = static_cast<float>(i % 200);
        const float z = static_cast<float>(i / 200);
        triangles.insert(triangles.end(), {Vec3(x, 0, z), Vec3(x + 1, 0, z), Vec3(x, 0, z + 1)});
    }
    Physics3DShape* mesh = Physics3DShape::createMesh(triangles.data(), count);
    auto* triangleMesh =
        static_cast<btTriangleMesh*>(static_cast<btBvhTriangleMeshShape*>(mesh->getbtShape())->getMeshInterface());
    EXPECT_EQ(triangleMesh->getNumTriangles(), count);
    EXPECT_TRUE(triangleMesh->getUse32bitIndices());
    // The last triangle is where it was put.
    btVector3 aabbMin, aabbMax;
    btTransform identity;
    identity.setIdentity();
    mesh->getbtShape()->getAabb(identity, aabbMin, aabbMax);
    // The last row reaches z = 109 + 1 = 110, so the bound must be at least 109.9. It is a lower
    // limit because Bullet may widen the box by its margin.
    EXPECT_GE(aabbMax.z(), static_cast<float>((count - 1) / 200 + 1) - 0.1f);
}

TEST(Physics3DShape, HeightFieldCopiesItsSamplesByTheirKind)
{
    AutoreleasePool pool;
    // A 3 x 3 field rising along X: heights 0, 1, 2 (scaled by 2 for the byte form).
    std::vector<float> floats = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    std::vector<unsigned char> bytes = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    Physics3DShape* floatField = Physics3DShape::createHeightfield(3, 3, floats.data(), 1, 0, 2, true, false);
    // The bytes 0, 1, 2 times the scale of 2 give heights 0, 2, 4, which is why the range ends at
    // 4.
    Physics3DShape* byteField = Physics3DShape::createHeightfield(3, 3, bytes.data(), 2, 0, 4, false, false, true);
    // Bullet's height field keeps a pointer to the samples it is given, so the shape needs a copy
    // that lives as long as it does. Overwriting the callers' arrays shows that it has one.
    floats.assign(floats.size(), 9);
    bytes.assign(bytes.size(), 9);
    ASSERT_NE(floatField, nullptr);
    ASSERT_NE(byteField, nullptr);
    EXPECT_EQ(floatField->getShapeType(), ShapeType::HeightField);
    EXPECT_EQ(floatField->getbtShape()->getShapeType(), TERRAIN_SHAPE_PROXYTYPE);

    // Bullet centres the field between its lowest and highest heights.
    EXPECT_NEAR(surfaceHeight(floatField->getbtShape(), 0.5f, 0), 1.5f - 1.0f, 1e-4f);
    // The field is centred in X too, its samples at -1, 0 and 1. Halfway between heights 0 and 1
    // the surface is at 0.5, less the middle height 1: -0.5.
    EXPECT_NEAR(surfaceHeight(floatField->getbtShape(), -0.5f, 0), 0.5f - 1.0f, 1e-4f);
    // Halfway between the scaled heights 2 and 4 is 3, less the middle of 0..4, which is 2.
    EXPECT_NEAR(surfaceHeight(byteField->getbtShape(), 0.5f, 0), 3.0f - 2.0f, 1e-4f);

    // Fewer than two samples along a side, or no samples: no field.
    EXPECT_EQ(Physics3DShape::createHeightfield(1, 3, floats.data(), 1, 0, 2, true, false), nullptr);
    EXPECT_EQ(Physics3DShape::createHeightfield(3, -2, floats.data(), 1, 0, 2, true, false), nullptr);
    EXPECT_EQ(Physics3DShape::createHeightfield(3, 3, nullptr, 1, 0, 2, true, false), nullptr);
}

TEST(Physics3DShape, CompoundRetainsEachChildOnceAtItsTransform)
{
    Physics3DShape* box = nullptr;
    Physics3DShape* sphere = nullptr;
    Physics3DShape* compound = nullptr;
    {
        // This pool ends before the counts are checked, so the references it held are gone and the
        // numbers below are exact.
        AutoreleasePool pool;
        box = Physics3DShape::createBox(Vec3(1, 1, 1));
        sphere = Physics3DShape::createSphere(1);
        box->retain();
        sphere->retain();
        Mat4 offset;
        Mat4::createTranslation(0, 3, 0, &offset);
        auto* unbuilt = new Physics3DShape();
        // The null entry stands between the two good ones, so the sphere moves from place 2 in
        // this list to child 1 of the compound, and its transform must move with it.
        compound = Physics3DShape::createCompoundShape({{box, Mat4()}, {nullptr, Mat4()}, {sphere, offset}, {unbuilt, Mat4()}});
        unbuilt->release();
        compound->retain();
    }
    EXPECT_EQ(compound->getShapeType(), ShapeType::Compound);
    // Null and unbuilt children are left out.
    ASSERT_EQ(compound->getChildShapes().size(), 2u);
    // One reference is the test's own, the other the compound's.
    EXPECT_EQ(box->getReferenceCount(), 2u);
    auto* btCompound = static_cast<btCompoundShape*>(compound->getbtShape());
    ASSERT_EQ(btCompound->getNumChildShapes(), 2);
    // Bullet's compound points at the child's own shape rather than a copy, so the child must live
    // as long as the compound; that is what the retained reference ensures.
    EXPECT_EQ(btCompound->getChildShape(1), sphere->getbtShape());
    expectVector(btCompound->getChildTransform(1).getOrigin(), 0, 3, 0);

    // The last reference to the compound: its end gives back one reference to each child.
    compound->release();
    EXPECT_EQ(box->getReferenceCount(), 1u);
    EXPECT_EQ(sphere->getReferenceCount(), 1u);
    box->release();
    sphere->release();

    AutoreleasePool pool;
    Physics3DShape* empty = Physics3DShape::createCompoundShape({});
    // An empty list still builds a Bullet compound, just one without children, so the result can
    // be used like any other shape.
    EXPECT_EQ(static_cast<btCompoundShape*>(empty->getbtShape())->getNumChildShapes(), 0);
}
