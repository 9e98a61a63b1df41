// A tile map node made from a TMX file or text, drawing each tile layer as a TMXLayer (a sprite
// batch node). Layers whose tileset image does not load are left out.
#pragma once

#include "rook/scene/tilemap/TMXLayer.h"
#include "rook/scene/tilemap/TMXTiledMapBase.h"

namespace rook {

class TMXTiledMap : public TMXTiledMapBase<TMXTiledMap, TMXLayer> {
public:
    TMXTiledMap();
    ~TMXTiledMap() override;
};

} // namespace rook
