#include "rook/editor-support/readers/nodes/GameMapReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <new>

#include "rook/editor-support/formats/ArmatureOptions_generated.h"
#include "rook/editor-support/formats/XmlValues.h"
#include "rook/editor-support/readers/nodes/NodeReader.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/tilemap/TMXMapInfo.h"
#include "rook/scene/tilemap/TMXTiledMap.h"

namespace rookstudio {

namespace {
rook::ObjectFactory::TypeInfo s_registration("GameMapReader", &GameMapReader::createInstance);

const flatbuffers::GameMapProps* props(const flatbuffers::Table* options)
{
    return reinterpret_cast<const flatbuffers::GameMapProps*>(options);
}

// Whether some tile of the layer names a tile set: a global id, without its flip bits, at or
// past the first id of a tile set.
bool layerHasValidTile(const rook::TMXLayerInfo* layer, const rook::Vector<rook::TMXTilesetInfo*>& tilesets)
{
    // A layer without tile data has nothing that could match, so it counts as having no valid
    // tile.
    if (layer->_tiles == nullptr)
        return false;
    const int width = static_cast<int>(layer->_layerSize.width);
    const int height = static_cast<int>(layer->_layerSize.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Tiles are stored row by row: in a layer 10 wide, x 3 and y 2 is index 23. The
            // product is taken in size_t so that a large layer does not overflow int.
            const uint32_t gid = layer->_tiles[x + static_cast<size_t>(y) * static_cast<size_t>(width)];
            // In TMX a global id of 0 is an empty cell. A layer of nothing but empty cells
            // therefore ends in false, just like one with unknown ids.
            if (gid == 0)
                continue;
            // The flip bits are the highest ones and would make any id look large: 0x80000005 is
            // tile 5 flipped horizontally, and must be compared as 5.
            const uint32_t id = gid & rook::kTMXFlippedMask;
            // The index is signed so that the countdown can pass 0 and end, and so that an empty
            // list is skipped. With first ids 1 and 101, id 5 fails against 101 and matches 1; one
            // such tile is enough for the whole layer.
            for (ssize_t i = tilesets.size() - 1; i >= 0; --i) {
                const rook::TMXTilesetInfo* tileset = tilesets.at(i);
                if (tileset != nullptr && id >= tileset->_firstGid)
                    return true;
            }
        }
    }
    return false;
}
} // namespace

GameMapReader* GameMapReader::getInstance()
{
    static GameMapReader* instance = new (std::nothrow) GameMapReader();
    return instance;
}

rook::Ref* GameMapReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> GameMapReader::buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                            flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = NodeReader::getInstance()->buildOptionsFromXml(object, builder);
    std::string path, plist;
    for (const tinyxml2::XMLElement* child = object->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "FileData") == 0) {
            path = xml::toText(child->Attribute("Path"));
            plist = xml::toText(child->Attribute("Plist"));
        }
    }
    auto pathOffset = builder->CreateString(path);
    auto plistOffset = builder->CreateString(plist);
    // The type is always written as 0, the one value that createNodeFromOptions accepts for
    // loading a map.
    auto file = flatbuffers::CreateResourceRef(*builder, pathOffset, plistOffset, 0);
    auto options = flatbuffers::CreateGameMapProps(
        *builder, flatbuffers::Offset<flatbuffers::WidgetProps>(nodeOptions.o), file);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

bool GameMapReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return verifier.VerifyTable(props(options));
}

void GameMapReader::applyOptions(rook::Node* node, const flatbuffers::Table* options)
{
    const flatbuffers::GameMapProps* p = props(options);
    NodeReader::getInstance()->applyNodeOptions(node, p != nullptr ? p->nodeOptions() : nullptr);
}

bool GameMapReader::findInvalidLayer(rook::TMXMapInfo* mapInfo, std::string* layerName)
{
    const rook::Vector<rook::TMXLayerInfo*>& layers = mapInfo->getLayers();
    // A map without layers counts as invalid too, and the empty name is how the caller can tell.
    // When the result is false, layerName is left untouched.
    if (layers.empty()) {
        layerName->clear();
        return true;
    }
    for (const rook::TMXLayerInfo* layer : layers) {
        // Layers that do not own their tiles are passed over and cannot make the map invalid.
        if (!layer->_ownTiles)
            continue;
        if (mapInfo->getTilesets().empty() || !layerHasValidTile(layer, mapInfo->getTilesets())) {
            *layerName = layer->_name;
            return true;
        }
    }
    return false;
}

rook::Node* GameMapReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    const flatbuffers::GameMapProps* p = props(options);
    const flatbuffers::ResourceRef* file = p != nullptr ? p->fileNameData() : nullptr;
    const std::string path = file != nullptr && file->path() != nullptr ? file->path()->str() : std::string();
    // Used both for a map that cannot be looked up and as the carrier of the error label. The
    // captures are by reference, which holds because it is only called within this method.
    auto placeholder = [&]() {
        rook::Node* node = rook::Node::create();
        if (node != nullptr)
            applyOptions(node, options);
        return node;
    };
    // The order matters: the file reference is tested for null before its type is read, and the
    // disk is asked only about a non-empty path.
    if (file == nullptr || file->resourceType() != 0 || path.empty() ||
        !rook::FileUtils::getInstance()->isFileExist(path))
        return placeholder();

    rook::TMXMapInfo* mapInfo = rook::TMXMapInfo::create(path);
    if (mapInfo == nullptr)
        return nullptr;
    std::string invalidLayer;
    if (!findInvalidLayer(mapInfo, &invalidLayer)) {
        rook::TMXTiledMap* map = rook::TMXTiledMap::create(path);
        if (map == nullptr)
            return nullptr;
        // The common options can carry a size from the editor, while the map's size follows from
        // its tiles. It is saved before they are applied and put back after.
        const rook::Size size = map->getContentSize();
        applyOptions(map, options);
        map->setContentSize(size);
        return map;
    }

    rook::Node* node = placeholder();
    if (node == nullptr)
        return nullptr;
    rook::Label* label = rook::Label::create();
    if (label != nullptr) {
        label->setString("Some error of gid are in TMX Layer '" + invalidLayer + "'");
        // Undoes the scale that the common options may have set, so that the message is not shrunk
        // or stretched with the object. If no label could be made, the node is returned without
        // one.
        node->setScale(1.0f);
        node->addChild(label);
    }
    return node;
}

} // namespace rookstudio
