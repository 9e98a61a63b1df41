/*
 * Makes a sprite and applies its frame and flips; other names of those two kinds go to NodeLoader,
 * and the remaining kinds are left to the inherited ColoredNodeLoader.
 */
#include "rook/editor-support/builder/loaders/SpriteLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/Sprite.h"

namespace rookbuilder {

SpriteLoader* SpriteLoader::create()
{
    return createLoader<SpriteLoader>();
}

rook::Node* SpriteLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::Sprite::create();
}

void SpriteLoader::applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    rook::SpriteFrame* spriteFrame, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* sprite = dynamic_cast<rook::Sprite*>(node);
    if (sprite && name == "displayFrame") {
        // With no frame the property is consumed and the sprite left alone.
        if (spriteFrame)
            sprite->setSpriteFrame(spriteFrame);
    } else {
        NodeLoader::applySpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void SpriteLoader::applyFlip(rook::Node* node, rook::Node* parent, const char* propertyName, bool flipX,
                             bool flipY, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* sprite = dynamic_cast<rook::Sprite*>(node);
    // One property carries both flips, and both are written each time: flipX true with flipY false
    // also clears an earlier vertical flip.
    if (sprite && name == "flip") {
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
    } else {
        NodeLoader::applyFlip(node, parent, propertyName, flipX, flipY, reader);
    }
}

} // namespace rookbuilder
