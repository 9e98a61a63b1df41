// rookbuilder::Scale9SpriteLoader: loads "RKScale9Sprite" records: nine-slice sprites (anchored at their
// bottom-left corner until a property says otherwise) with their frame, preferred size, insets, colour and
// opacity.
#pragma once

#include "rook/editor-support/builder/loaders/ColoredNodeLoader.h"

namespace rookbuilder {

class Scale9SpriteLoader : public ColoredNodeLoader<NodeLoader> {
public:
    // Autoreleased.
    static Scale9SpriteLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::SpriteFrame* spriteFrame, RKBReader* reader) override;
    void applySize(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Size& size,
                   RKBReader* reader) override;
    void applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                    RKBReader* reader) override;
    void applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                        const rook::BlendFunc& blendFunc, RKBReader* reader) override;
};

} // namespace rookbuilder
