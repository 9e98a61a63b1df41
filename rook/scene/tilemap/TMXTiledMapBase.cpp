/*
 * Loads a TMX map and builds a node with a child for each layer that can be drawn. Both init
 * methods parse their source into a TMXMapInfo and pass it to buildWithMapInfo, which copies the
 * map's data and then creates the layers. The lookups afterwards read those copies and the node's
 * children. The template bodies live here, so the map classes that use them must be instantiated
 * at the end.
 */
#include "rook/scene/tilemap/TMXTiledMapBase.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/tilemap/FastTMXTiledMap.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/scene/tilemap/TMXMapInfo.h"
#include "rook/scene/tilemap/TMXTileGeometry.h"

namespace rook {

template <class Map, class Layer>
Map* TMXTiledMapBase<Map, Layer>::create(const std::string& tmxFile)
{
    // A failed init makes the creation fail; the nothrow form of new gives null instead of
    // throwing when memory runs out.
    return makeAutoreleased(new (std::nothrow) Map(), [&](Map* m) { return m->initWithTMXFile(tmxFile); });
}

template <class Map, class Layer>
Map* TMXTiledMapBase<Map, Layer>::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    return makeAutoreleased(new (std::nothrow) Map(), [&](Map* m) { return m->initWithXML(tmxString, resourcePath); });
}

template <class Map, class Layer>
TMXTiledMapBase<Map, Layer>::TMXTiledMapBase() = default;

template <class Map, class Layer>
TMXTiledMapBase<Map, Layer>::~TMXTiledMapBase() = default;

template <class Map, class Layer>
bool TMXTiledMapBase<Map, Layer>::initWithTMXFile(const std::string& tmxFile)
{
    if (tmxFile.empty())
        return false;
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo)
        return false;
    // Stored only once the map has loaded, so a failed load leaves the node's fields as they were.
    _tmxFile = tmxFile;
    buildWithMapInfo(mapInfo);
    return true;
}

template <class Map, class Layer>
bool TMXTiledMapBase<Map, Layer>::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    TMXMapInfo* mapInfo = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (!mapInfo)
        return false;
    // A map made from text has no file, so a name from an earlier init must not remain.
    _tmxFile.clear();
    buildWithMapInfo(mapInfo);
    return true;
}

template <class Map, class Layer>
void TMXTiledMapBase<Map, Layer>::buildWithMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    Size content;
    int index = 0;
    // The index advances only for layers that were made. If the second of three fails, the others
    // get z order and tag 0 and 1, with no gap.
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
        Layer* layer = Layer::create(tileset, layerInfo, mapInfo);
        if (!layer) {
            RKLOGWARN("TMXTiledMap: layer \"%s\" cannot be drawn", layerInfo->_name.c_str());
            continue;
        }
        layer->setupTiles();
        layer->setVisible(layerInfo->_visible);
        // The qualified call goes straight to Node's version, past any override in a derived
        // class.
        Node::addChild(layer, index, index);
        const Size& size = layer->getContentSize();
        // Width and height grow separately: layers of 100 x 50 and 80 x 90 give a content size of
        // 100 x 90.
        content.width = std::max(content.width, size.width);
        content.height = std::max(content.height, size.height);
        ++index;
    }
    _layerCount = index;
    setContentSize(content);
}

template <class Map, class Layer>
Layer* TMXTiledMapBase<Map, Layer>::getLayer(const std::string& layerName) const
{
    for (Node* child : _children) {
        // Children of other types can be attached to the node too; the cast gives null for them
        // and they are skipped.
        auto* layer = dynamic_cast<Layer*>(child);
        if (layer && layer->getLayerName() == layerName)
            return layer;
    }
    return nullptr;
}

template <class Map, class Layer>
TMXObjectGroup* TMXTiledMapBase<Map, Layer>::getObjectGroup(const std::string& groupName) const
{
    for (TMXObjectGroup* group : _objectGroups) {
        if (group && group->getGroupName() == groupName)
            return group;
    }
    return nullptr;
}

template <class Map, class Layer>
Value TMXTiledMapBase<Map, Layer>::getProperty(const std::string& propertyName) const
{
    auto it = _properties.find(propertyName);
    return it == _properties.end() ? Value() : it->second;
}

template <class Map, class Layer>
Value TMXTiledMapBase<Map, Layer>::getPropertiesForGID(int gid) const
{
    // The gid is looked up as given; flip bits are not masked off here.
    auto it = _tileProperties.find(gid);
    return it == _tileProperties.end() ? Value() : it->second;
}

template <class Map, class Layer>
std::string TMXTiledMapBase<Map, Layer>::getDescription() const
{
    char text[64];
    // With 32-bit ints the longest text takes 55 characters and the terminator, so it fits the
    // buffer.
    std::snprintf(text, sizeof(text), "<TMXTiledMap | Tag = %d, Layers = %d>", _tag, _layerCount);
    return text;
}

// These two instantiations emit the member code for both map classes. Another Map and Layer pair
// needs its own line here, or its uses will not link.
template class TMXTiledMapBase<TMXTiledMap, TMXLayer>;
template class TMXTiledMapBase<experimental::TMXTiledMap, experimental::TMXLayer>;

} // namespace rook
