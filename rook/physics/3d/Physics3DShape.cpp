/*
 * Builds Bullet collision shapes and keeps alive the memory they point into. A create function
 * goes through make, which runs the matching init function and hands out an autoreleased object,
 * or null when init refuses. The init functions refuse an object that already has a Bullet shape,
 * so a shape in use by bodies is not swapped underneath them. Bullet's mesh, height field and
 * compound shapes hold raw pointers, so the object keeps the triangles, samples or children until
 * its destructor has deleted the Bullet shape.
 */
#include "rook/physics/3d/Physics3DShape.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstring>
#include <new>

#include "rook/physics/3d/Physics3DConversions.h"

namespace rook {

namespace {

// Bullet's 16-bit indices address 65,536 vertices, and every triangle adds three of its own.
constexpr int kMaxShortIndexTriangles = 65536 / 3;

} // namespace

Physics3DShape::Physics3DShape() = default;

Physics3DShape::~Physics3DShape()
{
    // The Bullet shape goes first because it may still point at the triangles, the samples or the
    // children's shapes; these are freed or released only once nothing refers to them.
    delete _btShape;
    _btShape = nullptr;
    delete _triangleMesh;
    _triangleMesh = nullptr;
    delete[] _heightfieldData;
    _heightfieldData = nullptr;
    for (Physics3DShape* child : _childShapes)
        if (child)
            child->release();
    _childShapes.clear();
}

// Runs init before it returns, so the callers' lambdas can capture their arguments by reference.
// Autorelease comes only after init succeeded; that lets the failure path delete the object
// outright with no release left pending.
template <class Init>
Physics3DShape* Physics3DShape::make(Init init)
{
    auto* shape = new (std::nothrow) Physics3DShape();
    if (!shape)
        return nullptr;
    if (!init(shape)) {
        delete shape;
        return nullptr;
    }
    shape->autorelease();
    return shape;
}

Physics3DShape* Physics3DShape::createBox(const Vec3& extent)
{
    return make([&](Physics3DShape* s) { return s->initBox(extent); });
}

Physics3DShape* Physics3DShape::createSphere(float radius)
{
    return make([&](Physics3DShape* s) { return s->initSphere(radius); });
}

Physics3DShape* Physics3DShape::createCylinder(float width, float height)
{
    return make([&](Physics3DShape* s) { return s->initCylinder(width, height); });
}

Physics3DShape* Physics3DShape::createCapsule(float radius, float height)
{
    return make([&](Physics3DShape* s) { return s->initCapsule(radius, height); });
}

Physics3DShape* Physics3DShape::createConvexHull(const Vec3* points, int pointCount)
{
    return make([&](Physics3DShape* s) { return s->initConvexHull(points, pointCount); });
}

Physics3DShape* Physics3DShape::createMesh(const Vec3* triangles, int triangleCount)
{
    return make([&](Physics3DShape* s) { return s->initMesh(triangles, triangleCount); });
}

Physics3DShape* Physics3DShape::createHeightfield(int widthSamples, int lengthSamples, const void* samples,
                                                  float heightScale, float lowest, float highest, bool floatSamples,
                                                  bool flipEdges, bool diamondSubdivision)
{
    return make([&](Physics3DShape* s) {
        return s->initHeightfield(widthSamples, lengthSamples, samples, heightScale, lowest, highest, floatSamples,
                                  flipEdges, diamondSubdivision);
    });
}

Physics3DShape* Physics3DShape::createCompoundShape(const std::vector<std::pair<Physics3DShape*, Mat4>>& shapes)
{
    return make([&](Physics3DShape* s) { return s->initCompoundShape(shapes); });
}

bool Physics3DShape::initBox(const Vec3& extent)
{
    if (_btShape)
        return false;
    _shapeType = ShapeType::Box;
    // Bullet takes half extents: an extent of (2, 4, 6) becomes (1, 2, 3).
    _btShape = new btBoxShape(vec3ToBtVector3(extent * 0.5f));
    return true;
}

bool Physics3DShape::initSphere(float radius)
{
    if (_btShape)
        return false;
    _shapeType = ShapeType::Sphere;
    _btShape = new btSphereShape(radius);
    return true;
}

bool Physics3DShape::initCylinder(float width, float height)
{
    if (_btShape)
        return false;
    _shapeType = ShapeType::Cylinder;
    // Half extents again, with the radius in X and Z: width 2 and height 6 give (1, 3, 1).
    _btShape = new btCylinderShape(btVector3(width * 0.5f, height * 0.5f, width * 0.5f));
    return true;
}

bool Physics3DShape::initCapsule(float radius, float height)
{
    if (_btShape)
        return false;
    _shapeType = ShapeType::Capsule;
    // The height excludes the two caps, so radius 0.5 and height 2 make a capsule 3 units tall.
    _btShape = new btCapsuleShape(radius, height);
    return true;
}

bool Physics3DShape::initConvexHull(const Vec3* points, int pointCount)
{
    if (_btShape)
        return false;
    if (!points || pointCount < 0)
        pointCount = 0;
    _shapeType = ShapeType::ConvexHull;
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "points are read as packed float triples");
    // With no points, points may be null, so its first element must not be touched. The stride
    // tells Bullet how far apart the triples lie.
    _btShape = new btConvexHullShape(pointCount ? &points[0].x : nullptr, pointCount, sizeof(Vec3));
    return true;
}

bool Physics3DShape::initMesh(const Vec3* triangles, int triangleCount)
{
    if (_btShape)
        return false;
    if (!triangles || triangleCount < 0)
        triangleCount = 0;
    _shapeType = ShapeType::Mesh;
    // An empty mesh still reports ShapeType::Mesh, while _triangleMesh stays null.
    if (triangleCount == 0) {
        // Bullet cannot build the tree of a mesh without triangles: its empty shape stands in.
        _btShape = new btEmptyShape();
        return true;
    }
    // Meshes too large for 16-bit indices take 32-bit ones rather than wrapping around.
    _triangleMesh = new btTriangleMesh(triangleCount > kMaxShortIndexTriangles, true);
    // Corners are not merged (the false argument), which spares a search through the earlier
    // vertices for each new one. 21,845 triangles thus use 65,535 vertices and still fit 16-bit
    // indices; one more triangle would need 65,538.
    for (int i = 0; i < triangleCount; ++i)
        _triangleMesh->addTriangle(vec3ToBtVector3(triangles[3 * i]), vec3ToBtVector3(triangles[3 * i + 1]),
                                   vec3ToBtVector3(triangles[3 * i + 2]), false);
    _btShape = new btBvhTriangleMeshShape(_triangleMesh, true, true);
    return true;
}

bool Physics3DShape::initHeightfield(int widthSamples, int lengthSamples, const void* samples, float heightScale,
                                     float lowest, float highest, bool floatSamples, bool flipEdges,
                                     bool diamondSubdivision)
{
    if (_btShape || !samples || widthSamples < 2 || lengthSamples < 2)
        return false;
    // Widened before multiplying: 50,000 x 50,000 samples would overflow an int. A 129 x 129 field
    // of floats takes 66,564 bytes.
    const size_t bytes =
        static_cast<size_t>(widthSamples) * static_cast<size_t>(lengthSamples) * (floatSamples ? sizeof(float) : 1);
    auto* copy = new (std::nothrow) unsigned char[bytes];
    if (!copy)
        return false;
    std::memcpy(copy, samples, bytes);
    _heightfieldData = copy;
    _shapeType = ShapeType::HeightField;
    // Up axis 1 is Y. Bullet applies heightScale to byte samples only and centres the field
    // between lowest and highest: with 0 and 10, a height of 0 lies at local y = -5.
    auto* field = new btHeightfieldTerrainShape(widthSamples, lengthSamples, _heightfieldData, heightScale, lowest,
                                                highest, 1, floatSamples ? PHY_FLOAT : PHY_UCHAR, flipEdges);
    field->setUseDiamondSubdivision(diamondSubdivision);
    _btShape = field;
    return true;
}

bool Physics3DShape::initCompoundShape(const std::vector<std::pair<Physics3DShape*, Mat4>>& shapes)
{
    if (_btShape)
        return false;
    _shapeType = ShapeType::Compound;
    auto* compound = new btCompoundShape(true);
    for (const auto& entry : shapes) {
        Physics3DShape* child = entry.first;
        if (!child || !child->_btShape)
            continue;
        compound->addChildShape(mat4ToBtTransform(entry.second), child->_btShape);
        // One retain per entry, matching the destructor's one release per entry, so a child listed
        // twice is counted twice.
        child->retain();
        _childShapes.push_back(child);
    }
    _btShape = compound;
    return true;
}

} // namespace rook
