#include "rook/editor-support/builder/loaders/LayerColorLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/LayerColor.h"

namespace rookbuilder {

LayerColorLoader* LayerColorLoader::create()
{
    return createLoader<LayerColorLoader>();
}

rook::Node* LayerColorLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::LayerColor::create();
}

} // namespace rookbuilder
