/*
 * Keeps the scene's light list in step with lights entering and leaving, and converts between a
 * direction and the node's rotation.
 */
#include "rook/3d/BaseLight.h"

#include <algorithm>
#include <cmath>

#include "rook/scene/Scene.h"

namespace rook {

void BaseLight::onEnter()
{
    if (Scene* scene = getScene()) {
        auto& lights = scene->_lights;
        // The check keeps a light from being listed, and so applied, twice.
        if (std::find(lights.begin(), lights.end(), this) == lights.end())
            lights.push_back(this);
    }
    Node::onEnter();
}

void BaseLight::onExit()
{
    if (Scene* scene = getScene()) {
        auto& lights = scene->_lights;
        auto found = std::find(lights.begin(), lights.end(), this);
        if (found != lights.end())
            lights.erase(found);
    }
    Node::onExit();
}

void BaseLight::setRotationFromDirection(const Vec3& direction)
{
    constexpr float kDegreesPerRadian = 57.29578f;
    // Only ratios reach atan2, so length cancels out: (0, -1, -1) has flat 1 and gives -45 degrees
    // about x, 0 about y.
    const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const float aboutX = -std::atan2(-direction.y, flat) * kDegreesPerRadian;
    const float aboutY = std::atan2(-direction.x, -direction.z) * kDegreesPerRadian;
    setRotation3D(Vec3(aboutX, aboutY, 0.0f));
}

Vec3 BaseLight::directionToParent() const
{
    const Mat4& m = getNodeToParentTransform();
    // Elements 8 to 10 are the matrix's z column, so any scale stays in the result.
    return Vec3(-m.m[8], -m.m[9], -m.m[10]);
}

Vec3 BaseLight::directionInWorld() const
{
    const Mat4 m = getNodeToWorldTransform();
    return Vec3(-m.m[8], -m.m[9], -m.m[10]);
}

} // namespace rook
