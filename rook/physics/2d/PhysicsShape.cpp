/*
 * Wraps Chipmunk shapes as circles, convex polygons, boxes and thin edges, with their mass,
 * moment, material and scale. Each `create` runs `init` through `createShape`: `init` makes the
 * library shapes on the shared static body, registers them with `addLibraryShape`, then derives
 * area, mass and moment with `setSolidValues` or `setEdgeValues`. The geometry is kept in the
 * library shapes in `_cpShapes`, and getters, moments and centres read it back from there.
 * `assignBody` later moves those shapes onto a real body. `applyScale` passes a new scale to the
 * kind's `commitScale`, which rewrites the geometry, and then derives the solid values again.
 */
#include "rook/physics/2d/PhysicsShape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "rook/physics/2d/ChipmunkMemory.h"
#include "rook/physics/2d/ChipmunkSupport.h"
// The library's setters of shape geometry (after its main header).
#include "chipmunk/chipmunk_unsafe.h"
#include "rook/physics/2d/PhysicsBody.h"

namespace rook {

namespace {

std::vector<cpVect> toCpVects(const Vec2* points, int count)
{
    // A negative count gives an empty vector instead of wrapping to a huge size.
    std::vector<cpVect> out(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = toCpVect(points[i]);
    return out;
}

// The filter of a library shape: the group, and every category against every mask (the world
// tests the shape's own bitmasks).
cpShapeFilter filterForGroup(int group)
{
    // The cast goes through a signed integer of pointer width, so a negative group is
    // sign-extended and different negative groups stay different as unsigned library groups.
    return cpShapeFilterNew(static_cast<cpGroup>(static_cast<intptr_t>(group)), CP_ALL_CATEGORIES,
                            CP_ALL_CATEGORIES);
}

// A new shape run through `init`, autoreleased; null (and nothing left) when it fails.
template <class T, class Init> T* createShape(T* shape, Init init)
{
    // `new (std::nothrow)` gives null when memory runs out, and that null is passed on to the
    // caller of `create`.
    if (!shape)
        return nullptr;
    if (!init(shape)) {
        // Releasing the half-made shape runs its destructor, which frees the library shapes that
        // `init` had added before it failed, such as the first segments of an edge polygon.
        shape->release();
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the shape, or hand it to something
    // that does, to keep it.
    shape->autorelease();
    return shape;
}

} // namespace

// ---------------------------------------------------------------------------------------
// PhysicsShape

PhysicsShape::PhysicsShape()
{
    sharedStaticBody();
}

PhysicsShape::~PhysicsShape()
{
    for (cpShape* shape : _cpShapes)
        freeLibraryShape(shape);
}

cpBody* PhysicsShape::sharedStaticBody()
{
    // Made once, never freed: shapes of no body hang on it, and it is in no space.
    static cpBody* body = cpBodyNewStatic();
    return body;
}

void PhysicsShape::addLibraryShape(cpShape* shape)
{
    // The user data leads from a library shape back to this object, so code that is handed a
    // `cpShape` can find its owner.
    cpShapeSetUserData(shape, this);
    cpShapeSetFilter(shape, filterForGroup(_group));
    _cpShapes.push_back(shape);
}

// Runs after `addLibraryShape`, because area and moment are measured on the library shape and the
// material is written to it. The order inside matters as well: mass needs `_area`, and the moment
// needs `_mass`. A box of 10 by 20 with density 0.5 gets area 200 and mass 100.
void PhysicsShape::setSolidValues(const SurfaceMaterial& material)
{
    _area = computeArea();
    // Infinite density is tested for rather than multiplied, so that the mass is exactly
    // `PHYSICS_INFINITY` and later comparisons with it hold.
    _mass = material.density == PHYSICS_INFINITY ? PHYSICS_INFINITY : _area * material.density;
    _moment = calculateDefaultMoment();
    setMaterial(material);
}

// Edges have no area to weigh, so their mass and moment are infinite whatever the density. `_area`
// has to be 0 before `setMaterial`: `setDensity` then records a finite density but leaves the
// infinite mass alone.
void PhysicsShape::setEdgeValues(const SurfaceMaterial& material)
{
    _mass = PHYSICS_INFINITY;
    _moment = PHYSICS_INFINITY;
    _area = 0.0f;
    setMaterial(material);
}

// Only negative groups reach the library, where shapes sharing a nonzero group do not collide.
// Group -3 is passed on as -3; group 5 gives the library 0, while `_group` still records 5.
void PhysicsShape::setGroup(int group)
{
    // A non-negative group puts the library shapes back in no group (the world decides for
    // those), so that a group once negative does not go on making the library skip pairs.
    const int libraryGroup = group < 0 ? group : 0;
    for (cpShape* shape : _cpShapes)
        cpShapeSetFilter(shape, filterForGroup(libraryGroup));
    _group = group;
}

// Ignores a negative mass. On a body, the shape's old share is taken out before the new one goes
// in, so `_mass` must hold the old value until both calls are done. The moment is not derived
// again here.
void PhysicsShape::setMass(float mass)
{
    if (mass < 0.0f)
        return;
    if (_body) {
        _body->addMass(-_mass);
        _body->addMass(mass);
    }
    _mass = mass;
}

// Works as `setMass` does: a negative value is ignored, and the body swaps the old share for the
// new one before `_moment` changes.
void PhysicsShape::setMoment(float moment)
{
    if (moment < 0.0f)
        return;
    if (_body) {
        _body->addMoment(-_moment);
        _body->addMoment(moment);
    }
    _moment = moment;
}

// Ignores a negative density. Otherwise the mass follows through `setMass`, which also tells the
// body. With an area of zero and a finite density the value is recorded and the mass stays as it
// was.
void PhysicsShape::setDensity(float density)
{
    if (density < 0.0f)
        return;
    _material.density = density;
    if (density == PHYSICS_INFINITY)
        setMass(PHYSICS_INFINITY);
    else if (_area > 0.0f)
        setMass(_area * density);
}

void PhysicsShape::setRestitution(float restitution)
{
    _material.restitution = restitution;
    for (cpShape* shape : _cpShapes)
        cpShapeSetElasticity(shape, restitution);
}

void PhysicsShape::setFriction(float friction)
{
    _material.friction = friction;
    for (cpShape* shape : _cpShapes)
        cpShapeSetFriction(shape, friction);
}

// A negative density is skipped by `setDensity`, but restitution and friction are still applied.
void PhysicsShape::setMaterial(const SurfaceMaterial& material)
{
    setDensity(material.density);
    setRestitution(material.restitution);
    setFriction(material.friction);
}

void PhysicsShape::setSensor(bool sensor)
{
    if (sensor == _sensor)
        return;
    for (cpShape* shape : _cpShapes)
        cpShapeSetSensor(shape, sensor);
    _sensor = sensor;
}

// The query gives a signed distance that is negative inside, so a point exactly on the outline
// does not count. For an edge the distance is measured from its border, so an edge with border 0
// contains no point. With several segments, one hit is enough.
bool PhysicsShape::containsPoint(const Vec2& point) const
{
    for (cpShape* shape : _cpShapes) {
        // Placed where its body is now (the library places shapes in space as it steps).
        cpShapeCacheBB(shape);
        if (cpShapePointQuery(shape, toCpVect(point), nullptr) < 0)
            return true;
    }
    return false;
}

Vec2 PhysicsShape::getPolygonCenter(const Vec2* points, int count)
{
    if (!points || count <= 0)
        return Vec2::ZERO;
    const std::vector<cpVect> verts = toCpVects(points, count);
    return toVec2(cpCentroidForPoly(count, verts.data()));
}

// Moves the points in place so that their centroid lands on `center`. The corners (0,0), (4,0),
// (4,2), (0,2) have centroid (2,1) and become (-2,-1), (2,-1), (2,1), (-2,1); a `center` of (10,0)
// then adds 10 to each x.
void PhysicsShape::recenterPoints(Vec2* points, int count, const Vec2& center)
{
    if (!points || count <= 0)
        return;
    std::vector<cpVect> verts = toCpVects(points, count);
    const cpVect centroid = cpCentroidForPoly(count, verts.data());
    for (int i = 0; i < count; ++i)
        points[i] = toVec2(cpvsub(verts[static_cast<size_t>(i)], centroid));
    if (!center.isZero()) {
        for (int i = 0; i < count; ++i)
            points[i] += center;
    }
}

// Null detaches the shape and hangs its library shapes back on the shared static body, so that
// they are not left pointing at the old one. Giving the body it already has does nothing.
void PhysicsShape::assignBody(PhysicsBody* body)
{
    if (body && body == _body)
        return;
    // The old body lets go first: the library does not allow a shape that is in a space to change
    // its body.
    if (_body)
        _body->removeShape(this, true);
    cpBody* libraryBody = body ? body->getCPBody() : sharedStaticBody();
    for (cpShape* shape : _cpShapes)
        cpShapeSetBody(shape, libraryBody);
    _body = body;
}

// The scale is absolute, not a step: `commitScale` works out the factor from the current scale, so
// going from 2 to 3 stretches by 1.5. A change within `FLT_EPSILON` on both axes is ignored.
void PhysicsShape::applyScale(float scaleX, float scaleY)
{
    if (std::fabs(_scaleX - scaleX) <= FLT_EPSILON && std::fabs(_scaleY - scaleY) <= FLT_EPSILON)
        return;
    // A zero scale has no shape to give and no way back from it: the shape keeps the geometry
    // it has until the node is scaled again.
    if (scaleX == 0.0f || scaleY == 0.0f)
        return;
    _newScaleX = scaleX;
    _newScaleY = scaleY;
    // Virtual: the kind's override reshapes the library geometry, so area and moment have to be
    // measured after it.
    commitScale();
    _area = computeArea();
    // Mass and moment come from the density again, which replaces values given through `setMass`
    // or `setMoment`.
    _mass = _material.density == PHYSICS_INFINITY ? PHYSICS_INFINITY : _material.density * _area;
    _moment = calculateDefaultMoment();
}

// The last step of each override. The factors are new scale over old, so recording the new scale
// earlier would turn them all into 1 and leave the geometry unscaled.
void PhysicsShape::commitScale()
{
    _scaleX = _newScaleX;
    _scaleY = _newScaleY;
}

// Stretches the endpoints about the body's origin, each axis by its own factor. The border
// thickness is not scaled.
void PhysicsShape::scaleSegments()
{
    const cpFloat factorX = _newScaleX / _scaleX;
    const cpFloat factorY = _newScaleY / _scaleY;
    for (cpShape* shape : _cpShapes) {
        const cpVect a = cpSegmentShapeGetA(shape);
        const cpVect b = cpSegmentShapeGetB(shape);
        cpSegmentShapeSetEndpoints(shape, cpv(a.x * factorX, a.y * factorY),
                                   cpv(b.x * factorX, b.y * factorY));
    }
    // The qualified call is needed: the edge kinds' `commitScale` overrides call this method, so a
    // virtual call would recurse without end.
    PhysicsShape::commitScale();
}

// Rebuilds the point list from the segments, which must be in the order they were made. Each gives
// its first end. In a closed outline the last segment ends on the first point, so nothing more is
// added; an open chain still needs that end. Two segments of a chain give A0, A1, B1.
void PhysicsShape::segmentPoints(std::vector<Vec2>* out, bool closing) const
{
    out->clear();
    for (cpShape* shape : _cpShapes)
        out->push_back(toVec2(cpSegmentShapeGetA(shape)));
    if (!closing && !_cpShapes.empty())
        out->push_back(toVec2(cpSegmentShapeGetB(_cpShapes.back())));
}

// Takes the points as a polygon, with an open chain closed from its last point to its first, and
// returns the centroid. No segments give zero.
Vec2 PhysicsShape::segmentCenter(bool closing) const
{
    std::vector<Vec2> points;
    segmentPoints(&points, closing);
    if (points.empty())
        return Vec2::ZERO;
    const std::vector<cpVect> verts = toCpVects(points.data(), static_cast<int>(points.size()));
    // The area is signed by the winding, so the test is for nonzero, not for positive. The two
    // points (0,0) and (4,0) have area 0 and go on to the mean, (2,0).
    if (cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), 0) != 0)
        return toVec2(cpCentroidForPoly(static_cast<int>(verts.size()), verts.data()));
    // Points on one line enclose nothing to take a centroid of: their mean.
    Vec2 sum;
    for (const Vec2& p : points)
        sum += p;
    return sum / static_cast<float>(points.size());
}

// ---------------------------------------------------------------------------------------
// Circle

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const SurfaceMaterial& material,
                                               const Vec2& offset)
{
    return createShape(new (std::nothrow) PhysicsShapeCircle(),
                       [&](PhysicsShapeCircle* shape) { return shape->init(radius, material, offset); });
}

bool PhysicsShapeCircle::init(float radius, const SurfaceMaterial& material, const Vec2& offset)
{
    _type = Type::CIRCLE;
    cpShape* shape = newLibraryCircle(sharedStaticBody(), radius, toCpVect(offset));
    if (!shape)
        return false;
    // Registered before the values are set, since `computeArea` and `calculateDefaultMoment` read
    // the radius and offset from `_cpShapes.front()`.
    addLibraryShape(shape);
    setSolidValues(material);
    return true;
}

float PhysicsShapeCircle::calculateArea(float radius)
{
    return static_cast<float>(cpAreaForCircle(0, radius));
}

// The moment is taken about the body's origin, so the offset adds to it. Mass 2, radius 3 and
// offset (4,0) give 2 * (9 / 2 + 16) = 41.
float PhysicsShapeCircle::calculateMoment(float mass, float radius, const Vec2& offset)
{
    if (mass == PHYSICS_INFINITY)
        return PHYSICS_INFINITY;
    return static_cast<float>(cpMomentForCircle(mass, 0, radius, toCpVect(offset)));
}

float PhysicsShapeCircle::getRadius() const
{
    return static_cast<float>(cpCircleShapeGetRadius(_cpShapes.front()));
}

Vec2 PhysicsShapeCircle::getOffset()
{
    return toVec2(cpCircleShapeGetOffset(_cpShapes.front()));
}

// Reads radius and offset from the library shape, so the result follows the current scale. `_mass`
// must be up to date first.
float PhysicsShapeCircle::calculateDefaultMoment()
{
    if (_mass == PHYSICS_INFINITY)
        return PHYSICS_INFINITY;
    return static_cast<float>(cpMomentForCircle(_mass, 0, cpCircleShapeGetRadius(_cpShapes.front()),
                                                cpCircleShapeGetOffset(_cpShapes.front())));
}

float PhysicsShapeCircle::computeArea()
{
    return calculateArea(getRadius());
}

// A circle cannot become an ellipse, so a scale that differs between the axes is ignored and the
// circle keeps its last even scale.
void PhysicsShapeCircle::applyScale(float scaleX, float scaleY)
{
    if (scaleX != scaleY)
        return;
    PhysicsShape::applyScale(scaleX, scaleY);
}

void PhysicsShapeCircle::commitScale()
{
    // The factor is made positive so that a mirroring scale does not give a negative radius: from
    // 1 to -2 the factor is 2, and radius 5 becomes 10. One axis is enough, as `applyScale` lets
    // only equal scales through.
    const cpFloat factor = std::fabs(static_cast<cpFloat>(_newScaleX) / _scaleX);
    cpShape* shape = _cpShapes.front();
    cpCircleShapeSetOffset(shape, cpvmult(cpCircleShapeGetOffset(shape), factor));
    cpCircleShapeSetRadius(shape, cpCircleShapeGetRadius(shape) * factor);
    PhysicsShape::commitScale();
}

// ---------------------------------------------------------------------------------------
// Polygon and box

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const SurfaceMaterial& material, const Vec2& offset,
                                                 float radius)
{
    return createShape(new (std::nothrow) PhysicsShapePolygon(), [&](PhysicsShapePolygon* shape) {
        return shape->init(points, count, material, offset, radius);
    });
}

// Because a hull is taken, points inside it are dropped and the order may change: the shape can
// have fewer points than `count`. The offset is built into the vertices by the transform and is
// not kept apart.
bool PhysicsShapePolygon::init(const Vec2* points, int count, const SurfaceMaterial& material,
                               const Vec2& offset, float radius)
{
    // The library takes the hull of at least one point.
    if (!points || count <= 0)
        return false;
    _type = Type::POLYGON;
    const std::vector<cpVect> verts = toCpVects(points, count);
    cpShape* shape = newLibraryPolygon(sharedStaticBody(), count, verts.data(),
                                       cpTransformTranslate(toCpVect(offset)), radius);
    if (!shape)
        return false;
    addLibraryShape(shape);
    setSolidValues(material);
    return true;
}

// The result is signed: the same points in reverse order give the opposite sign. No rounding
// radius is counted.
float PhysicsShapePolygon::calculateArea(const Vec2* points, int count)
{
    if (!points || count <= 0)
        return 0.0f;
    const std::vector<cpVect> verts = toCpVects(points, count);
    return static_cast<float>(cpAreaForPoly(count, verts.data(), 0));
}

float PhysicsShapePolygon::calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset,
                                           float radius)
{
    if (mass == PHYSICS_INFINITY)
        return PHYSICS_INFINITY;
    if (!points || count <= 0)
        return 0.0f;
    const std::vector<cpVect> verts = toCpVects(points, count);
    const cpFloat moment = cpMomentForPoly(mass, count, verts.data(), toCpVect(offset), radius);
    // Points that enclose no area have no moment to give.
    return std::isnan(moment) ? 0.0f : static_cast<float>(moment);
}

int PhysicsShapePolygon::getPointsCount() const
{
    return cpPolyShapeGetCount(_cpShapes.front());
}

// An index out of range gives zero, which can't be told from a real vertex at the origin; check it
// against `getPointsCount`.
Vec2 PhysicsShapePolygon::getPoint(int i) const
{
    if (i < 0 || i >= getPointsCount())
        return Vec2::ZERO;
    return toVec2(cpPolyShapeGetVert(_cpShapes.front(), i));
}

// `outPoints` must have room for `getPointsCount()` points, which may differ from the count given
// to `create`.
void PhysicsShapePolygon::getPoints(Vec2* outPoints) const
{
    const int count = getPointsCount();
    for (int i = 0; i < count; ++i)
        outPoints[i] = toVec2(cpPolyShapeGetVert(_cpShapes.front(), i));
}

namespace {

// Copies the vertices as the library holds them: in its order, with offset and scale already in
// them.
std::vector<cpVect> polygonVerts(const cpShape* shape)
{
    const int count = cpPolyShapeGetCount(shape);
    std::vector<cpVect> verts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        verts[static_cast<size_t>(i)] = cpPolyShapeGetVert(shape, i);
    return verts;
}

} // namespace

float PhysicsShapePolygon::calculateDefaultMoment()
{
    if (_mass == PHYSICS_INFINITY)
        return PHYSICS_INFINITY;
    const std::vector<cpVect> verts = polygonVerts(_cpShapes.front());
    // The offset passed is zero because the vertices already contain it; adding it here would
    // count it twice.
    const cpFloat moment = cpMomentForPoly(_mass, static_cast<int>(verts.size()), verts.data(), cpvzero,
                                           cpPolyShapeGetRadius(_cpShapes.front()));
    // A hull without area makes the library divide zero by zero; the moment is then 0 rather than
    // NaN, which would spread into the body's sum.
    return std::isnan(moment) ? 0.0f : static_cast<float>(moment);
}

Vec2 PhysicsShapePolygon::getCenter()
{
    const std::vector<cpVect> verts = polygonVerts(_cpShapes.front());
    // Without area there is no centroid to compute, so a flat hull gives the mean of its vertices.
    if (cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), 0) == 0) {
        cpVect sum = cpvzero;
        for (const cpVect& v : verts)
            sum = cpvadd(sum, v);
        return toVec2(cpvmult(sum, 1.0 / static_cast<cpFloat>(verts.size())));
    }
    return toVec2(cpCentroidForPoly(static_cast<int>(verts.size()), verts.data()));
}

// Unlike the static `calculateArea`, this counts the rounded border, so a polygon with a radius
// weighs more than its bare corners would.
float PhysicsShapePolygon::computeArea()
{
    const std::vector<cpVect> verts = polygonVerts(_cpShapes.front());
    return static_cast<float>(
        cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), cpPolyShapeGetRadius(_cpShapes.front())));
}

void PhysicsShapePolygon::commitScale()
{
    // Widened to `cpFloat` before dividing, so the factor isn't rounded to float first.
    const cpFloat factorX = static_cast<cpFloat>(_newScaleX) / _scaleX;
    const cpFloat factorY = static_cast<cpFloat>(_newScaleY) / _scaleY;
    std::vector<cpVect> verts = polygonVerts(_cpShapes.front());
    for (cpVect& v : verts)
        v = cpv(v.x * factorX, v.y * factorY);
    // A mirroring scale turns the winding round: reverse it to keep the polygon counter-clockwise.
    if (factorX * factorY < 0)
        std::reverse(verts.begin(), verts.end());
    // The raw setter takes the vertices as they are, without building a hull, so winding and
    // convexity have to be right already. Scale (1,1) to (-1,1) gives a negative product and
    // reverses the order; (1,1) to (-2,-3) gives a positive one, a half turn with stretching, and
    // keeps it. The radius stays as it was.
    cpPolyShapeSetVertsRaw(_cpShapes.front(), static_cast<int>(verts.size()), verts.data());
    PhysicsShape::commitScale();
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const SurfaceMaterial& material,
                                         const Vec2& offset, float radius)
{
    return createShape(new (std::nothrow) PhysicsShapeBox(),
                       [&](PhysicsShapeBox* shape) { return shape->init(size, material, offset, radius); });
}

bool PhysicsShapeBox::init(const Size& size, const SurfaceMaterial& material, const Vec2& offset,
                           float radius)
{
    const float w = size.width / 2, h = size.height / 2;
    const Vec2 corners[4] = {Vec2(-w, -h), Vec2(-w, h), Vec2(w, h), Vec2(w, -h)};
    if (!PhysicsShapePolygon::init(corners, 4, material, offset, radius))
        return false;
    // Set after the polygon's `init`, which writes `POLYGON` into `_type`.
    _type = Type::BOX;
    return true;
}

// Gives the current, scaled size without the rounding radius. An offset moves both extremes alike
// and cancels out: width 10 at offset x 3 spans -2 to 8, still 10.
Size PhysicsShapeBox::getSize() const
{
    // The library keeps the corners in its own order: measure their extent.
    const std::vector<cpVect> verts = polygonVerts(_cpShapes.front());
    cpFloat minX = verts[0].x, maxX = verts[0].x, minY = verts[0].y, maxY = verts[0].y;
    for (const cpVect& v : verts) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Size(static_cast<float>(maxX - minX), static_cast<float>(maxY - minY));
}

// ---------------------------------------------------------------------------------------
// Edges

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const SurfaceMaterial& material, float border)
{
    return createShape(new (std::nothrow) PhysicsShapeEdgeSegment(),
                       [&](PhysicsShapeEdgeSegment* shape) { return shape->init(a, b, material, border); });
}

bool PhysicsShapeEdgeSegment::init(const Vec2& a, const Vec2& b, const SurfaceMaterial& material,
                                   float border)
{
    _type = Type::EDGESEGMENT;
    cpShape* shape = newLibrarySegment(sharedStaticBody(), toCpVect(a), toCpVect(b), border);
    if (!shape)
        return false;
    addLibraryShape(shape);
    // Comes after `addLibraryShape`, or friction and restitution would not reach the segment.
    setEdgeValues(material);
    return true;
}

Vec2 PhysicsShapeEdgeSegment::getPointA() const
{
    return toVec2(cpSegmentShapeGetA(_cpShapes.front()));
}

Vec2 PhysicsShapeEdgeSegment::getPointB() const
{
    return toVec2(cpSegmentShapeGetB(_cpShapes.front()));
}

Vec2 PhysicsShapeEdgeSegment::getCenter()
{
    return (getPointA() + getPointB()) / 2;
}

void PhysicsShapeEdgeSegment::commitScale()
{
    scaleSegments();
}

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(const Vec2* points, int count,
                                                         const SurfaceMaterial& material, float border)
{
    return createShape(new (std::nothrow) PhysicsShapeEdgePolygon(), [&](PhysicsShapeEdgePolygon* shape) {
        return shape->init(points, count, material, border);
    });
}

// Makes one segment per point and wraps round to close the outline: with 4 points the last segment
// runs from point 3 to point 0. Null points or a count of zero or less make no segments and still
// succeed, and the centre of such a shape is zero.
bool PhysicsShapeEdgePolygon::init(const Vec2* points, int count, const SurfaceMaterial& material,
                                   float border)
{
    _type = Type::EDGEPOLYGON;
    for (int i = 0; points && i < count; ++i) {
        cpShape* shape = newLibrarySegment(sharedStaticBody(), toCpVect(points[i]),
                                           toCpVect(points[(i + 1) % count]), border);
        // Segments already added are freed by the destructor when `createShape` releases the
        // shape.
        if (!shape)
            return false;
        addLibraryShape(shape);
    }
    setEdgeValues(material);
    return true;
}

Vec2 PhysicsShapeEdgePolygon::getCenter()
{
    return segmentCenter(true);
}

// `outPoints` must have room for `getPointsCount()` points, one for each segment.
void PhysicsShapeEdgePolygon::getPoints(Vec2* outPoints) const
{
    std::vector<Vec2> points;
    segmentPoints(&points, true);
    std::copy(points.begin(), points.end(), outPoints);
}

int PhysicsShapeEdgePolygon::getPointsCount() const
{
    return static_cast<int>(_cpShapes.size());
}

void PhysicsShapeEdgePolygon::commitScale()
{
    scaleSegments();
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const SurfaceMaterial& material,
                                                 float border, const Vec2& offset)
{
    return createShape(new (std::nothrow) PhysicsShapeEdgeBox(), [&](PhysicsShapeEdgeBox* shape) {
        return shape->init(size, material, border, offset);
    });
}

bool PhysicsShapeEdgeBox::init(const Size& size, const SurfaceMaterial& material, float border,
                               const Vec2& offset)
{
    const float w = size.width / 2, h = size.height / 2;
    // Segments are made without a transform, so the offset is added to the corners here. Size 10
    // by 4 at offset (1,1) gives x from -4 to 6 and y from -1 to 3.
    const Vec2 corners[4] = {Vec2(offset.x - w, offset.y - h), Vec2(offset.x + w, offset.y - h),
                             Vec2(offset.x + w, offset.y + h), Vec2(offset.x - w, offset.y + h)};
    if (!PhysicsShapeEdgePolygon::init(corners, 4, material, border))
        return false;
    // Replaces the `EDGEPOLYGON` that the base `init` has just set.
    _type = Type::EDGEBOX;
    return true;
}

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count,
                                                     const SurfaceMaterial& material, float border)
{
    return createShape(new (std::nothrow) PhysicsShapeEdgeChain(), [&](PhysicsShapeEdgeChain* shape) {
        return shape->init(points, count, material, border);
    });
}

// Joins neighbouring points without closing the line, so n points make n - 1 segments. The test on
// `i + 1` keeps the read of the next point within the array, and a single point makes no segment.
bool PhysicsShapeEdgeChain::init(const Vec2* points, int count, const SurfaceMaterial& material, float border)
{
    _type = Type::EDGECHAIN;
    for (int i = 0; points && i + 1 < count; ++i) {
        cpShape* shape =
            newLibrarySegment(sharedStaticBody(), toCpVect(points[i]), toCpVect(points[i + 1]), border);
        if (!shape)
            return false;
        addLibraryShape(shape);
    }
    setEdgeValues(material);
    return true;
}

Vec2 PhysicsShapeEdgeChain::getCenter()
{
    return segmentCenter(false);
}

// The last point comes from the far end of the last segment, so a chain of n segments writes n + 1
// points, and the caller's array must hold them.
void PhysicsShapeEdgeChain::getPoints(Vec2* outPoints) const
{
    std::vector<Vec2> points;
    segmentPoints(&points, false);
    std::copy(points.begin(), points.end(), outPoints);
}

int PhysicsShapeEdgeChain::getPointsCount() const
{
    return static_cast<int>(_cpShapes.size()) + 1;
}

void PhysicsShapeEdgeChain::commitScale()
{
    scaleSegments();
}

} // namespace rook
