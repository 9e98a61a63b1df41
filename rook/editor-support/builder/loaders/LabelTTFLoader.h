// rookbuilder::LabelTTFLoader: loads "RKLabelTTF" records: system-font labels with their font, size, text,
// alignments and dimensions.
#pragma once

#include "rook/editor-support/builder/loaders/ColoredNodeLoader.h"

namespace rookbuilder {

class LabelTTFLoader : public ColoredNodeLoader<NodeLoader> {
public:
    // Autoreleased.
    static LabelTTFLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyFontName(rook::Node* node, rook::Node* parent, const char* propertyName, const char* fontName,
                       RKBReader* reader) override;
    void applyScaledFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                          RKBReader* reader) override;
    void applyText(rook::Node* node, rook::Node* parent, const char* propertyName, const char* text,
                   RKBReader* reader) override;
    void applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName, int value,
                            RKBReader* reader) override;
    void applySize(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Size& size,
                   RKBReader* reader) override;
};

} // namespace rookbuilder
