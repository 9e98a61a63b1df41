// What the TMX reader makes of a tile map file: the map (orientation, sizes, stagger settings,
// properties), its tilesets (embedded or in external ".tsx" files), its tile layers with their
// 32-bit tile values, its object groups and the properties of single tiles.
//
// A tile value holds the tile's global id (GID) in its low 29 bits (0 is an empty cell) and its
// flips in the top three bits. Layer data may be XML tile elements, CSV, or base64 of the
// little-endian values, optionally zlib- or gzip-compressed; data that does not decode to
// exactly one value per cell fails the load.
//
// Names in a map (external tilesets, images) resolve against the directory of the file that
// names them (the resource directory for maps given as text) and must stay inside that map's
// directory or one of the search paths; a name that leaves them fails the load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/platform-ios/SAXParser.h"
#include "rook/scene/tilemap/TMXObjectGroup.h"

namespace rook {

// Where properties read next belong.
enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

// Encoding and compression of the layer data being read.
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
    TMXLayerAttribCSV = 1 << 4,
};

enum {
    TMXOrientationOrtho = 0,
    TMXOrientationHex = 1,
    TMXOrientationIso = 2,
    TMXOrientationStaggered = 3,
};

enum {
    TMXStaggerAxis_X = 0,
    TMXStaggerAxis_Y = 1,
};

enum {
    TMXStaggerIndex_Odd = 0,
    TMXStaggerIndex_Even = 1,
};

// The flip bits of a tile value.
enum TMXTileFlags : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXFlippedAll = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag,
    kTMXFlippedMask = ~kTMXFlippedAll,
};

// One tile layer as read: its tile values row by row from the top-left, width x height of them.
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    ~TMXLayerInfo() override;

    void setProperties(const ValueMap& properties) { _properties = properties; }
    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }

    ValueMap _properties;
    std::string _name;
    Size _layerSize;            // in tiles
    uint32_t* _tiles = nullptr; // C-allocated, width * height values once the data was read
    bool _visible = true;
    unsigned char _opacity = 255;
    bool _ownTiles = true;      // freed with the record unless a layer took them
    Vec2 _offset;               // pixels, as the file gives it (y down)
};

// One tileset: which GIDs it covers from its first one, and how they cut its image into tiles.
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;
    ~TMXTilesetInfo() override = default;

    // The tile's rectangle in the image, in pixels (flip bits ignored).
    Rect getRectForGID(uint32_t gid) const;

    std::string _name;
    uint32_t _firstGid = 0;
    Size _tileSize;             // pixels
    int _spacing = 0;
    int _margin = 0;
    Vec2 _tileOffset;           // pixels, as the file gives it (y down)
    std::string _sourceImage;   // resolved path of the image
    std::string _originSourceImage; // the image name as written
    Size _imageSize;            // pixels
};

class TMXMapInfo : public Ref, public SAXDelegator {
public:
    // The most cells one layer may have.
    static constexpr uint64_t MAX_LAYER_CELLS = uint64_t(1) << 26;
    // The most cells all the layers of a map may have together (as many as one layer may, unless
    // set otherwise); a map beyond it does not load.
    static void setMaxMapCells(uint64_t cells);
    static uint64_t getMaxMapCells();

    // Null when the file does not load or parse.
    static TMXMapInfo* create(const std::string& tmxFile);
    // The map in the text; its names resolve against the resource directory. Null when it does
    // not parse.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo();
    ~TMXMapInfo() override;

    // Forgets what was read, then reads the file.
    bool initWithTMXFile(const std::string& tmxFile);
    // Forgets what was read, then reads the text.
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // Read into what this object holds already.
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    int getStaggerAxis() const { return _staggerAxis; }
    void setStaggerAxis(int staggerAxis) { _staggerAxis = staggerAxis; }
    int getStaggerIndex() const { return _staggerIndex; }
    void setStaggerIndex(int staggerIndex) { _staggerIndex = staggerIndex; }
    int getHexSideLength() const { return _hexSideLength; }
    void setHexSideLength(int hexSideLength) { _hexSideLength = hexSideLength; }
    // In tiles.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    // In pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }

    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }

    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }

    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The properties of single tiles by GID.
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }

    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& currentString) { _currentString = currentString; }
    // The full path of the map file (empty for text).
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    // The resolved path of the last external tileset read.
    const std::string& getExternalTilesetFileName() const { return _externalTilesetFilename; }

    // SAXDelegator
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void characters(void* ctx, const char* s, size_t len) override;

protected:
    void internalInit(const std::string& tmxFileName, const std::string& resourcePath);
    bool parseText(const char* text, size_t length);
    // Marks the load as failed (the first reason is logged).
    void fail(const char* reason, const std::string& detail = std::string());
    // The path a name of the file being read stands for, or "" when it may not be used.
    std::string resolveReference(const std::string& name) const;
    void readExternalTileset(const std::string& source, uint32_t firstGid);
    // Layer data is decoded only once the whole map has been read, so that the sizes all the
    // layers declare are checked before any of it is.
    struct LayerData {
        TMXLayerInfo* layer;   // held by _layers
        int attribs;
        std::string text;
        std::vector<uint32_t> tiles;   // of <tile> elements
    };
    void decodeLayerData(LayerData& data);
    void startObject(const char** atts);
    void addProperty(const std::string& name, const Value& value);

    int _orientation = TMXOrientationOrtho;
    int _staggerAxis = TMXStaggerAxis_Y;
    int _staggerIndex = TMXStaggerIndex_Odd;
    int _hexSideLength = 0;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = TMXPropertyNone;
    int _parentGID = 0;
    int _layerAttribs = TMXLayerAttribNone;
    bool _storingCharacters = false;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    std::string _currentString;
    std::string _TMXFileName;
    std::string _resources;
    std::string _externalTilesetFilename;

    // Reading state.
    std::vector<std::string> _elements;  // open elements, outermost first
    std::string _sourceDirectory;        // where names of the file being read resolve
    std::vector<std::string> _roots;     // where resolved names may lie
    int _externalDepth = 0;              // inside an external tileset file
    uint32_t _currentFirstGID = 0;
    bool _recordFirstGID = true;
    bool _failed = false;
    bool _sawMap = false;
    bool _readingData = false;           // inside the <data> of a layer
    uint64_t _mapCells = 0;              // of the layers so far
    bool _layerHasData = false;
    std::vector<uint32_t> _xmlTiles;     // <tile gid> values of the layer being read
    std::vector<LayerData> _layerData;   // read, not yet decoded
    std::string _propertyName;           // a property whose value is its text
};

} // namespace rook
