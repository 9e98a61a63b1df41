#include "rook/scene/tilemap/FastTMXTiledMap.h"

namespace rook {
namespace experimental {

TMXTiledMap::TMXTiledMap() = default;
TMXTiledMap::~TMXTiledMap() = default;

} // namespace experimental
} // namespace rook
