// The tile map node of the second layer implementation (rook::experimental::TMXTiledMap): made
// from a TMX file or text like TMXTiledMap, each tile layer drawn by an experimental::TMXLayer
// from buffers of its own.
#pragma once

#include "rook/scene/tilemap/FastTMXLayer.h"
#include "rook/scene/tilemap/TMXTiledMapBase.h"

namespace rook {
namespace experimental {

class TMXTiledMap : public TMXTiledMapBase<TMXTiledMap, TMXLayer> {
protected:
    friend class TMXTiledMapBase<TMXTiledMap, TMXLayer>; // its creators construct maps
    TMXTiledMap();
    ~TMXTiledMap() override;
};

} // namespace experimental
} // namespace rook
