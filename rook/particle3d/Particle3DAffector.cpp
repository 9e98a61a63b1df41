/*
 * Defines the destructor, which releases nothing because the system pointer is not owned.
 */
#include "rook/particle3d/Particle3DAffector.h"

namespace rook {

Particle3DAffector::~Particle3DAffector() = default;

} // namespace rook
