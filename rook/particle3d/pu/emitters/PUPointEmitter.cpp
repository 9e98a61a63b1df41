/*
 * Creates and copies the emitter; the base class does all the emission work.
 */
#include "rook/particle3d/pu/emitters/PUPointEmitter.h"

#include "rook/particle3d/pu/PUCreate.h"

namespace rook {

PUPointEmitter* PUPointEmitter::create()
{
    return puCreate<PUPointEmitter>();
}

PUPointEmitter* PUPointEmitter::clone()
{
    return puCloneOf(this);
}

} // namespace rook
