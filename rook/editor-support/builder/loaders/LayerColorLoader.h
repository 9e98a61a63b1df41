// rookbuilder::LayerColorLoader: loads "RKLayerColor" records: colour layers with their colour, opacity and
// blending.
#pragma once

#include "rook/editor-support/builder/loaders/ColoredNodeLoader.h"
#include "rook/editor-support/builder/loaders/LayerLoader.h"

namespace rookbuilder {

class LayerColorLoader : public ColoredNodeLoader<LayerLoader> {
public:
    // Autoreleased.
    static LayerColorLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
};

} // namespace rookbuilder
