// The collision geometry of a 2D physics body: a solid circle, box or convex polygon (with area,
// mass and moment) or a hollow edge outline (a segment, box, closed polygon or open chain) of
// infinite mass. A shape owns its library shapes; until a body takes it they hang on one shared
// static library body and are in no space. The shape carries its surface material, sensor flag,
// tag, group and the three bitmasks that the world's contact handler tests, and reshapes its
// library shapes when the node's world scale changes.
//
// The kinds share this file with their base: each is a small set of overrides.
#pragma once

#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/physics/2d/PhysicsTypes.h"

typedef struct cpBody cpBody;
typedef struct cpShape cpShape;

namespace rook {

class PhysicsBody;

class PhysicsShape : public Ref {
  public:
    enum class Type {
        UNKNOWN = 0,
        CIRCLE = 1,
        BOX = 2,
        POLYGON = 3,
        EDGESEGMENT = 4,
        EDGEBOX = 5,
        EDGEPOLYGON = 6,
        EDGECHAIN = 7,
    };

    PhysicsBody* getBody() const { return _body; }
    Type getType() const { return _type; }
    float getArea() const { return _area; }
    float getMass() const { return _mass; }
    float getMoment() const { return _moment; }
    float getDensity() const { return _material.density; }
    float getRestitution() const { return _material.restitution; }
    float getFriction() const { return _material.friction; }
    const SurfaceMaterial& getMaterial() const { return _material; }
    bool isSensor() const { return _sensor; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int getGroup() const { return _group; }

    // Filtering, tested by the world when two shapes start touching: A's category against B's
    // collision (and contact-test) mask and the other way round. The setters only store.
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCategoryBitmask(int bitmask) { _categoryBitmask = bitmask; }
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setCollisionBitmask(int bitmask) { _collisionBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    // A negative group also makes the library skip every pair within it; 0 and positive groups
    // are decided by the world (equal positive groups always collide).
    void setGroup(int group);

    // Negative values are ignored. A change moves the body's sums with it.
    void setMass(float mass);
    void setMoment(float moment);
    // The mass follows: area x density (PHYSICS_INFINITY gives an infinite mass).
    void setDensity(float density);
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setMaterial(const SurfaceMaterial& material);
    void setSensor(bool sensor);

    // Whether the point (in the body's world frame) lies inside one of the library shapes.
    bool containsPoint(const Vec2& point) const;

    virtual float calculateDefaultMoment() { return 0.0f; }
    virtual Vec2 getOffset() { return Vec2::ZERO; }
    virtual Vec2 getCenter() { return getOffset(); }

    // The centroid of a polygon.
    static Vec2 getPolygonCenter(const Vec2* points, int count);
    // Moves the points so that their centroid lies at `center`.
    static void recenterPoints(Vec2* points, int count, const Vec2& center = Vec2::ZERO);

    // The library shapes (for the world and the body).
    const std::vector<cpShape*>& getLibraryShapes() const { return _cpShapes; }

  protected:
    PhysicsShape();
    ~PhysicsShape() override;

    virtual float computeArea() { return 0.0f; }
    // Rescales the library shapes to the node's world scale (the body calls it).
    virtual void applyScale(float scaleX, float scaleY);
    // Reshapes the library shapes from _scale to _newScale; every override ends with
    // _scale = _newScale.
    virtual void commitScale();

    // Takes a new library shape: user data, filter, ownership.
    void addLibraryShape(cpShape* shape);
    // Mass from area and density, moment from the kind; then the material.
    void setSolidValues(const SurfaceMaterial& material);
    // Edge kinds: infinite mass and moment, no area.
    void setEdgeValues(const SurfaceMaterial& material);
    // Moves the library shapes onto the body's library body (the shared static body for null),
    // taking the shape from its former body first.
    void assignBody(PhysicsBody* body);
    // Scales the end points of every library segment by the per-axis factors of the scale change.
    void scaleSegments();
    // The first points of the library segments (and the last one's end for a chain).
    void segmentPoints(std::vector<Vec2>* out, bool closing) const;
    // The centroid of the library segments' points; the mean of the points when they enclose no
    // area, (0, 0) without segments.
    Vec2 segmentCenter(bool closing) const;

    // The shared static library body that holds the shapes of no body.
    static cpBody* sharedStaticBody();

    PhysicsBody* _body = nullptr; // not retained
    std::vector<cpShape*> _cpShapes;
    Type _type = Type::UNKNOWN;
    float _area = 0.0f;
    float _mass = 0.0f;
    float _moment = 0.0f;
    bool _sensor = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _newScaleX = 1.0f;
    float _newScaleY = 1.0f;
    SurfaceMaterial _material;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _group = 0;

    friend class PhysicsBody;
};

// A solid circle.
class PhysicsShapeCircle : public PhysicsShape {
  public:
    static PhysicsShapeCircle* create(float radius,
                                      const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    static float calculateArea(float radius);
    static float calculateMoment(float mass, float radius, const Vec2& offset = Vec2::ZERO);

    float getRadius() const;
    float calculateDefaultMoment() override;
    Vec2 getOffset() override;

  protected:
    bool init(float radius, const SurfaceMaterial& material, const Vec2& offset);
    float computeArea() override;
    // Only uniform scales reshape a circle.
    void applyScale(float scaleX, float scaleY) override;
    void commitScale() override;
};

// A solid convex polygon (the convex hull of its points).
class PhysicsShapePolygon : public PhysicsShape {
  public:
    // Null for no points.
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       const Vec2& offset = Vec2::ZERO, float radius = 0.0f);
    static float calculateArea(const Vec2* points, int count);
    static float calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset = Vec2::ZERO,
                                 float radius = 0.0f);

    Vec2 getPoint(int i) const;
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const;
    float calculateDefaultMoment() override;
    Vec2 getCenter() override;

  protected:
    bool init(const Vec2* points, int count, const SurfaceMaterial& material, const Vec2& offset,
              float radius);
    float computeArea() override;
    void commitScale() override;
};

// A solid box, centred on its offset.
class PhysicsShapeBox : public PhysicsShapePolygon {
  public:
    static PhysicsShapeBox* create(const Size& size,
                                   const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                   const Vec2& offset = Vec2::ZERO, float radius = 0.0f);

    // The box's width and height as it is now (scaled with its node).
    Size getSize() const;
    Vec2 getOffset() override { return getCenter(); }

  protected:
    bool init(const Size& size, const SurfaceMaterial& material, const Vec2& offset, float radius);
};

// A hollow segment from a to b, `border` thick.
class PhysicsShapeEdgeSegment : public PhysicsShape {
  public:
    static PhysicsShapeEdgeSegment* create(const Vec2& a, const Vec2& b,
                                           const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);

    Vec2 getPointA() const;
    Vec2 getPointB() const;
    Vec2 getCenter() override;

  protected:
    bool init(const Vec2& a, const Vec2& b, const SurfaceMaterial& material, float border);
    void commitScale() override;
};

// A hollow closed polygon: one segment per side.
class PhysicsShapeEdgePolygon : public PhysicsShape {
  public:
    static PhysicsShapeEdgePolygon* create(const Vec2* points, int count,
                                           const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                           float border = 1.0f);

    Vec2 getCenter() override;
    // Each segment's first point.
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const;

  protected:
    bool init(const Vec2* points, int count, const SurfaceMaterial& material, float border);
    void commitScale() override;
};

// A hollow box: four segments around its offset.
class PhysicsShapeEdgeBox : public PhysicsShapeEdgePolygon {
  public:
    static PhysicsShapeEdgeBox* create(const Size& size,
                                       const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                       float border = 0.0f, const Vec2& offset = Vec2::ZERO);

    Vec2 getOffset() override { return getCenter(); }

  protected:
    bool init(const Size& size, const SurfaceMaterial& material, float border, const Vec2& offset);
};

// A hollow open chain: one segment per pair of neighbouring points.
class PhysicsShapeEdgeChain : public PhysicsShape {
  public:
    static PhysicsShapeEdgeChain* create(const Vec2* points, int count,
                                         const SurfaceMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                         float border = 1.0f);

    Vec2 getCenter() override;
    // Each segment's first point, then the last segment's end.
    void getPoints(Vec2* outPoints) const;
    int getPointsCount() const;

  protected:
    bool init(const Vec2* points, int count, const SurfaceMaterial& material, float border);
    void commitScale() override;
};

} // namespace rook
