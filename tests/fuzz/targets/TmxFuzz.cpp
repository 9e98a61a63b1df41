// TMX maps given as text: the map information reader parses them (names resolving against the
// corpus' own directory name, which holds no files); every layer it accepts must hold one tile
// value per cell, and every tileset must cut any GID into a rectangle.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <string>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/scene/tilemap/TMXMapInfo.h"

int fuzzTmxMap(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* info = new rook::TMXMapInfo();
    if (info->initWithXML(text, "tmx-fuzz-resources")) {
        for (rook::TMXLayerInfo* layer : info->getLayers()) {
            const size_t cells = static_cast<size_t>(layer->_layerSize.width) * static_cast<size_t>(layer->_layerSize.height);
            if (!layer->_tiles)
                abort();
            uint32_t sum = 0;
            for (size_t i = 0; i < cells; ++i)
                sum += layer->_tiles[i];
            (void)sum;
        }
        for (rook::TMXTilesetInfo* tileset : info->getTilesets()) {
            for (uint32_t gid : {0u, 1u, tileset->_firstGid, tileset->_firstGid + 7, 0xFFFFFFFFu})
                (void)tileset->getRectForGID(gid);
        }
        for (rook::TMXObjectGroup* group : info->getObjectGroups())
            (void)group->getObject("");
    }
    info->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
