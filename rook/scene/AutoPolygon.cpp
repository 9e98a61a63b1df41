/*
 * Turns the opaque part of an image into a triangle mesh that covers it more tightly than a
 * rectangle. buildPolygon runs the stages in order: the outline is traced along pixel edges,
 * thinned out, grown and clipped to the rect, split into triangles, and given texture coordinates.
 * The rect is in image pixels with y down, while the outline and the vertices are in points from
 * the rect's bottom-left corner with y up. A stage that fails returns an empty list, which the
 * later stages pass on, so the result then has no triangles.
 */
#include "rook/scene/AutoPolygon.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <unordered_map>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/Image.h"
#include "third_party/polytri/CDT.h"

namespace rook {

namespace {

// The first non-hole outline of a Clipper result, or null.
const ClipperLib::PolyNode* firstOutline(const ClipperLib::PolyTree& tree)
{
    const ClipperLib::PolyNode* node = tree.GetFirst();
    while (node && node->IsHole())
        node = node->GetNext();
    // Null when the tree is empty, which both callers in expand test for.
    return node;
}

bool allFinite(const std::vector<Vec2>& points)
{
    return std::all_of(points.begin(), points.end(),
                       [](const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

} // namespace

AutoPolygon::AutoPolygon(const std::string& filename) : _filename(filename)
{
    _scaleFactor = Director::getInstance()->getContentScaleFactor();
    _image = new (std::nothrow) Image();
    if (!_image)
        return;
    _image->initWithImageFile(filename);
    const int width = _image->getWidth(), height = _image->getHeight();
    // The tracer reads alpha straight from memory, so format and size are checked up front: an
    // image of 100 by 50 must hold at least 20000 bytes. A file that did not load is caught here
    // too, as it has no data.
    const bool rgba = _image->getData() && !_image->isCompressed() &&
                      _image->getRenderFormat() == Texture2D::PixelFormat::RGBA8888 && width > 0 && height > 0 &&
                      _image->getDataLen() >= static_cast<ssize_t>(width) * height * 4;
    if (!rgba) {
        log("AUTOPOLYGON: %s has no RGBA8888 pixels to trace", filename.c_str());
        return;
    }
    // Points into the pixels of _image, which is therefore held until the destructor. It is set
    // only after the checks, and trace takes a null _data to mean there is nothing to read.
    _data = _image->getData();
    _width = static_cast<unsigned int>(width);
    _height = static_cast<unsigned int>(height);
}

AutoPolygon::~AutoPolygon()
{
    if (_image)
        _image->release();
}

PolygonInfo AutoPolygon::generatePolygon(const std::string& filename, const Rect& rect, float epsilon,
                                         float threshold)
{
    // The decoded image lives just for this call; the returned info has vertex and index arrays of
    // its own and does not refer to the pixels.
    AutoPolygon ap(filename);
    return ap.buildPolygon(rect, epsilon, threshold);
}

Rect AutoPolygon::getRealRect(const Rect& rect) const
{
    // A zero rect stands for the whole image and is already in pixels, so it skips the scaling.
    if (rect.equals(Rect::ZERO))
        return Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
    // Whole pixels inside the image: reading outside it would run past the pixel data.
    const float s = _scaleFactor;
    // Rounds outwards so that partly covered pixels are included. At scale 2, an origin of 10.25
    // and a width of 20 give floor(20.5) = 20 and ceil(60.5) = 61, a width of 41 pixels. The far
    // edge is clamped to no less than the near one, so a rect outside the image ends up empty
    // rather than negative.
    const float x0 = std::clamp(std::floor(rect.origin.x * s), 0.0f, static_cast<float>(_width));
    const float y0 = std::clamp(std::floor(rect.origin.y * s), 0.0f, static_cast<float>(_height));
    const float x1 = std::clamp(std::ceil((rect.origin.x + rect.size.width) * s), x0, static_cast<float>(_width));
    const float y1 = std::clamp(std::ceil((rect.origin.y + rect.size.height) * s), y0, static_cast<float>(_height));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

PolygonInfo AutoPolygon::buildPolygon(const Rect& rect, float epsilon, float threshold)
{
    const Rect realRect = getRealRect(rect);
    std::vector<Vec2> points = trace(realRect, threshold);
    points = reduce(points, realRect, epsilon);
    points = expand(points, realRect, epsilon);
    PolygonInfo info = triangulate(points);
    // Needs the finished vertices and the same realRect the trace used, since it turns their
    // positions back into image pixels.
    calculateUV(realRect, info.triangles.verts, info.triangles.vertCount);
    info.setRect(realRect);
    info.setFilename(_filename);
    return info;
}

bool AutoPolygon::isOpaque(int x, int y, const Rect& rect, float threshold) const
{
    // Only pixels up to two short of the rect's far edges count, so the outline always keeps
    // a corner point beyond the last pixel it encloses.
    if (x < rect.origin.x || x > rect.origin.x + rect.size.width - 2 || y < rect.origin.y ||
        y > rect.origin.y + rect.size.height - 2)
        return false;
    // Checked before the alpha is read, whatever rect was passed. A negative coordinate has to be
    // refused before the cast to unsigned.
    if (x < 0 || y < 0 || static_cast<unsigned int>(x) >= _width || static_cast<unsigned int>(y) >= _height)
        return false;
    return getAlphaByPos(x, y) > threshold;
}

unsigned int AutoPolygon::getSquareValue(int x, int y, const Rect& rect, float threshold) const
{
    // The four pixels around the corner point (x, y): 1 top-left, 2 top-right, 4 bottom-left,
    // 8 bottom-right (rows from the top).
    unsigned int value = 0;
    if (isOpaque(x - 1, y - 1, rect, threshold))
        value += 1;
    if (isOpaque(x, y - 1, rect, threshold))
        value += 2;
    if (isOpaque(x - 1, y, rect, threshold))
        value += 4;
    if (isOpaque(x, y, rect, threshold))
        value += 8;
    return value;
}

// Scans row by row from the top, so no counted pixel lies above the one found or to its left in
// the same row. The outputs are written only on success.
bool AutoPolygon::findFirstOpaquePixel(const Rect& rect, float threshold, int* foundX, int* foundY) const
{
    const int x0 = static_cast<int>(rect.origin.x), y0 = static_cast<int>(rect.origin.y);
    const int x1 = static_cast<int>(rect.getMaxX()), y1 = static_cast<int>(rect.getMaxY());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A pixel the square values do not count could not start the trace.
            if (isOpaque(x, y, rect, threshold)) {
                *foundX = x;
                *foundY = y;
                return true;
            }
        }
    }
    return false;
}

std::vector<Vec2> AutoPolygon::trace(const Rect& rect, float threshold)
{
    if (!_data)
        return {};
    int x = 0, y = 0;
    if (!findFirstOpaquePixel(rect, threshold, &x, &y)) {
        log("AUTOPOLYGON: %s has no pixel above the alpha threshold %f", _filename.c_str(), threshold);
        return {};
    }
    // Start at the corner below the pixel's top-left one.
    return marchSquare(rect, x, y + 1, threshold);
}

// Walks the corner points between pixels with the opaque side on the left as seen in the image,
// until it is back at the start. A single opaque pixel (0, 0) in a 10 by 10 rect at scale 1 starts
// at corner (0, 1) with value 2 and goes right, up, left and down, which gives the points (1, 9),
// (1, 10), (0, 10) and (0, 9).
std::vector<Vec2> AutoPolygon::marchSquare(const Rect& rect, int startX, int startY, float threshold) const
{
    std::vector<Vec2> points;
    std::vector<int> visitedSix, visitedNine; // saddle corners passed once, by pixel index
    int x = startX, y = startY;
    int stepX = 0, stepY = 0;
    // No step has been taken yet. The start corner has the opaque pixel at its top right and none
    // at its top left, so its value is neither 0 nor 15 and the walk does not begin with this zero
    // step.
    int prevX = 0, prevY = 0;
    // Each corner is passed at most twice (saddles); anything longer is a fault.
    const size_t maxSteps = 2 * (static_cast<size_t>(rect.size.width) + 2) * (static_cast<size_t>(rect.size.height) + 2);
    size_t steps = 0;
    // Tells a first pass from a second: the first records the corner and returns true, the next
    // finds it, removes it and returns false.
    auto takeOnce = [](std::vector<int>& list, int index) {
        const auto it = std::find(list.begin(), list.end(), index);
        if (it != list.end()) {
            list.erase(it);
            return false;
        }
        list.push_back(index);
        return true;
    };
    do {
        // The opaque pixels decide the way out of the corner: with just the top-left one set (1),
        // the walk goes up along that pixel's right edge.
        switch (getSquareValue(x, y, rect, threshold)) {
        case 1:
        case 5:
        case 13:
            stepX = 0;
            stepY = -1;
            break;
        case 2:
        case 3:
        case 7:
            stepX = 1;
            stepY = 0;
            break;
        case 4:
        case 12:
        case 14:
            stepX = -1;
            stepY = 0;
            break;
        case 8:
        case 10:
        case 11:
            stepX = 0;
            stepY = 1;
            break;
        case 6:
            // Top-right and bottom-left: right the first time through, left the second.
            stepX = takeOnce(visitedSix, y * static_cast<int>(_width) + x) ? 1 : -1;
            // A saddle has two edges to follow, and taking the same one on both passes would send
            // the walk round one part again. The index is unique per corner: isOpaque leaves out
            // the last column, so x stays below _width.
            stepY = 0;
            break;
        case 9:
            // Top-left and bottom-right: up the first time through, down the second.
            stepX = 0;
            stepY = takeOnce(visitedNine, y * static_cast<int>(_width) + x) ? -1 : 1;
            break;
        default:
            // 0 and 15: keep going as before.
            stepX = prevX;
            stepY = prevY;
            break;
        }
        x += stepX;
        y += stepY;
        // From image pixels to points with y up, relative to the rect's bottom-left corner. In a
        // rect 10 high at origin 0, corner y = 1 becomes 9 at scale 1.
        const Vec2 point((x - rect.origin.x) / _scaleFactor, (rect.size.height - y + rect.origin.y) / _scaleFactor);
        // Straight runs keep only their end.
        if (!points.empty() && stepX == prevX && stepY == prevY)
            points.back() = point;
        else
            points.push_back(point);
        prevX = stepX;
        prevY = stepY;
        // Ends a walk that does not get back to its start, which would otherwise add points
        // forever.
        if (++steps > maxSteps) {
            log("AUTOPOLYGON: the outline of %s does not close", _filename.c_str());
            return {};
        }
    } while (x != startX || y != startY);
    return points;
}

float AutoPolygon::perpendicularDistance(const Vec2& i, const Vec2& start, const Vec2& end)
{
    // A vertical line has no finite slope, so it is measured by the x difference before the
    // division below.
    if (end.x == start.x)
        return std::fabs(i.x - end.x);
    if (end.y == start.y)
        return std::fabs(i.y - end.y);
    const float slope = (end.y - start.y) / (end.x - start.x);
    const float intercept = start.y - slope * start.x;
    // Distance from a point to the line y = slope * x + intercept. For the line through (0, 0) and
    // (4, 4) and the point (0, 2) this is 2 / sqrt(2), about 1.41.
    return std::fabs(slope * i.x - i.y + intercept) / std::sqrt(slope * slope + 1);
}

std::vector<Vec2> AutoPolygon::rdp(const std::vector<Vec2>& points, float epsilon) const
{
    // Ramer-Douglas-Peucker without recursion (long outlines would nest deeply): a run keeps
    // its ends, and its farthest interior point (the first on ties) when that lies more than
    // epsilon from the line through the ends, which splits the run in two.
    const size_t n = points.size();
    if (n < 3)
        return points;
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<size_t, size_t>> runs{{0, n - 1}};
    // The order in which runs are handled does not matter, since the result is read from the keep
    // flags in index order. With epsilon 2, the points (0, 0), (2, 0.1), (4, 3), (6, 0) first keep
    // (4, 3) at distance 3; (2, 0.1) is then about 1.12 from its new line and is dropped.
    while (!runs.empty()) {
        const auto [first, last] = runs.back();
        runs.pop_back();
        if (last < first + 2)
            continue;
        float farthest = 0;
        size_t index = first;
        for (size_t i = first + 1; i < last; ++i) {
            const float d = perpendicularDistance(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                index = i;
            }
        }
        // index stays at first when the interior points all lie on the line, and the run is then
        // finished even at epsilon 0.
        if (index != first && farthest > epsilon) {
            keep[index] = 1;
            runs.emplace_back(first, index);
            runs.emplace_back(index, last);
        }
    }
    std::vector<Vec2> result;
    for (size_t i = 0; i < n; ++i) {
        if (keep[i])
            result.push_back(points[i]);
    }
    return result;
}

std::vector<Vec2> AutoPolygon::reduce(const std::vector<Vec2>& points, const Rect& rect, float epsilon)
{
    if (points.size() < 3) {
        log("AUTOPOLYGON: cannot reduce points for %s that has less than 3 points in input, e: %f", _filename.c_str(),
            epsilon);
        return {};
    }
    // An outline this short is passed on whole; the message does not mean that the build stops.
    if (points.size() < 9) {
        log("AUTOPOLYGON: cannot reduce points for %s e: %f", _filename.c_str(), epsilon);
        return points;
    }
    // Limits the tolerance to half the rect's shorter side in points, so that a large epsilon does
    // not flatten the shape entirely. A rect of 40 by 20 pixels at scale 2 allows at most 5. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const float maxEpsilon = std::min(rect.size.width, rect.size.height) / _scaleFactor / 2;
    const float e = std::clamp(epsilon, 0.0f, std::max(maxEpsilon, 0.0f));
    std::vector<Vec2> result = rdp(points, e);
    // The trace ends where it started, part-way down a left edge: fold that end into the start.
    const Vec2& last = result.back();
    if (last.y > result.front().y && last.distance(result.front()) < e / 2) {
        // last refers to the element that pop_back removes, so its y is copied first.
        result.front().y = last.y;
        result.pop_back();
    }
    return result;
}

// Dropping points in reduce can leave opaque pixels up to the tolerance outside the outline;
// growing it by epsilon takes them in again. The grown shape is then cut to the rect, so that
// texture coordinates do not reach into neighbouring images.
std::vector<Vec2> AutoPolygon::expand(const std::vector<Vec2>& points, const Rect& rect, float epsilon)
{
    using namespace ClipperLib;
    if (points.size() < 3) {
        log("AUTOPOLYGON: cannot expand points for %s with less than 3 points, e: %f", _filename.c_str(), epsilon);
        return {};
    }
    // Converting a NaN or an infinity to Clipper's integers is undefined, so such input ends here.
    if (!allFinite(points) || !std::isfinite(epsilon))
        return {};
    // Clipper works on integers, so coordinates are scaled up by this and divided by it
    // afterwards. At a precision of 10, for example, 1.25 would become 12 and return as 1.2. The
    // offset distance and the bounds need the same factor.
    const double precision = CLIPPER_PRECISION;
    Path outline;
    for (const Vec2& p : points)
        outline.emplace_back(static_cast<cInt>(p.x * precision), static_cast<cInt>(p.y * precision));

    try {
        PolyTree grown;
        // The miter limit of 2 cuts off sharp corners that would stick out more than twice the
        // offset distance.
        ClipperOffset offset(2.0, 0.25);
        offset.AddPath(outline, jtMiter, etClosedPolygon);
        offset.Execute(grown, epsilon * precision);
        const PolyNode* outer = firstOutline(grown);
        if (!outer) {
            log("AUTOPOLYGON: Clipper failed to expand the points");
            // Without a grown outline the reduced one is used as it is.
            return points;
        }

        const auto w = static_cast<cInt>(rect.size.width / _scaleFactor * precision);
        const auto h = static_cast<cInt>(rect.size.height / _scaleFactor * precision);
        // Starts at 0, 0 rather than at the rect's origin, because the trace made the points
        // relative to the rect.
        const Path bounds{IntPoint(0, 0), IntPoint(w, 0), IntPoint(w, h), IntPoint(0, h)};
        Clipper clipper;
        clipper.StrictlySimple(true);
        clipper.AddPath(outer->Contour, ptSubject, true);
        clipper.AddPath(bounds, ptClip, true);
        PolyTree clipped;
        clipper.Execute(ctIntersection, clipped, pftNonZero, pftNonZero);
        // One outer contour is carried on; further pieces and holes in the clipped result are left
        // out.
        const PolyNode* inside = firstOutline(clipped);
        if (!inside) {
            log("AUTOPOLYGON: the expanded outline of %s lies outside the image", _filename.c_str());
            return {};
        }
        std::vector<Vec2> result;
        result.reserve(inside->Contour.size());
        for (const IntPoint& p : inside->Contour)
            result.emplace_back(static_cast<float>(p.X / precision), static_cast<float>(p.Y / precision));
        return result;
    } catch (const std::exception& e) {
        log("AUTOPOLYGON: Clipper failed on %s: %s", _filename.c_str(), e.what());
        return {};
    }
}

// Triangles that share a corner share its vertex: a square split into two triangles yields 4
// vertices and 6 indices. Texture coordinates stay 0 until calculateUV fills them in.
PolygonInfo AutoPolygon::triangulate(const std::vector<Vec2>& points)
{
    PolygonInfo info;
    if (points.size() < 3) {
        log("AUTOPOLYGON: cannot triangulate %s with less than 3 points", _filename.c_str());
        return info;
    }
    std::vector<polytri::Point> outline;
    outline.reserve(points.size());
    for (const Vec2& p : points)
        outline.push_back({p.x, p.y});
    polytri::CDT cdt(outline);
    cdt.triangulate();

    std::vector<VertexPosColorUV> verts;
    std::vector<unsigned short> indices;
    // The vertex already emitted at a position, by the position's coordinates (compared as
    // numbers: 0 and -0 are one position).
    std::unordered_map<uint64_t, unsigned short> emitted;
    const auto bitsOf = [](float v) {
        uint32_t bits = 0;
        v = v == 0.f ? 0.f : v;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    };
    for (const polytri::Triangle& t : cdt.getTriangles()) {
        for (int k = 0; k < 3; ++k) {
            const polytri::Point& p = cdt.getPoint(t, k);
            const Vec3 position(static_cast<float>(p.x), static_cast<float>(p.y), 0);
            // Packs both coordinates into one key, x in the upper 32 bits and y in the lower, so
            // two positions match only when both floats are equal.
            const uint64_t key = uint64_t(bitsOf(position.x)) << 32 | bitsOf(position.y);
            const auto found = emitted.find(key);
            if (found != emitted.end()) {
                indices.push_back(found->second);
                continue;
            }
            // Index 65535 is the last that fits, so 65536 vertices are accepted and a further one
            // gives up. The info returned then has no arrays yet, rather than part of a mesh.
            if (verts.size() > 0xffff) {
                log("AUTOPOLYGON: %s needs more vertices than 16-bit indices reach", _filename.c_str());
                return info;
            }
            indices.push_back(static_cast<unsigned short>(verts.size()));
            emitted.emplace(key, static_cast<unsigned short>(verts.size()));
            VertexPosColorUV v;
            v.vertices = position;
            v.colors = Color4B(255, 255, 255, 255);
            v.texCoords = Tex2F(0, 0);
            verts.push_back(v);
        }
    }
    if (indices.empty())
        return info;
    // A fresh info owns its arrays.
    info.triangles.verts = new VertexPosColorUV[verts.size()];
    std::copy(verts.begin(), verts.end(), info.triangles.verts);
    info.triangles.indices = new unsigned short[indices.size()];
    std::copy(indices.begin(), indices.end(), info.triangles.indices);
    info.triangles.vertCount = static_cast<int>(verts.size());
    info.triangles.indexCount = static_cast<int>(indices.size());
    return info;
}

void AutoPolygon::calculateUV(const Rect& rect, VertexPosColorUV* verts, int count) const
{
    if (!verts || _width == 0 || _height == 0)
        return;
    const float width = static_cast<float>(_width), height = static_cast<float>(_height);
    for (int i = 0; i < count; ++i) {
        const Vec3& p = verts[i].vertices;
        // Undoes the mapping of the trace and divides by the image size. With a rect at (20, 10)
        // of 40 by 30 pixels in a 100 by 100 image at scale 2, vertex (5, 10) gives u = (10 + 20)
        // / 100 = 0.3 and v = (10 + 30 - 20) / 100 = 0.2.
        verts[i].texCoords = Tex2F((p.x * _scaleFactor + rect.origin.x) / width,
                                   (rect.origin.y + rect.size.height - p.y * _scaleFactor) / height);
    }
}

} // namespace rook
