/*
 * Defines the constructor and destructor of the sprite batch map.
 */
#include "rook/scene/tilemap/TMXTiledMap.h"

namespace rook {

TMXTiledMap::TMXTiledMap() = default;
TMXTiledMap::~TMXTiledMap() = default;

} // namespace rook
