/*
 * Creates autoreleased spot lights and keeps the cosine of each cone angle beside the angle.
 */
#include "rook/3d/SpotLight.h"

#include <cmath>
#include <new>

namespace rook {

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range)
{
    auto* light = new (std::nothrow) SpotLight();
    if (!light)
        return nullptr;
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setColor(color);
    // Going through the setters fills the cosines as well; assigning the angle fields alone would
    // leave them stale.
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->_range = range;
    light->autorelease();
    return light;
}

void SpotLight::setInnerAngle(float angle)
{
    _innerAngle = angle;
    // The angle is in radians: pi / 3 stores 0.5.
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle)
{
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

} // namespace rook
