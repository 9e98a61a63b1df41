/*
 * Defines the constructor and destructor; starting values come from the member initialisers.
 */
#include "rook/particle3d/pu/materials/PUMaterial.h"

namespace rook {

PUMaterial::PUMaterial() = default;
PUMaterial::~PUMaterial() = default;

} // namespace rook
