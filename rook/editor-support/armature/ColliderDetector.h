// rookstudio::ColliderDetector and ColliderBody: where the collision contours of a bone's sprite
// display are on screen. A detector holds one body per contour of the display's texture; while
// its display is the bone's current one (tracking), every bone update that moves the bone maps
// each contour vertex into the body's world vertices, in the space of the armature's parent.
// Scripts and the armature's outline drawing read them; no physics bodies are made.
#pragma once

#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {
class Mat4;
}

namespace rookstudio {

class Bone;
class ContourData;

class ColliderBody : public rook::Ref {
public:
    // Retains the contour; one world vertex per contour vertex, (0, 0) until transformed.
    explicit ColliderBody(ContourData* contour);
    ~ColliderBody() override;

    virtual const std::vector<rook::Vec2>& getWorldVertices() const { return _worldVertices; }
    ContourData* getContour() const { return _contour; }

private:
    friend class ColliderDetector;

    std::vector<rook::Vec2> _worldVertices;
    ContourData* _contour;
};

class ColliderDetector : public rook::Ref {
public:
    // Autoreleased; null when allocation fails.
    static ColliderDetector* create(Bone* bone);

    ColliderDetector() = default;
    ~ColliderDetector() override = default;

    // Drops every body.
    virtual bool init();
    virtual bool init(Bone* bone);
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

    void addContour(ContourData* contour);
    void addContours(const rook::Vector<ContourData*>& contours);
    void setTracking(bool tracking) { _tracking = tracking; }
    bool isTracking() const { return _tracking; }
    // While tracking: every body's world vertices become its contour's vertices through t.
    void transformContours(const rook::Mat4& transform);
    const rook::Vector<ColliderBody*>& getBodies() const { return _bodies; }

private:
    rook::Vector<ColliderBody*> _bodies;
    Bone* _bone = nullptr;
    bool _tracking = false;
};

} // namespace rookstudio
