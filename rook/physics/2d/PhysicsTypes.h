// Values that the 2D physics classes share: the number that stands for an infinite mass,
// moment, limit or force, and the surface material of shapes.
#pragma once

#include <cfloat>

namespace rook {

// Infinite mass, moment, velocity limit and force: the largest finite float.
constexpr float PHYSICS_INFINITY = FLT_MAX;

// The surface of a shape: density (mass per unit of area), restitution (bounce) and friction.
struct SurfaceMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    constexpr SurfaceMaterial() = default;
    constexpr SurfaceMaterial(float aDensity, float aRestitution, float aFriction)
        : density(aDensity), restitution(aRestitution), friction(aFriction)
    {
    }
};

// The material of the shape creators when none is given, and that of the body creators.
constexpr SurfaceMaterial PHYSICSSHAPE_MATERIAL_DEFAULT{0.0f, 0.0f, 0.0f};
constexpr SurfaceMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

} // namespace rook
