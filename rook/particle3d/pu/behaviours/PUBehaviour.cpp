/*
 * Creates and copies the base behaviour; create returns an autoreleased object, so a caller that
 * keeps one must retain it.
 */
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"

#include <new>

namespace rook {

PUBehaviour::PUBehaviour() = default;
PUBehaviour::~PUBehaviour() = default;

PUBehaviour* PUBehaviour::create()
{
    auto* behaviour = new (std::nothrow) PUBehaviour();
    if (behaviour)
        behaviour->autorelease();
    return behaviour;
}

PUBehaviour* PUBehaviour::clone()
{
    PUBehaviour* behaviour = create();
    if (behaviour)
        copyAttributesTo(behaviour);
    return behaviour;
}

// Extended by subclasses; clone passes a fresh object whose fields are simply overwritten.
void PUBehaviour::copyAttributesTo(PUBehaviour* behaviour)
{
    behaviour->_particleSystem = _particleSystem;
    behaviour->_behaviourType = _behaviourType;
    behaviour->_behaviourScale = _behaviourScale;
}

} // namespace rook
