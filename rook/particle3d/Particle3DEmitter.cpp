/*
 * Defines the destructor, which leaves the system alone because its pointer is not owned.
 */
#include "rook/particle3d/Particle3DEmitter.h"

namespace rook {

Particle3DEmitter::~Particle3DEmitter() = default;

} // namespace rook
