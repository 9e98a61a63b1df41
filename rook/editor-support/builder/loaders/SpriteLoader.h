// rookbuilder::SpriteLoader: loads "RKSprite" records: sprites with their frame, flips, colour, opacity and
// blending.
#pragma once

#include "rook/editor-support/builder/loaders/ColoredNodeLoader.h"

namespace rookbuilder {

class SpriteLoader : public ColoredNodeLoader<NodeLoader> {
public:
    // Autoreleased.
    static SpriteLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::SpriteFrame* spriteFrame, RKBReader* reader) override;
    void applyFlip(rook::Node* node, rook::Node* parent, const char* propertyName, bool flipX, bool flipY,
                   RKBReader* reader) override;
};

} // namespace rookbuilder
