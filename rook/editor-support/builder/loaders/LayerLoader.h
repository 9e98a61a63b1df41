// rookbuilder::LayerLoader: loads "RKLayer" records: layers, with their touch and accelerometer switches.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

class LayerLoader : public NodeLoader {
public:
    // Autoreleased.
    static LayerLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                      RKBReader* reader) override;
};

} // namespace rookbuilder
