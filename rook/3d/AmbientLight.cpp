/*
 * Creates an autoreleased ambient light with its colour set, or returns null when allocation
 * fails.
 */
#include "rook/3d/AmbientLight.h"

#include <new>

namespace rook {

AmbientLight* AmbientLight::create(const Color3B& color)
{
    auto* light = new (std::nothrow) AmbientLight();
    if (!light)
        return nullptr;
    light->setColor(color);
    light->autorelease();
    return light;
}

} // namespace rook
