/*
 * Makes a layer and sets its boolean switches by property name, passing names it does not know to
 * NodeLoader.
 */
#include "rook/editor-support/builder/loaders/LayerLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/Layer.h"

namespace rookbuilder {

LayerLoader* LayerLoader::create()
{
    return createLoader<LayerLoader>();
}

rook::Node* LayerLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::Layer::create();
}

void LayerLoader::applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                               RKBReader* reader)
{
    const std::string name = propertyName;
    auto* layer = dynamic_cast<rook::Layer*>(node);
    // The mouse and keyboard flags match neither setter and are dropped by the last test, so
    // NodeLoader does not see them, whatever the node's type.
    if (layer && name == "isTouchEnabled")
        layer->setTouchEnabled(value);
    else if (layer && name == "isAccelerometerEnabled")
        layer->setAccelerometerEnabled(value);
    else if (name != "isMouseEnabled" && name != "isKeyboardEnabled")
        NodeLoader::applyBoolean(node, parent, propertyName, value, reader);
}

} // namespace rookbuilder
