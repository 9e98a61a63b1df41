// One 3D particle: the state every particle component reads and writes. Records are plain
// data owned by the pool that holds them; a derived system adds its own fields.
#pragma once

#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"

namespace rook {

class Particle3D {
public:
    Particle3D() = default;
    virtual ~Particle3D();

    // Some updates read the position as four floats, the orientation's first with it, and the
    // three sizes of a particle-universe record as four, with the first value that record adds
    // after them (PUParticle3D.h checks the layout).
    Vec3 position;
    Quaternion orientation;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 uvLeftBottom;
    Vec2 uvRightTop{1.0f, 1.0f};
    float width = 1.0f;
    float height = 1.0f;
    float depth = 1.0f;
};

} // namespace rook
