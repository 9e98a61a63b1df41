// rookbuilder::RKBFileLoader: loads "RKBFile" records: the placeholders of nested builder documents.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

class RKBFileLoader : public NodeLoader {
public:
    // Autoreleased.
    static RKBFileLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyBuilderFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::Node* fileNode, RKBReader* reader) override;
};

} // namespace rookbuilder
