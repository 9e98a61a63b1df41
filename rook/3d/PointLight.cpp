/*
 * Creates an autoreleased point light, which a caller must retain to keep, or returns null when
 * allocation fails.
 */
#include "rook/3d/PointLight.h"

#include <new>

namespace rook {

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range)
{
    auto* light = new (std::nothrow) PointLight();
    if (!light)
        return nullptr;
    light->setPosition3D(position);
    light->setColor(color);
    light->_range = range;
    light->autorelease();
    return light;
}

} // namespace rook
