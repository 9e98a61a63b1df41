// What both tiled map nodes share: a node made from a TMX map (file or text) with one child layer
// per tile layer of the map, in the map's order (z order and tag = the layer's index; hidden
// layers are made hidden), and the map's sizes, orientation, properties, tile properties and
// object groups. Map is the map class itself, Layer the tile layer implementation it makes.
#pragma once

#include <string>

#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"
#include "rook/scene/tilemap/TMXObjectGroup.h"

namespace rook {

class TMXMapInfo;

template <class Map, class Layer>
class TMXTiledMapBase : public Node {
public:
    // Null when the map cannot be loaded.
    static Map* create(const std::string& tmxFile);
    static Map* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    // The first child layer of that name, or null.
    Layer* getLayer(const std::string& layerName) const;
    // The first object group of that name, or null.
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    // The map property of that name, or a null value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the tile's properties (a value map), or a null value.
    Value getPropertiesForGID(int gid) const;

    // In tiles.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    // In pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The number of layers the map made.
    int getLayerNum() const { return _layerCount; }
    // The file the map was made from (empty for text).
    const std::string& getResourceFile() const { return _tmxFile; }

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    std::string getDescription() const override;

protected:
    TMXTiledMapBase();
    ~TMXTiledMapBase() override;

    void buildWithMapInfo(TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    int _layerCount = 0;
    std::string _tmxFile;
};

} // namespace rook
