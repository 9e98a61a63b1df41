// A camera's view volume as six planes (left, right, bottom, top, near, far) whose normals point
// out of the volume. Answers whether an axis-aligned box lies wholly outside it.
#pragma once

#include "rook/3d/Plane.h"

namespace rook {

class AABB;
class Camera;

class Frustum {
public:
    Frustum() = default;

    // Extracts the planes from the camera's view-projection matrix; true.
    bool initFrustum(const Camera* camera);
    bool initFromCamera(const Camera* camera) { return initFrustum(camera); }

    // True when the box lies entirely in front of one tested plane. A frustum that was never
    // initialised reports nothing as outside.
    bool isOutOfFrustum(const AABB& aabb) const;
    bool isOutside(const AABB& aabb) const { return isOutOfFrustum(aabb); }

    // With clipZ off only the four side planes are tested.
    void setClipZ(bool clipZ) { _clipZ = clipZ; }
    bool isClipZ() const { return _clipZ; }
    bool isInitialized() const { return _initialized; }

    const Plane& getPlane(int index) const { return _plane[index]; }

protected:
    Plane _plane[6];
    bool _clipZ = true;
    bool _initialized = false;
};

} // namespace rook
