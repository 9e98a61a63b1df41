// rookbuilder::LabelBMFontLoader: loads "RKLabelBMFont" records: labels whose bitmap font comes as a
// property.
#pragma once

#include "rook/editor-support/builder/loaders/ColoredNodeLoader.h"

namespace rookbuilder {

class LabelBMFontLoader : public ColoredNodeLoader<NodeLoader> {
public:
    // Autoreleased.
    static LabelBMFontLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyFontFile(rook::Node* node, rook::Node* parent, const char* propertyName, const char* fontFile,
                       RKBReader* reader) override;
    void applyText(rook::Node* node, rook::Node* parent, const char* propertyName, const char* text,
                   RKBReader* reader) override;
};

} // namespace rookbuilder
