/*
 * Makes a nine-slice sprite and sets its frame, size and insets by property name. The properties
 * contentSize and blendFunc are dropped, whatever the node's type. Other names go straight to
 * NodeLoader: the calls name that class, so they bypass any override of the same method in
 * ColoredNodeLoader.
 */
#include "rook/editor-support/builder/loaders/Scale9SpriteLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/widgets/Scale9Sprite.h"

namespace rookbuilder {

Scale9SpriteLoader* Scale9SpriteLoader::create()
{
    return createLoader<Scale9SpriteLoader>();
}

rook::Node* Scale9SpriteLoader::createNode(rook::Node*, RKBReader*)
{
    rook::ui::Scale9Sprite* sprite = rook::ui::Scale9Sprite::create();
    sprite->setAnchorPoint(rook::Vec2(0, 0));
    return sprite;
}

void Scale9SpriteLoader::applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                                          rook::SpriteFrame* spriteFrame, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* sprite = dynamic_cast<rook::ui::Scale9Sprite*>(node);
    if (sprite && name == "spriteFrame") {
        // A null frame is ignored and does not clear the sprite's present one.
        if (spriteFrame)
            sprite->setSpriteFrame(spriteFrame);
    } else {
        NodeLoader::applySpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void Scale9SpriteLoader::applySize(rook::Node* node, rook::Node* parent, const char* propertyName,
                                   const rook::Size& size, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* sprite = dynamic_cast<rook::ui::Scale9Sprite*>(node);
    // The key has a single r before the e where the setter's name has two. The comparison is
    // exact, so a key spelled like the setter would go to NodeLoader.
    if (sprite && name == "preferedSize")
        sprite->setPreferredSize(size);
    else if (name != "contentSize") // the preferred size decides
        NodeLoader::applySize(node, parent, propertyName, size, reader);
}

void Scale9SpriteLoader::applyFloat(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    float value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* sprite = dynamic_cast<rook::ui::Scale9Sprite*>(node);
    // Each inset arrives as its own call and sets one side; a side the record leaves out keeps the
    // value the sprite already has.
    if (sprite && name == "insetLeft")
        sprite->setInsetLeft(value);
    else if (sprite && name == "insetTop")
        sprite->setInsetTop(value);
    else if (sprite && name == "insetRight")
        sprite->setInsetRight(value);
    else if (sprite && name == "insetBottom")
        sprite->setInsetBottom(value);
    else
        NodeLoader::applyFloat(node, parent, propertyName, value, reader);
}

void Scale9SpriteLoader::applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                                        const rook::BlendFunc& blendFunc, RKBReader* reader)
{
    const std::string name = propertyName;
    // No cast is needed, as the name alone decides; other blend properties go on to NodeLoader.
    if (name != "blendFunc") // a nine-slice sprite keeps its own blending
        NodeLoader::applyBlendFunc(node, parent, propertyName, blendFunc, reader);
}

} // namespace rookbuilder
