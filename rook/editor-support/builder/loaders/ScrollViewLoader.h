// rookbuilder::ScrollViewLoader: loads "RKScrollView" records: extension scroll views with their view size,
// clipping, bouncing, scale, direction and a nested document as their container.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

class ScrollViewLoader : public NodeLoader {
public:
    // Autoreleased.
    static ScrollViewLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applySize(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Size& size,
                   RKBReader* reader) override;
    void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                      RKBReader* reader) override;
    void applyBuilderFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::Node* fileNode, RKBReader* reader) override;
    void applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                    RKBReader* reader) override;
    void applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                            RKBReader* reader) override;
};

} // namespace rookbuilder
