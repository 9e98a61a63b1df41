// Builds a sprite's triangle mesh from an image so that the sprite covers fewer transparent
// pixels than its bounding quad: the outline of the image's opaque pixels is traced (marching
// squares), simplified (Ramer-Douglas-Peucker), grown by a margin and clipped to the image
// (polygon offsetting and clipping of the Clipper library), then triangulated (our constrained
// Delaunay triangulator, third_party/polytri) with texture coordinates into the image.
//
// Lengths given to and returned by the steps are in points; the image is read in pixels
// (points x the director's content scale factor at the time the object was made). Pixels are
// RGBA8888, rows from the top; an image in any other form, or one that did not load, gives
// empty meshes. A rect reaching outside the image is cut to the image. An image without a pixel
// above the threshold gives an empty mesh. Meant to be run once per image (for instance while
// loading), not per frame.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/scene/PolygonInfo.h"

namespace rook {

class Image;

class AutoPolygon {
public:
    // Clipper works on integers: coordinates are scaled by this before offsetting and clipping.
    static constexpr int CLIPPER_PRECISION = 10;
    static constexpr float DEFAULT_EPSILON = 2.0f;
    static constexpr float DEFAULT_THRESHOLD = 0.05f;

    // Loads the image file (through the file utilities' search paths).
    explicit AutoPolygon(const std::string& filename);
    ~AutoPolygon();
    AutoPolygon(const AutoPolygon&) = delete;
    AutoPolygon& operator=(const AutoPolygon&) = delete;

    // The mesh of the file's opaque area inside rect (points; zero for the whole image).
    // epsilon (points) is both how far the outline may be simplified and how far it is grown;
    // pixels whose alpha byte (0..255) is greater than threshold count as opaque.
    static PolygonInfo generatePolygon(const std::string& filename, const Rect& rect = Rect(),
                                       float epsilon = DEFAULT_EPSILON, float threshold = DEFAULT_THRESHOLD);

    // The whole pipeline on this image: trace, reduce, expand, triangulate, texture coordinates.
    // The result owns its arrays; its rect is the pixel rect used, its file name this image's.
    PolygonInfo buildPolygon(const Rect& rect = Rect(), float epsilon = DEFAULT_EPSILON,
                             float threshold = DEFAULT_THRESHOLD);

    // The steps, each usable alone. Points are relative to the rect's bottom-left, y upwards.
    // `rect` is in pixels for every step (see getRealRect).
    std::vector<Vec2> trace(const Rect& rect, float threshold = DEFAULT_THRESHOLD);
    std::vector<Vec2> reduce(const std::vector<Vec2>& points, const Rect& rect, float epsilon = DEFAULT_EPSILON);
    std::vector<Vec2> expand(const std::vector<Vec2>& points, const Rect& rect, float epsilon = DEFAULT_EPSILON);
    // Triangles over the points, shared corners merged; white vertices, texture coordinates 0.
    PolygonInfo triangulate(const std::vector<Vec2>& points);
    // Texture coordinates of vertices placed relative to the pixel rect.
    void calculateUV(const Rect& rect, VertexPosColorUV* verts, int count) const;

    // The pixel rect for a rect in points: the whole image for a zero rect, else the rect
    // scaled by the content scale factor, cut to the image.
    Rect getRealRect(const Rect& rect) const;

    bool hasPixels() const { return _data != nullptr; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    float getScaleFactor() const { return _scaleFactor; }
    const std::string& getFilename() const { return _filename; }

protected:
    // The first pixel (rows from the top of rect, each from the left) above the threshold that
    // the square values count; false when there is none.
    bool findFirstOpaquePixel(const Rect& rect, float threshold, int* x, int* y) const;
    std::vector<Vec2> marchSquare(const Rect& rect, int startX, int startY, float threshold) const;
    unsigned int getSquareValue(int x, int y, const Rect& rect, float threshold) const;
    bool isOpaque(int x, int y, const Rect& rect, float threshold) const;
    unsigned char getAlphaByPos(int x, int y) const { return _data[(static_cast<size_t>(y) * _width + x) * 4 + 3]; }
    std::vector<Vec2> rdp(const std::vector<Vec2>& points, float epsilon) const;
    static float perpendicularDistance(const Vec2& point, const Vec2& lineStart, const Vec2& lineEnd);

    Image* _image = nullptr;
    const unsigned char* _data = nullptr; // RGBA8888 of _image, or null when unusable
    std::string _filename;
    unsigned int _width = 0;
    unsigned int _height = 0;
    float _scaleFactor = 1.0f;
};

} // namespace rook
