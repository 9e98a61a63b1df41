/*
 * Keeps the contours of one bone's display together with their transformed vertices. addContour
 * wraps each contour in a body that retains it, and transformContours later rewrites the world
 * vertices from the contour's own, so errors do not build up between updates. The tracking flag
 * gates that rewrite: a display that is not current keeps its last positions.
 */
#include "rook/editor-support/armature/ColliderDetector.h"

#include <new>

#include "rook/editor-support/armature/data/ContourData.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/math/Mat4.h"

namespace rookstudio {

ColliderBody::ColliderBody(ContourData* contour) : _contour(contour)
{
    if (_contour != nullptr) {
        _contour->retain();
        _worldVertices.assign(_contour->vertices.size(), rook::Vec2(0.0f, 0.0f));
    }
}

ColliderBody::~ColliderBody()
{
    if (_contour != nullptr)
        _contour->release();
}

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    auto* detector = new (std::nothrow) ColliderDetector();
    if (detector == nullptr)
        return nullptr;
    detector->init(bone);
    detector->autorelease();
    return detector;
}

bool ColliderDetector::init()
{
    _bodies.clear();
    return true;
}

bool ColliderDetector::init(Bone* bone)
{
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContour(ContourData* contour)
{
    if (contour == nullptr)
        return;
    // The vector holds its own reference, so the creating one is dropped and the list is left as
    // the body's owner.
    auto* body = new ColliderBody(contour);
    _bodies.pushBack(body);
    body->release();
}

void ColliderDetector::addContours(const rook::Vector<ContourData*>& contours)
{
    for (ContourData* contour : contours)
        addContour(contour);
}

void ColliderDetector::transformContours(const rook::Mat4& transform)
{
    if (!_tracking)
        return;
    for (ColliderBody* body : _bodies) {
        const std::vector<rook::Vec2>& vertices = body->_contour->vertices;
        // Keeps both lists matching index for index even if the contour's vertex count has changed
        // since the body was made.
        body->_worldVertices.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            body->_worldVertices[i] = rook::PointApplyTransform(vertices[i], transform);
    }
}

} // namespace rookstudio
