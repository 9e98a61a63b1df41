// The triangle mesh a sprite draws: vertices, 16-bit indices, the rectangle of the image it
// covers (pixels) and the image's file name. Copies are always deep and own their arrays; a
// mesh set with setTriangles or setQuad is borrowed and never freed here. A mesh placed straight
// into `triangles` of an info that owns its arrays (the state after construction) is freed with
// it; the arrays must then come from new[].
#pragma once

#include <string>

#include "rook/foundation/Geometry.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {

class PolygonInfo {
public:
    PolygonInfo() = default;
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    ~PolygonInfo();

    // Points at the quad's four corners with the two triangles (top-left, bottom-left,
    // top-right) and (bottom-right, top-right, bottom-left); the quad is borrowed.
    void setQuad(SpriteQuad* quad);
    // The quad's triangles as setQuad borrows them.
    static TriangleData trianglesOfQuad(SpriteQuad* quad);
    // Borrows the given arrays (frees the owned ones first); they are not freed here.
    void setTriangles(const TriangleData& triangles);

    int getVertCount() const { return triangles.vertCount; }
    int getTrianglesCount() const { return triangles.indexCount / 3; }
    // Sum of the triangles' signed areas: counter-clockwise triangles count positive.
    float getArea() const;
    bool isVertsOwner() const { return _isVertsOwner; }

    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRect() const { return _rect; }
    void setFilename(const std::string& filename) { _filename = filename; }
    const std::string& getFilename() const { return _filename; }

    TriangleData triangles;

protected:
    void releaseArrays();

    bool _isVertsOwner = true;
    Rect _rect;
    std::string _filename;
};

} // namespace rook
