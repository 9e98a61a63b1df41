// The collision shape of 3D physics: one Bullet collision shape and the memory it points into
// (the triangles of a mesh, the samples of a height field, the children of a compound). A shape
// is built whole by its create function and never changes afterwards; rigid bodies and compound
// shapes retain the shapes they are built on.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec3.h"

class btCollisionShape;
class btTriangleMesh;

namespace rook {

class Physics3DShape : public Ref {
public:
    enum class ShapeType : int32_t {
        Unset = 0,
        Box = 1,
        Sphere = 2,
        Cylinder = 3,
        Capsule = 4,
        ConvexHull = 5,
        Mesh = 6,
        HeightField = 7,
        Compound = 8,
    };

    // A box of the full size `extent` (half extents extent / 2).
    static Physics3DShape* createBox(const Vec3& extent);
    static Physics3DShape* createSphere(float radius);
    // A cylinder along Y, `width` across (radius width / 2) and `height` tall.
    static Physics3DShape* createCylinder(float width, float height);
    // A capsule along Y whose end spheres' centres are `height` apart.
    static Physics3DShape* createCapsule(float radius, float height);
    // The hull of the points (copied). Null points count as none.
    static Physics3DShape* createConvexHull(const Vec3* points, int pointCount);
    // A static triangle mesh of 3 x triangleCount points, three per triangle (copied).
    static Physics3DShape* createMesh(const Vec3* triangles, int triangleCount);
    // A height field along Y of widthSamples x lengthSamples samples: 32-bit floats when
    // floatSamples, else unsigned bytes, copied. Null when a side has fewer than 2 samples or
    // the samples are missing.
    static Physics3DShape* createHeightfield(int widthSamples, int lengthSamples, const void* samples,
                                             float heightScale, float lowest, float highest, bool floatSamples,
                                             bool flipEdges, bool diamondSubdivision = false);
    // The children at their local transforms; each child is retained. Null children are left out.
    static Physics3DShape* createCompoundShape(const std::vector<std::pair<Physics3DShape*, Mat4>>& shapes);

    // Builds the shape of a plain-constructed one. False, changing nothing, when the shape was
    // built already (its Bullet shape may be in use by bodies).
    bool initBox(const Vec3& extent);
    bool initSphere(float radius);
    bool initCylinder(float width, float height);
    bool initCapsule(float radius, float height);
    bool initConvexHull(const Vec3* points, int pointCount);
    bool initMesh(const Vec3* triangles, int triangleCount);
    bool initHeightfield(int widthSamples, int lengthSamples, const void* samples, float heightScale, float lowest,
                         float highest, bool floatSamples, bool flipEdges, bool diamondSubdivision = false);
    bool initCompoundShape(const std::vector<std::pair<Physics3DShape*, Mat4>>& shapes);

    virtual ShapeType getShapeType() const { return _shapeType; }
    btCollisionShape* getbtShape() const { return _btShape; }
    const std::vector<Physics3DShape*>& getChildShapes() const { return _childShapes; }

    // A shape without a Bullet shape: what scripts make with "new".
    Physics3DShape();
    ~Physics3DShape() override;

private:
    template <class Init>
    static Physics3DShape* make(Init init);

    ShapeType _shapeType = ShapeType::Unset;
    btCollisionShape* _btShape = nullptr;       // owned
    unsigned char* _heightfieldData = nullptr;  // owned copy of a height field's samples
    std::vector<Physics3DShape*> _childShapes;  // retained children of a compound
    btTriangleMesh* _triangleMesh = nullptr;    // owned triangles of a mesh
};

} // namespace rook
