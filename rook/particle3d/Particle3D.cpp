/*
 * Defines the virtual destructor, through which ParticlePool can delete derived records by base
 * pointer.
 */
#include "rook/particle3d/Particle3D.h"

namespace rook {

Particle3D::~Particle3D() = default;

} // namespace rook
